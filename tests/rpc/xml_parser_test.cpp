/*
 * Checks XML_PARSER reading through a MIOFILE over a string buffer or a stdio FILE. Reader owns
 * the text together with the parser, so the buffer lives as long as every call on it. Most tests
 * call get_tag to read an opening tag and then a typed read such as parse_int with that tag's
 * name, which succeeds only when a value and the matching end tag follow. Other tests cover tokens
 * from comments, CDATA and attributes, cuts of long names and texts, and skipping and copying
 * whole elements, deep nesting included.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rpc/error_numbers.h"
#include "rpc/parse.h"
#include "rpc/str_util.h"

namespace {

// A parser over a copy of text, kept alive with it.
struct Reader {
    // Declared first so it is built before in reads text.c_str() and destroyed after the parser.
    std::string text;
    MIOFILE in;
    // xp takes in's address at construction, so in must be declared before it.
    XML_PARSER xp{&in};
    explicit Reader(std::string t) : text(std::move(t)) { in.init_buf_read(text.c_str()); }
    // Every token as "<tag>" or "text" until the end.
    std::vector<std::string> tokens() {
        std::vector<std::string> out;
        // get_tag returns false for each token read and true at the end or on an error; is_tag
        // tells tags from text.
        while (!xp.get_tag())
            out.push_back(xp.is_tag ? "<" + std::string(xp.parsed_tag) + ">" : xp.parsed_tag);
        return out;
    }
};

using Tokens = std::vector<std::string>;

TEST(XmlParserTokens, SplitsTagsTextsCommentsAndCdata) {
    struct Case {
        const char* input;
        Tokens tokens;
    } cases[] = {
        {"<a>  hello world \n</a>", {"<a>", "hello world", "</a>"}},
        {"<a/><b />", {"<a/>", "<b/>"}},
        {"<a><!-- x > y --><b>1</b></a>", {"<a>", "<b>", "1", "</b>", "</a>"}},
        {"<x a=\"p/q\">v</x>", {"<x/>", "v", "</x>"}},
        {"<a><![CDATA[ <b>&amp; ]]></a>", {"<a>", "<b>&amp;", "</a>"}},
        {"<?xml version=\"1.0\"?><r>", {"<?xml>", "<r>"}},
        {"<a>text without end", {"<a>"}},
        {"<a>1</a>\xff<b>", {"<a>", "1", "</a>"}},
        {"<a>x\xffy</a>", {"<a>"}},
        {"<a><!-- never closed", {"<a>"}},
        {"", {}},
    };
    // Text is trimmed, comments skipped and CDATA returned raw; "<b />" and a tag whose attribute
    // holds "/" both come back with "/" ending the name, and tokens stop early on unterminated
    // text, an unclosed comment or a 0xFF byte.
    for (const auto& c : cases) {
        Reader r(c.input);
        EXPECT_EQ(r.tokens(), c.tokens) << c.input;
    }
}

TEST(XmlParserTokens, LongNameIsCutAndTagConsumed) {
    // The 5000-character name is cut to 4095 characters, yet the rest of the tag, attribute
    // included, is consumed so the next call reads <next>.
    Reader r("<" + std::string(5000, 'n') + " a=\"1\"><next>");
    ASSERT_FALSE(r.xp.get_tag());
    EXPECT_EQ(strlen(r.xp.parsed_tag), 4095u);
    ASSERT_FALSE(r.xp.get_tag());
    EXPECT_STREQ(r.xp.parsed_tag, "next");
}

TEST(XmlParserTokens, CdataLargerThanBufferRunsToEnd) {
    Reader r("<a><![CDATA[" + std::string(5000, 'c') + "]]></a><b/>");
    // The first call reads <a>; the CDATA after it is not split into pieces, so the second call
    // fails.
    ASSERT_FALSE(r.xp.get_tag());
    EXPECT_TRUE(r.xp.get_tag());
}

TEST(XmlParserTokens, AttributesCollectedAfterFirstSpace) {
    Reader r("<venue  name=\"home\" x>");
    char attrs[256];
    // Everything after the first space up to '>' is copied, the extra space and the bare x
    // included.
    ASSERT_FALSE(r.xp.get_tag(attrs, sizeof attrs));
    EXPECT_STREQ(r.xp.parsed_tag, "venue");
    EXPECT_STREQ(attrs, " name=\"home\" x");
}

// One element read with each typed read; "-" marks a rejected read.
TEST(XmlParserTypedReads, FollowTheSuccessTable) {
    struct Case {
        const char* xml;
        const char* str;
        const char* integer;
        const char* boolean;
    } cases[] = {
        {"<v/>", "", "-", "1"},
        {"<v></v>", "", "0", "-"},
        {"<v>12</v>", "12", "12", "1"},
        {"<v>0</v>", "0", "0", "0"},
        {"<v> 0x1F </v>", "0x1F", "31", "1"},
        {"<v>12abc</v>", "12abc", "-", "-"},
        {"<v>&lt;&gt;&amp;</v>", "<>&", "-", "-"},
        {"<v><![CDATA[&lt;x]]></v>", "&lt;x", "-", "-"},
        {"<v><![CDATA[7]]></v>", "7", "7", "1"},
        {"<v>1</w>", "-", "-", "-"},
        {"<v>1", "-", "-", "-"},
        {"<v><w>1</w></v>", "-", "-", "-"},
    };
    // Each read gets a fresh Reader since a read consumes tokens; <v/> reads as an empty string
    // but not as an integer, <v></v> as 0 but not as a bool, numbers may be blank-padded or
    // 0x-prefixed, entities are decoded but CDATA is not, and a wrong or missing end tag or a
    // nested element fails all three.
    for (const auto& c : cases) {
        Reader s(c.xml);
        s.xp.get_tag();
        char text[256] = "untouched";
        bool ok = s.xp.parse_str("v", text, sizeof text);
        EXPECT_EQ(ok ? std::string(text) : "-", c.str) << c.xml;

        Reader i(c.xml);
        i.xp.get_tag();
        int n = -5;
        ok = i.xp.parse_int("v", n);
        EXPECT_EQ(ok ? std::to_string(n) : "-", c.integer) << c.xml;
        // A rejected integer read must leave n at its old value.
        if (!ok) {
            EXPECT_EQ(n, -5) << c.xml;
        }

        Reader b(c.xml);
        b.xp.get_tag();
        bool value = false;
        ok = b.xp.parse_bool("v", value);
        EXPECT_EQ(ok ? std::to_string(value) : "-", c.boolean) << c.xml;
    }
}

TEST(XmlParserTypedReads, OtherNameReadsNothing) {
    Reader r("<a>5</a>");
    r.xp.get_tag();
    int n = 0;
    // A name that does not match the current tag reads nothing and consumes nothing, so the read
    // with the right name still works.
    EXPECT_FALSE(r.xp.parse_int("b", n));
    EXPECT_TRUE(r.xp.parse_int("a", n));
    EXPECT_EQ(n, 5);
}

TEST(XmlParserTokens, KindsFromGetAux) {
    Reader r("<a x=\"1\">t<![CDATA[c]]><!-- skipped -->");
    char buffer[64];
    char attrs[64];
    // get_aux returns the token kind, and for a tag its attributes without the leading space that
    // get_tag keeps; the comment is skipped, so the call after CDATA reports the end.
    EXPECT_EQ(r.xp.get_aux(buffer, sizeof buffer, attrs, sizeof attrs), XML_PARSE_TAG);
    EXPECT_STREQ(attrs, "x=\"1\"");
    EXPECT_EQ(r.xp.get_aux(buffer, sizeof buffer, nullptr, 0), XML_PARSE_DATA);
    EXPECT_EQ(r.xp.get_aux(buffer, sizeof buffer, nullptr, 0), XML_PARSE_CDATA);
    EXPECT_STREQ(buffer, "c");
    EXPECT_EQ(r.xp.get_aux(buffer, sizeof buffer, nullptr, 0), XML_PARSE_EOF);
}

TEST(XmlParserTokens, LongTextIsCutAndRestDropped) {
    Reader r("<a>" + std::string(300, 't') + "</a>");
    char buffer[16];
    bool tag;
    // The first call reads <a>; the second gets 15 characters plus NUL and the other 285 't' are
    // discarded, so the third reads the end tag.
    ASSERT_FALSE(r.xp.get(buffer, sizeof buffer, tag));
    ASSERT_FALSE(r.xp.get(buffer, sizeof buffer, tag));
    EXPECT_FALSE(tag);
    EXPECT_EQ(std::string(buffer), std::string(15, 't'));
    ASSERT_FALSE(r.xp.get(buffer, sizeof buffer, tag));
    EXPECT_STREQ(buffer, "/a");
}

// The same document from a stdio FILE gives the same tokens; only a byte
// 0xFF inside a token differs: data from a file, the end from a buffer.
TEST(XmlParserTokens, FileSourceMatchesBuffer) {
    std::string doc = "<?xml?>\n<r>\n <!-- c --> <a k=\"v\">x y</a>\n<b/><![CDATA[ z ]]>\n</r>\n";
    Reader from_buffer(doc);
    // fmemopen gives a FILE over the same bytes; the Reader built on "" is switched to that file
    // before reading.
    FILE* file = fmemopen(doc.data(), doc.size(), "r");
    Reader from_file("");
    from_file.in.init_file(file);
    EXPECT_EQ(from_file.tokens(), from_buffer.tokens());
    fclose(file);

    std::string high = "<a>x\xffy</a>";
    file = fmemopen(high.data(), high.size(), "r");
    Reader file_reader("");
    file_reader.in.init_file(file);
    // From a file the 0xFF byte stays inside the text token, whereas from a buffer the same input
    // ended the tokens after <a>.
    EXPECT_EQ(file_reader.tokens(), (Tokens{"<a>", "x\xffy", "</a>"}));
    fclose(file);
}

TEST(XmlParserTypedReads, Doubles) {
    struct Case {
        const char* xml;
        const char* value;
    } cases[] = {
        {"<v>1.5</v>", "1.5"}, {"<v> -2e3 </v>", "-2000"}, {"<v></v>", "0"},
        {"<v>1.5x</v>", "-"},  {"<v>1e999</v>", "-"},      {"<v/>", "-"},
    };
    // Blanks around the number are accepted and an empty element reads 0; trailing letters, an
    // out-of-range 1e999 or <v/> fail and leave d at 42.
    for (const auto& c : cases) {
        Reader r(c.xml);
        r.xp.get_tag();
        double d = 42;
        bool ok = r.xp.parse_double("v", d);
        char text[32] = "-";
        if (ok)
            snprintf(text, sizeof text, "%g", d);
        EXPECT_STREQ(text, c.value) << c.xml;
        if (!ok) {
            EXPECT_EQ(d, 42) << c.xml;
        }
    }
}

TEST(XmlParserTypedReads, UnsignedLongs) {
    struct Case {
        const char* xml;
        bool ok;
        unsigned long long value;
    } cases[] = {
        {"<v>18446744073709551615</v>", true, 18446744073709551615ull},
        {"<v>0xFFFFFFFFFFFFFFFF</v>", true, 18446744073709551615ull},
        {"<v> 0X1f </v>", true, 31},
        {"<v>abc0x1f</v>", true, 31},  // hexadecimal from the "0x" on
        {"<v>12z</v>", false, 0},
        {"<v>18446744073709551616</v>", false, 0},
        {"<v></v>", true, 0},
        {"<v/>", false, 0},
    };
    // The full 64-bit range reads in decimal and hex and 2^64 fails; hex is taken from "0x" on
    // even after letters, so "abc0x1f" gives 31, while junk after decimal digits fails.
    for (const auto& c : cases) {
        Reader r(c.xml);
        r.xp.get_tag();
        unsigned long long v = 9;
        EXPECT_EQ(r.xp.parse_ulonglong("v", v), c.ok) << c.xml;
        EXPECT_EQ(v, c.ok ? c.value : 9) << c.xml;
    }
    Reader r("<v>0x10</v>");
    r.xp.get_tag();
    unsigned long ul = 0;
    // parse_ulong accepts the same hex form.
    EXPECT_TRUE(r.xp.parse_ulong("v", ul));
    EXPECT_EQ(ul, 16u);
}

TEST(XmlParserTypedReads, StringsAndIsTag) {
    std::string long_text(5000, 's');
    Reader r("<v>" + long_text + " &amp;</v><w>1<![CDATA[x]]></w>");
    r.xp.get_tag();
    std::string s;
    // All 5000 characters and the decoded "&" come back, and is_tag is left true after the end
    // tag.
    ASSERT_TRUE(r.xp.parse_string("v", s));
    EXPECT_EQ(s, long_text + " &");
    EXPECT_TRUE(r.xp.is_tag);

    // The value is followed by something other than a tag.
    r.xp.get_tag();
    int n = 0;
    // The value "1" is followed by CDATA rather than the end tag, so the read fails and is_tag is
    // false.
    EXPECT_FALSE(r.xp.parse_int("w", n));
    EXPECT_FALSE(r.xp.is_tag);

    Reader small("<v>abcdef</v>");
    small.xp.get_tag();
    char out[4];
    // A 4-byte buffer keeps "abc" and the read still succeeds.
    ASSERT_TRUE(small.xp.parse_str("v", out, sizeof out));
    EXPECT_STREQ(out, "abc");
}

TEST(XmlParser, ParseStart) {
    struct Case {
        const char* xml;
        bool ok;
    } cases[] = {
        {"<?xml version=\"1.0\"?>\n<cc_config>", true},
        {"  <cc_config>", true},
        {"text<cc_config>", false},
        {"<other><cc_config>", false},
        {"<?xml?>text", false},
        {"", false},
    };
    for (const auto& c : cases) {
        Reader r(c.xml);
        // Blanks and one <?xml?> declaration may come before the named tag; text, another tag or
        // the end of input first make parse_start fail.
        EXPECT_EQ(r.xp.parse_start("cc_config"), c.ok) << c.xml;
    }
}

TEST(XmlParser, ElementContents) {
    Reader r("<a>  raw <b> text</a>rest");
    r.xp.get_tag();
    char out[64];
    // The raw text up to the given end tag comes back with leading blanks dropped and inner tags
    // kept; a second call finds no end tag, returns ERR_XML_PARSE and leaves "rest" in out.
    EXPECT_EQ(r.xp.element_contents("</a>", out, sizeof out), 0);
    EXPECT_STREQ(out, "raw <b> text");
    EXPECT_EQ(r.xp.element_contents("</a>", out, sizeof out), ERR_XML_PARSE);
    EXPECT_STREQ(out, "rest");

    Reader full("<a>0123456789</a>");
    full.xp.get_tag();
    // When the buffer fills before the end tag, size - 1 = 5 characters are kept and the call
    // fails.
    EXPECT_EQ(full.xp.element_contents("</a>", out, 6), ERR_XML_PARSE);
    EXPECT_STREQ(out, "01234");
}

TEST(XmlParser, SkipUnexpectedSkipsNestedElements) {
    Reader r("<x><y><x>1</x><z/></y>t</x><next>");
    r.xp.get_tag();
    // Skipping counts nested elements of the same name, so it ends at the outer </x> rather than
    // the inner one and the next token is <next>.
    EXPECT_EQ(r.xp.skip_unexpected(), 0);
    r.xp.get_tag();
    EXPECT_STREQ(r.xp.parsed_tag, "next");

    // End tags and empty elements need no skipping.
    Reader e("<x/><next>");
    e.xp.get_tag();
    EXPECT_EQ(e.xp.skip_unexpected(), 0);
    e.xp.get_tag();
    EXPECT_STREQ(e.xp.parsed_tag, "next");

    Reader open("<x><y>");
    open.xp.get_tag();
    // Input ending before the element closes gives ERR_XML_PARSE.
    EXPECT_EQ(open.xp.skip_unexpected(), ERR_XML_PARSE);
}

TEST(XmlParser, SkipUnexpectedVerboseNamesTopLevelTokens) {
    Reader r("<x>a<y>b</y></x>");
    r.xp.get_tag();
    ::testing::internal::CaptureStderr();
    r.xp.skip_unexpected(true, "TEST");
    // The start tag is named once with the given context, then each token one level below it is
    // printed; tokens inside <y> are not.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Unrecognized XML in TEST: x\nSkipping: a\nSkipping: y\nSkipping: /x\n");
}

// Hostile nesting must neither recurse nor hang.
TEST(XmlParser, SkipUnexpectedSurvivesDeepNesting) {
    const int depth = 200000;
    std::string doc;
    for (int i = 0; i < depth; i++)
        doc += "<d>";
    for (int i = 0; i < depth; i++)
        doc += "</d>";
    Reader r(doc + "<after>");
    r.xp.get_tag();
    // Balanced nesting 200000 levels deep must end at its matching </d>, leaving <after> next.
    EXPECT_EQ(r.xp.skip_unexpected(), 0);
    r.xp.get_tag();
    EXPECT_STREQ(r.xp.parsed_tag, "after");

    std::string unclosed;
    for (int i = 0; i < depth; i++)
        unclosed += "<d><e>";
    Reader u(unclosed);
    u.xp.get_tag();
    // Never-closed nesting runs to the end of input and fails rather than hanging.
    EXPECT_EQ(u.xp.skip_unexpected(), ERR_XML_PARSE);
}

TEST(XmlParser, CopyElement) {
    struct Case {
        const char* xml;
        int result;
        const char* copy;
    } cases[] = {
        {"<a><b>1</b> x </a>", 0, "<a><b>1</b> x</a>"},
        {"<a/>", 0, "<a/>"},
        {"</a>", ERR_XML_PARSE, ""},
        {"<a/b>", ERR_XML_PARSE, ""},
        {"<a k=\"1/2\">v</a>", 0, "<a/>"},  // the "/" lands in the name
        {"<a>never closed", ERR_XML_PARSE, ""},
    };
    for (const auto& c : cases) {
        Reader r(c.xml);
        r.xp.get_tag();
        std::string out;
        // The copy rebuilds tags from their names and trims text, so attributes are lost; an end
        // tag, a name holding "/" or an unclosed element gives ERR_XML_PARSE.
        EXPECT_EQ(r.xp.copy_element(out), c.result) << c.xml;
        if (!c.result) {
            EXPECT_EQ(out, c.copy) << c.xml;
        }
    }
    Reader big("<a>" + std::string(1100, 'x') + "</a>");
    big.xp.get_tag();
    std::string out;
    // A body of 1100 characters makes copy_element fail with ERR_XML_PARSE.
    EXPECT_EQ(big.xp.copy_element(out), ERR_XML_PARSE);
}

}  // namespace
