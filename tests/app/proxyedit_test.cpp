// The proxy dialog's fields and the record written back from them.
#include <gtest/gtest.h>

#include "app/tw_proxyedit.h"

namespace {

// The cases pin down TwPortOf: leading spaces and a sign are accepted, digits are read up to the
// first non-digit, text with no leading digits gives 0, and any value outside the int range gives
// 0 instead of being clamped.
TEST(ProxyEditTest, PortIsTheLeadingNumber) {
    const struct {
        const char* text;
        int port;
    } cases[] = {
        {"8080", 8080},    {"8080x", 8080},    {"  +81", 81},
        {"-5", -5},        {"12 34", 12},      {"", 0},
        {"abc", 0},        {"x8080", 0},       {"2147483647", 2147483647},
        {"2147483648", 0}, {"-2147483649", 0}, {"99999999999999999999", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TwPortOf(c.text), c.port) << '"' << c.text << '"';
}

// The record mixes a UTF-8 name with a Latin-1 one, so both decodings are exercised and the edit
// test can check which bytes survive.
GR_PROXY_INFO Fetched() {
    GR_PROXY_INFO proxy;
    proxy.use_http_proxy = true;
    proxy.use_http_auth = true;
    proxy.socks_version = 5;
    proxy.http_server_name = "proxy.example";
    proxy.http_server_port = 3128;
    proxy.http_user_name = "caf\xC3\xA9";  // UTF-8
    proxy.http_user_passwd = "a&b";
    proxy.socks_server_name = "socks.example";
    proxy.socks_server_port = 1080;
    proxy.socks5_user_name = "Jos\xE9";  // Latin-1, not UTF-8
    proxy.socks5_user_passwd = "pw";
    proxy.no_proxy = "localhost,.lan";
    return proxy;
}

TEST(ProxyEditTest, FieldsShowTheRecordDecoded) {
    const TwProxyFields fields = TwProxyFieldsOf(Fetched());
    EXPECT_TRUE(fields.use_http);
    EXPECT_FALSE(fields.use_socks);
    EXPECT_EQ(fields.http_server, "proxy.example");
    EXPECT_EQ(fields.http_port, "3128");
    EXPECT_EQ(fields.http_user, wxString::FromUTF8("caf\xC3\xA9"));
    EXPECT_EQ(fields.http_password, "a&b");
    EXPECT_EQ(fields.socks_port, "1080");
    // The Latin-1 byte E9 shows as the same character as the UTF-8 pair C3 A9, so the field holds
    // text that is not valid UTF-8 in decoded form.
    EXPECT_EQ(fields.socks_user, wxString::FromUTF8("Jos\xC3\xA9"));
}

// Only edited text fields are re-encoded. http_user is changed and so is written as UTF-8, while
// the untouched SOCKS user keeps its fetched Latin-1 byte.
TEST(ProxyEditTest, UnchangedFieldsKeepTheirBytes) {
    const GR_PROXY_INFO fetched = Fetched();
    TwProxyFields fields = TwProxyFieldsOf(fetched);
    // Per TwPortOf, an emptied port field is written back as port 0.
    fields.socks_port = "";
    fields.http_user = wxString::FromUTF8(
        "Z\xC3\xB6"
        "e");
    fields.use_socks = true;
    const GR_PROXY_INFO edited = TwEditedProxy(fetched, fields);

    EXPECT_EQ(edited.socks_server_port, 0);
    EXPECT_EQ(edited.http_server_port, 3128);
    EXPECT_TRUE(edited.use_socks_proxy);
    EXPECT_TRUE(edited.use_http_proxy);
    EXPECT_EQ(edited.http_user_name,
              "Z\xC3\xB6"
              "e");                                 // changed: UTF-8
    EXPECT_EQ(edited.socks5_user_name, "Jos\xE9");  // unchanged: as fetched
    // Fields the dialog does not show stay as fetched.
    EXPECT_TRUE(edited.use_http_auth);
    EXPECT_EQ(edited.socks_version, 5);
    EXPECT_EQ(edited.no_proxy, "localhost,.lan");
    EXPECT_EQ(edited.http_user_passwd, "a&b");
    EXPECT_EQ(edited.socks_server_name, "socks.example");
}

}  // namespace
