#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rpc/error_numbers.h"
#include "rpc/parse.h"

namespace {

// A parser over a copy of text, kept alive with it.
struct Reader {
    std::string text;
    MIOFILE in;
    XML_PARSER xp{&in};
    explicit Reader(std::string t) : text(std::move(t)) { in.init_buf_read(text.c_str()); }
    // Every token as "<tag>" or "text" until the end.
    std::vector<std::string> tokens() {
        std::vector<std::string> out;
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
    for (const auto& c : cases) {
        Reader r(c.input);
        EXPECT_EQ(r.tokens(), c.tokens) << c.input;
    }
}

TEST(XmlParserTokens, LongNameIsCutAndTagConsumed) {
    Reader r("<" + std::string(5000, 'n') + " a=\"1\"><next>");
    ASSERT_FALSE(r.xp.get_tag());
    EXPECT_EQ(strlen(r.xp.parsed_tag), 4095u);
    ASSERT_FALSE(r.xp.get_tag());
    EXPECT_STREQ(r.xp.parsed_tag, "next");
}

TEST(XmlParserTokens, CdataLargerThanBufferRunsToEnd) {
    Reader r("<a><![CDATA[" + std::string(5000, 'c') + "]]></a><b/>");
    ASSERT_FALSE(r.xp.get_tag());
    EXPECT_TRUE(r.xp.get_tag());
}

TEST(XmlParserTokens, AttributesCollectedAfterFirstSpace) {
    Reader r("<venue  name=\"home\" x>");
    char attrs[256];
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
    EXPECT_FALSE(r.xp.parse_int("b", n));
    EXPECT_TRUE(r.xp.parse_int("a", n));
    EXPECT_EQ(n, 5);
}

}  // namespace
