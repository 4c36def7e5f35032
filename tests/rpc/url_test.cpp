/*
 * Checks URL splitting, master-URL canonicalizing and validation, percent escaping and unescaping,
 * and the readable name forms of URLs, mostly through tables of cases. As in the string tests, the
 * char-buffer and std::string forms of canonicalize, escape and unescape run on the same case and
 * must agree. Bounded forms are also called with buffers too small for the result to show where
 * they cut.
 */
#include "rpc/url.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rpc/str_util.h"

namespace {

TEST(Url, ParseUrl) {
    struct Case {
        const char* url;
        int protocol;
        const char *user, *passwd, *host;
        int port;
        const char* file;
    } cases[] = {
        {"https://user:pw@host.example:8443/path/x", 2, "user", "pw", "host.example", 8443,
         "path/x"},
        {"https://host.example/", 2, "", "", "host.example", 443, ""},
        {"socks://proxy", 3, "", "", "proxy", 80, ""},
        {"http://bob@h:81", 1, "bob", "", "h", 81, ""},
        {"plain.host:3128", 0, "", "", "plain.host", 3128, ""},
    };
    // Here http gives protocol 1, https 2, socks 3 and no scheme 0; a missing port becomes 443 for
    // https and 80 for socks, and the text before "@" is split at ":" into user and password.
    for (const auto& c : cases) {
        PARSED_URL p;
        parse_url(c.url, p);
        EXPECT_EQ(p.protocol, c.protocol) << c.url;
        EXPECT_STREQ(p.user, c.user) << c.url;
        EXPECT_STREQ(p.passwd, c.passwd) << c.url;
        EXPECT_STREQ(p.host, c.host) << c.url;
        EXPECT_EQ(p.port, c.port) << c.url;
        EXPECT_STREQ(p.file, c.file) << c.url;
    }
}

TEST(Url, CanonicalizeMasterUrl) {
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"http://a.org//x//y", "http://a.org/x/y/"}, {"a.org/x", "http://a.org/x/"},
        {"ftp://a.org/", "http://a.org/"},           {"https://a.org", "https://a.org/"},
        {"http://a.org///", "http://a.org/"},        {"", "http:///"},
    };
    for (const auto& c : cases) {
        char url[64];
        tw::strlcpy(url, c.in, sizeof url);
        canonicalize_master_url(url, sizeof url);
        EXPECT_STREQ(url, c.out) << c.in;
        std::string s = c.in;
        canonicalize_master_url(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
    // The result grows by up to eight bytes; a small buffer gets it cut.
    char small[12] = "a.org/x";
    canonicalize_master_url(small, sizeof small);
    EXPECT_STREQ(small, "http://a.or");
}

TEST(Url, ValidMasterUrl) {
    struct Case {
        const char* url;
        bool valid;
    } cases[] = {
        {"http://a.org/", true},   {"https://www.a.org/x/", true}, {"http://localhost/", false},
        {"http://.a.org/", false}, {"http://a.org", false},        {"http://a./x/", false},
        {"http://a.org/x", false}, {"ftp://a.org/", false},
    };
    // Here a valid URL has an http or https scheme, a host with a dot that neither starts nor ends
    // it, and a path ending in "/".
    for (const auto& c : cases)
        EXPECT_EQ(valid_master_url(c.url), c.valid) << c.url;
}

TEST(Url, EscapeAndUnescape) {
    struct Case {
        const char *plain, *escaped;
    } cases[] = {
        {" ", "%20"},
        {"\xe9", "%E9"},
        {"a-b.c", "a%2Db%2Ec"},
        {"Az09", "Az09"},
    };
    // Letters and digits stay, every other byte here, '-' and '.' included, becomes "%" and two
    // upper-case hex digits, and unescaping each result gives the plain text back.
    for (const auto& c : cases) {
        char out[64];
        escape_url(c.plain, out, sizeof out);
        EXPECT_STREQ(out, c.escaped);
        std::string s = c.plain;
        escape_url(s);
        EXPECT_EQ(s, c.escaped);
        tw::strlcpy(out, c.escaped, sizeof out);
        unescape_url(out);
        EXPECT_STREQ(out, c.plain);
    }
    // The bounded form never writes a cut escape.
    char out[6];
    // With 5 bytes only 4 characters fit, so "ab%20" would be cut inside the escape and escaping
    // stops after "ab".
    escape_url("ab c", out, 5);
    EXPECT_STREQ(out, "ab");
    // Six bytes fit "ab%20" and its NUL, leaving no room for "c".
    escape_url("ab cd", out, 6);
    EXPECT_STREQ(out, "ab%20");
}

TEST(Url, UnescapeKeepsIncompleteEscapes) {
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"100%", "100%"}, {"%4", "%4"},     {"%zz", "%zz"},
        {"a+b", "a+b"},   {"%41%6a", "Aj"}, {"%%41", "%A"},
    };
    // A "%" not followed by two hex digits is copied as it is, "+" stays "+", and in "%%41" the
    // first "%" is kept while the second starts the escape.
    for (const auto& c : cases) {
        char text[32];
        tw::strlcpy(text, c.in, sizeof text);
        unescape_url(text);
        EXPECT_STREQ(text, c.out) << c.in;
        std::string s = c.in;
        unescape_url(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
    char text[] = "%41%42%43";
    // With a limit of 2 only "AB" remains of the three escapes.
    unescape_url_safe(text, 2);
    EXPECT_STREQ(text, "AB");
}

TEST(Url, ReadableAndHexForms) {
    char out[64];
    // The scheme is dropped and '/', '?', '=' and the space below each become '_', while dots
    // stay.
    escape_url_readable("http://a.example.org/x?y=1", out, sizeof out);
    EXPECT_STREQ(out, "a.example.org_x_y_1");
    // Both the https scheme and the trailing slash disappear here.
    escape_project_url("https://a.org/", out, sizeof out);
    EXPECT_STREQ(out, "a.org");
    escape_url_readable("no scheme", out, 4);
    EXPECT_STREQ(out, "no_");

    char hex[4] = "255";
    // The decimal text is rewritten as two upper-case hex digits: 255 gives "FF", 10 gives "0A".
    c2x(hex, sizeof hex);
    EXPECT_STREQ(hex, "FF");
    strcpy(hex, "10");
    c2x(hex, sizeof hex);
    EXPECT_STREQ(hex, "0A");
}

}  // namespace
