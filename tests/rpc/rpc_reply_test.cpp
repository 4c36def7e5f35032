/*
 * Checks four parts of the RPC client library on local data alone: how a reply text is judged, how
 * an address is looked up, what calls do before any connection, and how the password file is read.
 * judge() fills an RPC's buffer and read stream by hand, the way a received reply would, so
 * parse_reply can be fed any text. PasswordFile tests each run in a fresh temporary directory, so
 * the relative name gui_rpc_auth.cfg is written, read and removed there.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rpc/gui_rpc_client.h"

namespace {

// Judges a reply text as if it had just arrived.
int judge(const std::string& reply) {
    RPC_CLIENT client;
    RPC rpc(&client);
    // strdup gives mbuf its own heap copy of the reply, and init_buf_read must come after it
    // because it reads from mbuf; parse_reply then reads that copy line by line.
    rpc.mbuf = strdup(reply.c_str());
    rpc.fin.init_buf_read(rpc.mbuf);
    return rpc.parse_reply();
}

// A status is read with C prefix rules, so 0x10 gives 16 and 010 gives 8. The first deciding line
// wins, which is why status 7 beats the later success line. An error text outside the mapped few,
// or a body with nothing recognised, gives -1.
TEST(ParseReply, JudgesSuccessStatusAndErrors) {
    const struct {
        const char* body;
        int expected;
    } cases[] = {
        {"<success/>\n", 0},
        {"<status>0</status>\n", 0},
        {"<status>-136</status>\n", -136},
        {"<status>0x10</status>\n", 16},
        {"<status>010</status>\n", 8},
        // No digits is no conversion error: 0.
        {"<status>abc</status>\n", 0},
        // Out of range: not a status; the line holds no error either.
        {"<status>99999999999999999999</status>\n", -1},
        {"<status>7</status>\n<success/>\n", 7},
        {"<error>unauthorized</error>\n", -155},
        {"<error>Missing authenticator</error>\n", -155},
        {"<error>Missing URL</error>\n", -189},
        {"<error>Already attached to project</error>\n", -130},
        {"<error>no such project</error>\n", -1},
        {"<unrelated/>\n", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        // Each body goes inside the reply element and is ended with a \003 byte, as every reply in
        // these tests ends.
        const std::string reply =
            std::string("<boinc_gui_rpc_reply>\n") + c.body + "</boinc_gui_rpc_reply>\n\003";
        EXPECT_EQ(judge(reply), c.expected) << c.body;
    }
}

TEST(ParseReply, LastLineWithoutNewlineIsNeverSeen) {
    // Reading goes by whole lines, so a success element followed directly by \003 never forms a
    // line of its own and the reply judges as -1.
    EXPECT_EQ(judge("<boinc_gui_rpc_reply>\n<success/>\003"), -1);
}

TEST(ParseReply, ReportsErrorTextOnStandardError) {
    testing::internal::CaptureStderr();
    // The bare error line needs no reply wrapper to be judged, and its text is printed with the
    // "RPC error: " prefix.
    EXPECT_EQ(judge("<error>unauthorized</error>\n"), -155);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "RPC error: unauthorized\n");
}

TEST(Connect, DefaultsAndLookupFailures) {
    RPC_CLIENT client;
    // With a null host, the address is loopback on port 31416; v4 is a reference into client.addr,
    // so the later lookup's port 5000 shows through it.
    ASSERT_EQ(client.get_ip_addr(nullptr, 0), 0);
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(client.addr);
    EXPECT_EQ(v4.sin_family, AF_INET);
    EXPECT_EQ(ntohl(v4.sin_addr.s_addr), INADDR_LOOPBACK);
    EXPECT_EQ(ntohs(v4.sin_port), 31416);
    ASSERT_EQ(client.get_ip_addr("localhost", 5000), 0);
    EXPECT_EQ(ntohs(v4.sin_port), 5000);

    // Only IPv4 is looked up.
    EXPECT_EQ(client.init("::1", 31416), -113);
    EXPECT_EQ(client.sock, -1);
}

TEST(Connect, ExchangeWithoutConnectionTouchesNothing) {
    RPC_CLIENT client;
    RPC rpc(&client);
    // An RPC with no connection fails with -107 before it allocates a reply buffer, and
    // exchange_versions leaves the caller's version as it was.
    EXPECT_EQ(rpc.do_rpc("<get_state/>\n"), -107);
    EXPECT_EQ(rpc.mbuf, nullptr);
    VERSION_INFO version{9, 9, 9, 9};
    EXPECT_EQ(client.exchange_versions(version), -107);
    EXPECT_EQ(version.major, 9);
    EXPECT_EQ(client.authorize("pw"), -107);
}

class PasswordFile : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(getcwd(saved_, sizeof saved_));
        // mkdtemp rewrites the six X characters of dir_ in place, which is why dir_ is a writable
        // array.
        ASSERT_TRUE(mkdtemp(dir_));
        ASSERT_EQ(chdir(dir_), 0);
    }
    // The file is unlinked before rmdir, because rmdir removes only an empty directory.
    void TearDown() override {
        unlink("gui_rpc_auth.cfg");
        EXPECT_EQ(chdir(saved_), 0);
        rmdir(dir_);
    }
    void write_file(const std::string& content) {
        FILE* f = fopen("gui_rpc_auth.cfg", "w");
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
    }

    char saved_[4096];
    char dir_[32] = "/tmp/tw_password_XXXXXX";
};

// Only the first line is kept: its \n is dropped but a \r stays, an empty first line gives "", and
// 300 characters are cut to the 255 that fit a 256-byte buffer with its terminator.
TEST_F(PasswordFile, ReadsTheFirstLine) {
    const struct {
        std::string content;
        std::string expected;
    } cases[] = {
        {"secret\nsecond line\n", "secret"},
        {"secret", "secret"},
        {"secret\r\n", "secret\r"},
        {"\nsecond\n", ""},
        {std::string(300, 'p') + "\n", std::string(255, 'p')},
    };
    for (const auto& c : cases) {
        write_file(c.content);
        char buf[256] = "untouched";
        EXPECT_EQ(read_gui_rpc_password(buf), 0);
        EXPECT_EQ(buf, c.expected) << c.content;
    }
}

TEST_F(PasswordFile, EmptyFileLeavesBufferAndMissingFileFails) {
    write_file("");
    char buf[256] = "untouched";
    // An empty file still returns 0 but writes nothing, so the buffer keeps its old text; a
    // missing file gives -108.
    EXPECT_EQ(read_gui_rpc_password(buf), 0);
    EXPECT_STREQ(buf, "untouched");
    unlink("gui_rpc_auth.cfg");
    EXPECT_EQ(read_gui_rpc_password(buf), -108);
}

}  // namespace
