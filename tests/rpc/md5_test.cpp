/*
 * Checks the MD5 helpers. One-shot digests of strings are compared with known vectors, and
 * incremental hashing is compared with the one-shot digest across many splits. Also checked are
 * the file digest with its byte count and its error for a missing file, the password hash, and
 * random hex strings.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "rpc/md5.h"
#include "rpc/md5_file.h"

namespace {

// md5_string returns the digest as hex text.
std::string digest_of(const std::string& text) {
    return md5_string(reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
}

// The test suite of RFC 1321, appendix A.5.
TEST(Md5, RfcTestSuite) {
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96f29e1242dd8c5deea1f2da236645d"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(digest_of(c.text), c.digest) << '"' << c.text << '"';
        // 32 hex digits and a NUL.
        char out[33];
        EXPECT_EQ(
            md5_block(reinterpret_cast<const unsigned char*>(c.text), int(strlen(c.text)), out), 0);
        EXPECT_STREQ(out, c.digest);
    }
}

// Appending in pieces of every size must give the digest of the whole: the pending
// partial block is carried across calls, and the padding lands at 55, 56 and 64 bytes.
TEST(Md5, PiecewiseAppendMatchesWhole) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += char('a' + i % 26);
    // The lengths straddle the 64-byte block boundary and its padding cases. Piece sizes step from
    // 1 to 70 by 3, which gives 24 ways to split each length.
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 300u}) {
        const std::string whole = digest_of(text.substr(0, length));
        for (size_t piece = 1; piece <= 70; piece += 3) {
            md5_state_t state;
            md5_init(state);
            for (size_t at = 0; at < length; at += piece) {
                md5_append(state, text.data() + at, std::min(piece, length - at));
            }
            uint8_t digest[16];
            md5_finish(state, digest);
            char hex[33];
            // Lowercase hex, to match what md5_string returns.
            for (int i = 0; i < 16; ++i)
                std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
            EXPECT_EQ(hex, whole) << "length " << length << " piece " << piece;
        }
    }
}

TEST(Md5, FileDigestAndSize) {
    char path[] = "/tmp/tw_md5_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Longer than one 4096-byte read block.
    std::string content(10000, 'z');
    content += "message digest";
    ASSERT_EQ(write(fd, content.data(), content.size()), ssize_t(content.size()));
    close(fd);
    char out[33];
    double nbytes = -1;
    EXPECT_EQ(md5_file(path, out, nbytes), 0);
    EXPECT_EQ(out, digest_of(content));
    EXPECT_EQ(nbytes, double(content.size()));
    unlink(path);
    // Once the file is gone, md5_file returns -108.
    EXPECT_EQ(md5_file(path, out, nbytes), -108);
}

TEST(Md5, PasswordHashIsDigestOfPasswordThenAddress) {
    // "message " followed by "digest" makes "message digest", so the expected value is that
    // string's digest from the table above.
    EXPECT_EQ(get_passwd_hash("message ", "digest"), "f96f29e1242dd8c5deea1f2da236645d");
}

TEST(Md5, RandomStringIsFreshHex) {
    char a[33], b[33];
    ASSERT_EQ(make_random_string(a), 0);
    ASSERT_EQ(make_random_string(b), 0);
    // All 32 characters are lowercase hex, and two calls differ.
    EXPECT_EQ(strspn(a, "0123456789abcdef"), 32u);
    EXPECT_STRNE(a, b);
}

}  // namespace
