/*
 * Tests the helpers that read RPC replies one text line at a time. Single-line readers for
 * strings, numbers, flags and attributes are checked for what each reports and what it leaves in
 * its output. Multi-line skipping and copying are checked over a MIOFILE and over a stdio stream,
 * and each check compares the status with where the stream stopped. In-place editing of char
 * buffers is checked with its size limits. Two small fixtures turn a string into a readable
 * MIOFILE or FILE.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "rpc/error_numbers.h"
#include "rpc/parse.h"

namespace {

TEST(LineScan, ParseStr) {
    // One parse_str call per case. An entity-encoded value comes back trimmed and decoded, a line
    // cut before its end tag is not found, and a size of 4 keeps 3 characters plus the NUL. The
    // bare tag "name" matches inside the attribute, and "v" is expected.
    struct Case {
        std::string line;
        const char* tag;
        int size;
        const char* value;  // null: not found
    } cases[] = {
        {"  <name>abc</name>\n", "<name>", 256, "abc"},
        {"<name>  a &amp; b &lt;c&gt; </name>", "<name>", 256, "a & b <c>"},
        {"<name>continued on the next line\n", "<name>", 256, nullptr},
        {"<other>x</other>", "<name>", 256, nullptr},
        {"<name/>", "<name>", 256, nullptr},
        {"<name>abcdef</name>", "<name>", 4, "abc"},
        {"<x name=\"1\">v</x>", "name", 256, "v"},
    };
    for (const auto& c : cases) {
        // Starts non-empty, so a found value must overwrite it.
        char out[256] = "untouched";
        bool found = parse_str(c.line.c_str(), c.tag, out, c.size);
        EXPECT_EQ(found, c.value != nullptr) << c.line;
        if (c.value) {
            EXPECT_STREQ(out, c.value) << c.line;
        }
    }
    // The std::string overload caps the value: 2000 characters in the element give 1023 in s.
    std::string s;
    std::string long_line = "<name>" + std::string(2000, 'n') + "</name>";
    ASSERT_TRUE(parse_str(long_line.c_str(), "<name>", s));
    EXPECT_EQ(s.size(), 1023u);
}

// Integers follow base-0 prefix rules, so "0x10" gives 16 and "010" gives 8. Text with no digits
// still succeeds with 0. A value too large for an int fails, and so does a line without the tag.
TEST(LineScan, ParseNumbers) {
    struct Case {
        const char* line;
        bool ok;
        int value;
    } ints[] = {
        {"<n>12</n>", true, 12}, {"<n>0x10</n>", true, 16},
        {"<n>010</n>", true, 8}, {"<n>abc</n>", true, 0},  // no digits: no conversion error
        {"<n>-3</n>", true, -3}, {"<n>99999999999999999999</n>", false, 0},
        {"<m>1</m>", false, 0},
    };
    for (const auto& c : ints) {
        // Sentinel: a failed parse must leave v untouched.
        int v = 77;
        EXPECT_EQ(parse_int(c.line, "<n>", v), c.ok) << c.line;
        EXPECT_EQ(v, c.ok ? c.value : 77) << c.line;
    }
    // Doubles accept leading spaces. They reject inf, nan and an overflowing exponent such as
    // 1e999.
    struct DoubleCase {
        const char* line;
        bool ok;
        double value;
    } doubles[] = {
        {"<d>1.5</d>", true, 1.5}, {"<d> 2e3</d>", true, 2000}, {"<d>inf</d>", false, 0},
        {"<d>nan</d>", false, 0},  {"<d>1e999</d>", false, 0},  {"<e>1</e>", false, 0},
    };
    for (const auto& c : doubles) {
        double v = 77;
        EXPECT_EQ(parse_double(c.line, "<d>", v), c.ok) << c.line;
        EXPECT_EQ(v, c.ok ? c.value : 77) << c.line;
    }
}

// Tags are passed bare. A self-closed <b/> or <b /> reads as true, and any content other than 1
// reads as false. <bb> must not match tag b.
TEST(LineScan, ParseBool) {
    struct Case {
        const char* line;
        bool ok;
        bool value;
    } cases[] = {
        {"<b/>", true, true},         {"  <b />\n", true, true}, {"<b>1</b>", true, true},
        {"<b>0</b>", true, false},    {"<b>x</b>", true, false}, {"<c>1</c>", false, false},
        {"<bb>1</bb>", false, false},
    };
    for (const auto& c : cases) {
        bool v = false;
        EXPECT_EQ(parse_bool(c.line, "b", v), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.line;
        }
    }
}

// out holds 8 bytes, so "a long name" is cut to its first 7 characters. An empty value still
// counts as found. An unclosed quote or a missing attribute returns 0.
TEST(LineScan, ParseAttr) {
    char out[8];
    EXPECT_NE(parse_attr("<venue name=\"home\">", "name", out, sizeof out), 0);
    EXPECT_STREQ(out, "home");
    EXPECT_NE(parse_attr("<venue name=\"a long name\">", "name", out, sizeof out), 0);
    EXPECT_STREQ(out, "a long ");
    EXPECT_NE(parse_attr("<v name=\"\">", "name", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(parse_attr("<venue name=\"home>", "name", out, sizeof out), 0);
    EXPECT_EQ(parse_attr("<venue>", "name", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
}

// A MIOFILE over a fixed text.
struct Lines {
    std::string text;
    MIOFILE in;
    explicit Lines(std::string t) : text(std::move(t)) { in.init_buf_read(text.c_str()); }
    std::string next() {
        char line[256];
        return in.fgets(line, sizeof line) ? line : "<end>";
    }
};

// line is the line already read and following is what remains in the stream. A line without a tag,
// or with an unclosed tag, fails without reading on. One-line and self-closed elements consume
// nothing. An open <a> is skipped through its </a> line, or to the end of the stream if </a> never
// comes.
TEST(LineScan, SkipUnrecognized) {
    struct Case {
        const char* line;
        const char* following;
        int result;
        const char* next;
    } cases[] = {
        {"no tag\n", "x\n", ERR_XML_PARSE, "x\n"},
        {"<a>1</a>\n", "x\n", 0, "x\n"},
        {"<a/>\n", "x\n", 0, "x\n"},
        {"<a\n", "x\n", ERR_XML_PARSE, "x\n"},
        {"<a>\n", "1\n</a>\nx\n", 0, "x\n"},
        {"<a>\n", "1\n", ERR_XML_PARSE, "<end>"},
    };
    for (const auto& c : cases) {
        Lines l(c.following);
        EXPECT_EQ(skip_unrecognized(c.line, l.in), c.result) << c.line;
        EXPECT_EQ(l.next(), c.next) << c.line;
    }
}

TEST(LineScan, CopyElementContentsFromMiofile) {
    char out[64];
    Lines l("one\ntwo\n  </body>\nafter\n");
    // The end tag may be indented. Its line is consumed, and the lines before it are copied with
    // their newlines.
    EXPECT_EQ(copy_element_contents(l.in, "</body>", out, sizeof out), 0);
    EXPECT_STREQ(out, "one\ntwo\n");
    EXPECT_EQ(l.next(), "after\n");

    // "two\n" would leave fewer than two free bytes of 9; 10 is enough.
    Lines tight("one\ntwo\n</body>\n");
    EXPECT_EQ(copy_element_contents(tight.in, "</body>", out, 9), ERR_XML_PARSE);
    Lines fits("one\ntwo\n</body>\n");
    EXPECT_EQ(copy_element_contents(fits.in, "</body>", out, 10), 0);

    // Running out of lines before the end tag is a parse error.
    Lines open_end("one\n");
    EXPECT_EQ(copy_element_contents(open_end.in, "</body>", out, sizeof out), ERR_XML_PARSE);

    std::string s;
    Lines as_string("a\nb\n</body>\n");
    EXPECT_EQ(copy_element_contents(as_string.in, "</body>", s), 0);
    EXPECT_EQ(s, "a\nb\n");

    // The std::string overload also reports a missing end tag on stderr.
    Lines missing("a\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(copy_element_contents(missing.in, "</body>", s), ERR_XML_PARSE);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "copy_element_contents(): no end tag\n");
}

// A stdio stream over a copy of text.
struct TextFile {
    FILE* f;
    explicit TextFile(const std::string& text) : f(tmpfile()) {
        fputs(text.c_str(), f);
        rewind(f);
    }
    ~TextFile() { fclose(f); }
};

TEST(LineScan, ElementCopiesFromFile) {
    char out[64];
    TextFile a("one\ntwo\n</x>\n");
    EXPECT_EQ(copy_element_contents(a.f, "</x>", out, sizeof out), 0);
    EXPECT_STREQ(out, "one\ntwo\n");

    TextFile b("one\n");
    std::string s;
    EXPECT_EQ(copy_element_contents(b.f, "</x>", s), ERR_XML_PARSE);

    TextFile c("one\ntwo\n</x>\n");
    char* dup = nullptr;
    // The copy is heap-allocated, and the caller frees it.
    ASSERT_EQ(dup_element_contents(c.f, "</x>", &dup), 0);
    EXPECT_STREQ(dup, "one\ntwo\n");
    free(dup);

    TextFile d("  <a>1</a>\n</x> trailing\nnext\n");
    // dup_element wraps the contents in <x> and </x> lines. It drops the text after </x> on that
    // line and leaves the next line unread.
    ASSERT_EQ(dup_element(d.f, "x", &dup), 0);
    EXPECT_STREQ(dup, "<x>\n  <a>1</a>\n</x>\n");
    free(dup);

    TextFile e("<a>1</a>\n");
    dup = nullptr;
    // With no end tag it fails and leaves dup null.
    EXPECT_EQ(dup_element(e.f, "x", &dup), ERR_XML_PARSE);
    EXPECT_EQ(dup, nullptr);
}

TEST(LineScan, CopyStream) {
    std::string text(3000, 'q');
    text += "end";
    TextFile in(text);
    FILE* out = tmpfile();
    ASSERT_EQ(copy_stream(in.f, out), 0);
    rewind(out);
    // The buffer is 10 bytes larger than the source, so extra bytes written by copy_stream would
    // show up as a length mismatch.
    std::string copied(text.size() + 10, 0);
    copied.resize(fread(copied.data(), 1, copied.size(), out));
    EXPECT_EQ(copied, text);
    fclose(out);
}

TEST(LineScan, TextEditing) {
    char* text = nullptr;
    // strcatdup grows a heap string, starting from a null pointer.
    ASSERT_EQ(strcatdup(text, "ab"), 0);
    ASSERT_EQ(strcatdup(text, "cd"), 0);
    EXPECT_STREQ(text, "abcd");
    free(text);

    char buf[32] = "<a>old</a>rest";
    EXPECT_TRUE(replace_element_contents(buf, sizeof buf, "<a>", "</a>", "new!"));
    EXPECT_STREQ(buf, "<a>new!</a>rest");
    EXPECT_FALSE(replace_element_contents(buf, sizeof buf, "<b>", "</b>", "x"));
    // "<a>much longer</a>rest" is 22 characters and will not fit in 16 bytes. The call fails and
    // leaves buf as it was.
    EXPECT_FALSE(replace_element_contents(buf, 16, "<a>", "</a>", "much longer"));
    EXPECT_STREQ(buf, "<a>new!</a>rest");

    char removed[] = "x<r>1</r>y<r>2</r>";
    // Only the first <r> element is removed, together with its tags.
    EXPECT_TRUE(remove_element(removed, "<r>", "</r>"));
    EXPECT_STREQ(removed, "xy<r>2</r>");
    EXPECT_FALSE(remove_element(removed, "<q>", "</q>"));

    char hello[16] = "hello world";
    EXPECT_TRUE(str_replace(hello, sizeof hello, "world", "there"));
    EXPECT_STREQ(hello, "hello there");
    // "hello everybody!" needs 17 bytes against 16, so the replacement is refused.
    EXPECT_FALSE(str_replace(hello, sizeof hello, "there", "everybody!"));
    EXPECT_FALSE(str_replace(hello, sizeof hello, "absent", "x"));
    EXPECT_STREQ(hello, "hello there");
}

// A matching venue yields that venue's contents. With no match, every venue block is cut out and
// the text around it is kept, which gives "<a>1</a>\n" followed by the two newlines that came
// after each block. An unclosed venue drops everything from its start. A size of 4 keeps 3
// characters.
TEST(LineScan, ExtractVenue) {
    const char* prefs =
        "<a>1</a>\n<venue name=\"home\">\n<a>2</a>\n</venue>\n"
        "<venue name=\"work\">\n<a>3</a>\n</venue>\n";
    char out[128];
    extract_venue(prefs, "home", out, sizeof out);
    EXPECT_STREQ(out, "\n<a>2</a>\n");
    extract_venue(prefs, "school", out, sizeof out);
    EXPECT_STREQ(out, "<a>1</a>\n\n\n");
    extract_venue("<a>1</a><venue name=\"x\">open", "school", out, sizeof out);
    EXPECT_STREQ(out, "<a>1</a>");
    extract_venue(prefs, "school", out, 4);
    EXPECT_STREQ(out, "<a>");
}

// Each call copies a line without its newline and moves cursor past it. A line longer than the
// buffer is cut to 3 characters and its rest is dropped. A final line without a newline is not
// returned, and cursor is left on it.
TEST(LineScan, Sgets) {
    char text[] = "a\nbbbbbb\nlast";
    char* cursor = text;
    char line[4];
    ASSERT_NE(sgets(line, sizeof line, cursor), nullptr);
    EXPECT_STREQ(line, "a");
    ASSERT_NE(sgets(line, sizeof line, cursor), nullptr);
    EXPECT_STREQ(line, "bbb");
    EXPECT_EQ(sgets(line, sizeof line, cursor), nullptr);
    EXPECT_STREQ(cursor, "last");
}

}  // namespace
