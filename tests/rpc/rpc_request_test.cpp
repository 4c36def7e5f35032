/*
 * Checks the request-building helpers. xml_escaped must turn markup characters, control characters
 * and bytes above 127 into entity references, drop bell-like control bytes, and keep quotes and
 * '>' as they are. format_request must refuse any text that does not fit.
 */
#include "rpc/rpc_request.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RpcRequestTest, EscapesCallerTextWithoutCuttingIt) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"https://example.org/a?b=1&c=2", "https://example.org/a?b=1&amp;c=2"},
        {"</name><quit/>", "&lt;/name>&lt;quit/>"},
        {"tab\there\nnl", "tab&#9;here&#10;nl"},
        {"bell\x07gone", "bellgone"},
        {"caf\xc3\xa9", "caf&#195;&#169;"},
        {"\"quotes\" 'kept'", "\"quotes\" 'kept'"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xml_escaped(c.in), c.out) << c.in;
    }
    // Every byte at its largest escape: nothing may be dropped at the end.
    const std::string wide(3000, '\xff');
    std::string expected;
    for (size_t i = 0; i < wide.size(); i++) {
        // Each 0xff byte becomes the six characters of "&#255;", so 3000 bytes must come out as
        // 18000 characters.
        expected += "&#255;";
    }
    EXPECT_EQ(xml_escaped(wide), expected);
}

TEST(RpcRequestTest, FormatRefusesWhatDoesNotFit) {
    char buf[8];
    // An 8-byte buffer holds seven characters and the terminator; one more fails and leaves the
    // buffer empty, and "1234-5678" fails the same way.
    EXPECT_TRUE(format_request(buf, sizeof(buf), "%s", "1234567"));
    EXPECT_STREQ(buf, "1234567");
    EXPECT_FALSE(format_request(buf, sizeof(buf), "%s", "12345678"));
    EXPECT_STREQ(buf, "");
    EXPECT_FALSE(format_request(buf, sizeof(buf), "%d-%d", 1234, 5678));
}

}  // namespace
