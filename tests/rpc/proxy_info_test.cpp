/*
 * Tests the two proxy setting types. GR_PROXY_INFO reads a GUI RPC reply straight from the
 * MIOFILE. PROXY_INFO reads through an XML_PARSER with parse and parse_config, and writes itself
 * back with write. For GR_PROXY_INFO the cases check which fields a reply resets, numbers that
 * overflow, long values, and replies that end early or cannot be read whole. For PROXY_INFO they
 * check the present flag, which use flags parse_config turns on, the different port values left by
 * clear and by parse, and the escaping done by write.
 */
#include "rpc/proxy_info.h"

#include <gtest/gtest.h>

#include <string>

#include "rpc/error_numbers.h"
#include "tests/rpc/config_text.h"
#include "tests/rpc/reply_reader.h"

namespace {

// GR_PROXY_INFO::parse takes the stream rather than the token reader, so only reader.in is passed.
int read_reply(const std::string& text, GR_PROXY_INFO& info) {
    ReplyReader reader(text);
    return info.parse(reader.in);
}

// Use flags set beforehand are cleared unless the reply names them. socks5_user_name, absent from
// the reply, keeps its old value.
TEST(GrProxyInfoParse, ReadsTheReplyAndResetsOnlyTheUseFlags) {
    GR_PROXY_INFO info;
    info.use_socks_proxy = true;
    info.use_http_auth = true;
    info.socks5_user_name = "kept";
    const char* reply =
        "<boinc_gui_rpc_reply>\n"
        "<proxy_info>\n"
        "    <use_http_proxy/>\n"
        "    <socks_version>5</socks_version>\n"
        "    <socks_server_name>socks.lan</socks_server_name>\n"
        "    <socks_server_port>99999999999999999999</socks_server_port>\n"
        "    <http_server_name>proxy.lan</http_server_name>\n"
        "    <http_server_port>8080</http_server_port>\n"
        "    <http_user_name>me</http_user_name>\n"
        "    <http_user_passwd>a&lt;b&amp;c</http_user_passwd>\n"
        "    <no_proxy>localhost,.lan</no_proxy>\n"
        "</proxy_info>\n"
        "</boinc_gui_rpc_reply>\n";
    ASSERT_EQ(read_reply(reply, info), 0);
    EXPECT_TRUE(info.use_http_proxy);
    EXPECT_FALSE(info.use_socks_proxy);
    EXPECT_FALSE(info.use_http_auth);
    EXPECT_EQ(info.socks_version, 5);
    EXPECT_EQ(info.socks_server_name, "socks.lan");
    EXPECT_EQ(info.socks_server_port, 0);  // too large: left as it was
    EXPECT_EQ(info.http_server_name, "proxy.lan");
    EXPECT_EQ(info.http_server_port, 8080);
    EXPECT_EQ(info.http_user_name, "me");
    // Entities in the password are decoded: "&lt;" to "<" and "&amp;" to "&".
    EXPECT_EQ(info.http_user_passwd, "a<b&c");
    EXPECT_EQ(info.socks5_user_name, "kept");
    EXPECT_EQ(info.no_proxy, "localhost,.lan");
}

// The loop appends "host<N>.lan," entries until the list reaches at least 1500 bytes, and the
// whole list must come back unchanged.
TEST(GrProxyInfoParse, LongNoProxyListIsReadWhole) {
    std::string hosts;
    while (hosts.size() < 1500)
        hosts += "host" + std::to_string(hosts.size()) + ".lan,";
    GR_PROXY_INFO info;
    ASSERT_EQ(read_reply("<proxy_info>\n<no_proxy>" + hosts + "</no_proxy>\n</proxy_info>\n", info),
              0);
    EXPECT_EQ(info.no_proxy, hosts);
}

// Each reply fails differently: the closing tag is missing, the last line lacks a line feed, or a
// value is 20000 bytes long. All three return ERR_XML_PARSE.
TEST(GrProxyInfoParse, ReplyThatCannotBeReadWholeIsAnError) {
    const std::string huge(20000, 'h');
    const std::string replies[] = {
        "<proxy_info>\n<http_server_name>p</http_server_name>\n",
        "<proxy_info>\n</proxy_info>",  // last line without a line feed is never seen
        "<proxy_info>\n<no_proxy>" + huge + "</no_proxy>\n</proxy_info>\n",
    };
    for (const std::string& reply : replies) {
        GR_PROXY_INFO info;
        EXPECT_EQ(read_reply(reply, info), ERR_XML_PARSE) << reply.substr(0, 60);
    }
}

// This clear leaves the port at 0, unlike PROXY_INFO::clear, which sets 80.
TEST(GrProxyInfo, ClearEmptiesEverything) {
    GR_PROXY_INFO info;
    info.use_http_auth = true;
    info.http_server_port = 3;
    info.no_proxy = "x";
    info.clear();
    EXPECT_FALSE(info.use_http_auth);
    EXPECT_EQ(info.http_server_port, 0);
    EXPECT_EQ(info.no_proxy, "");
}

// A server name alone sets present but not use_http_proxy, and parse leaves both ports at 0 rather
// than clear's 80.
TEST(ProxyInfoParse, ServerNameMakesItPresentAndPortsStartAtZero) {
    PROXY_INFO info;
    ReplyReader reader("<http_server_name>proxy.lan</http_server_name></proxy_info>");
    ASSERT_EQ(info.parse(reader.xp), 0);
    EXPECT_TRUE(info.present);
    EXPECT_FALSE(info.use_http_proxy);
    EXPECT_EQ(info.http_server_port, 0);
    EXPECT_EQ(info.socks_server_port, 0);
}

// parse_config turns on the use flag that matches each named server or user. present follows only
// a server name, not a user name or an explicit flag.
TEST(ProxyInfoParse, ConfigTurnsOnTheFlagsOfWhatIsNamed) {
    struct Case {
        const char* text;
        bool http, socks, auth, present;
    };
    const Case cases[] = {
        {"<http_server_name>p</http_server_name>", true, false, false, true},
        {"<socks_server_name>s</socks_server_name>", false, true, false, true},
        {"<http_user_name>u</http_user_name>", false, false, true, false},
        {"<use_socks_proxy/><no_proxy>x</no_proxy>", false, true, false, false},
    };
    for (const Case& c : cases) {
        PROXY_INFO info;
        ReplyReader reader(std::string(c.text) + "</proxy_info>");
        info.parse_config(reader.xp);
        EXPECT_EQ(info.use_http_proxy, c.http) << c.text;
        EXPECT_EQ(info.use_socks_proxy, c.socks) << c.text;
        EXPECT_EQ(info.use_http_auth, c.auth) << c.text;
        EXPECT_EQ(info.present, c.present) << c.text;
    }
}

// Without the closing proxy_info tag, parse returns ERR_XML_PARSE. On the same text, parse_config
// sets no flag, though with the tag it would set use_http_proxy.
TEST(ProxyInfoParse, MissingEndIsAnErrorAndConfigSetsNoFlag) {
    PROXY_INFO info;
    ReplyReader reader("<http_server_name>p</http_server_name>");
    EXPECT_EQ(info.parse(reader.xp), ERR_XML_PARSE);

    PROXY_INFO config;
    ReplyReader config_reader("<http_server_name>p</http_server_name>");
    config.parse_config(config_reader.xp);
    EXPECT_FALSE(config.use_http_proxy);
}

// Both ports become 80 here, while GR_PROXY_INFO::clear and PROXY_INFO::parse leave 0.
TEST(ProxyInfo, ClearSetsBothPortsTo80) {
    PROXY_INFO info;
    info.http_server_port = 1;
    info.socks_server_port = 2;
    info.use_http_auth = true;
    info.clear();
    EXPECT_EQ(info.http_server_port, 80);
    EXPECT_EQ(info.socks_server_port, 80);
    EXPECT_FALSE(info.use_http_auth);
}

TEST(ProxyInfoWrite, EscapesTextsAndWritesOnlyTheFlagsSet) {
    PROXY_INFO info;
    info.use_socks_proxy = true;
    // The names are filled with snprintf and a 256-byte limit, so they are written as character
    // arrays rather than assigned.
    snprintf(info.socks_server_name, 256, "s&s");
    snprintf(info.socks5_user_name, 256, "u");
    snprintf(info.socks5_user_passwd, 256, "<pw>");
    // write escapes "&" as "&amp;" and "<" as "&lt;" but leaves ">". It emits only use_socks_proxy
    // among the flags, and the ports keep the 80 they had from construction.
    EXPECT_EQ(written([&](MIOFILE& out) { info.write(out); }),
              "<proxy_info>\n"
              "    <use_socks_proxy/>\n"
              "    <socks_server_name>s&amp;s</socks_server_name>\n"
              "    <socks_server_port>80</socks_server_port>\n"
              "    <http_server_name></http_server_name>\n"
              "    <http_server_port>80</http_server_port>\n"
              "    <socks5_user_name>u</socks5_user_name>\n"
              "    <socks5_user_passwd>&lt;pw></socks5_user_passwd>\n"
              "    <http_user_name></http_user_name>\n"
              "    <http_user_passwd></http_user_passwd>\n"
              "    <no_proxy></no_proxy>\n"
              "</proxy_info>\n");
}

}  // namespace
