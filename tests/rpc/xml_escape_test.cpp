/*
 * Checks xml_escape, non_ascii_escape and xml_unescape on single characters and entities, on
 * output buffers too small for the result, and with a round trip of printable text.
 */
#include <gtest/gtest.h>

#include <string>

#include "rpc/parse.h"

namespace {

TEST(XmlEscape, Escape) {
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"<", "&lt;"},      {"&", "&amp;"},   {"> \"'", "> \"'"},
        {"\xe9", "&#233;"}, {"a\x07z", "az"}, {"\t\n\r", "&#9;&#10;&#13;"},
    };
    // '<' and '&' become named entities while '>' and both quotes pass through; tab, LF, CR and
    // bytes above 0x7F become decimal references, and a control byte such as 0x07 is dropped.
    char out[64];
    for (const auto& c : cases) {
        xml_escape(c.in, out, sizeof out);
        EXPECT_STREQ(out, c.out) << c.in;
    }
    // Escaping stops once the output has passed size - 8 bytes.
    xml_escape("abcdefghij", out, 10);
    // With size 10 the limit is 2, so escaping stops once "abc" is written.
    EXPECT_STREQ(out, "abc");
    xml_escape("\xff\xff\xff", out, 8);
    // With size 8 the limit is 0, so one six-byte "&#255;" is written and escaping stops.
    EXPECT_STREQ(out, "&#255;");
    xml_escape("\xff", out, 4);  // too small for one escape: nothing
    EXPECT_STREQ(out, "");

    // non_ascii_escape keeps '<', '&' and control bytes and escapes only the byte above 0x7F.
    non_ascii_escape("<&\x07\xe9", out, sizeof out);
    EXPECT_STREQ(out, "<&\x07&#233;");
}

TEST(XmlEscape, Unescape) {
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"&lt;&gt;&quot;&apos;&amp;", "<>\"'&"},
        {"&#65;&#66", "AB"},  // the second entity ends after its digits
        {"&#65&#66;", "A"},   // the first runs to the next ";"
        {"&#321;", "A"},      // low 8 bits
        {"&unknown; & &#;", "&unknown; & &#;"},
        {"&amp;lt;", "&lt;"},
        {"no entities", "no entities"},
        {"x&#233;y", "x\xe9y"},
    };
    // A numeric entity keeps only the low 8 bits of its value, so 321 = 256 + 65 gives 'A'; one
    // pass is made, so "&amp;lt;" becomes "&lt;", not "<".
    for (const auto& c : cases) {
        char text[64];
        tw::strlcpy(text, c.in, sizeof text);
        xml_unescape(text);
        EXPECT_STREQ(text, c.out) << c.in;
        std::string s = c.in;
        xml_unescape(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST(XmlEscape, RoundTripOfPrintableText) {
    // The input holds no dropped control bytes, so escaping then unescaping must give it back
    // exactly.
    const char* text = "a<b> & \"c\" 'd' \xe9\xff\n";
    char escaped[256];
    xml_escape(text, escaped, sizeof escaped);
    std::string back = escaped;
    xml_unescape(back);
    EXPECT_EQ(back, text);
}

}  // namespace
