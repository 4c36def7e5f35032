// The connection, framing and authorisation against the fake client.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "rpc/gui_rpc_client.h"
#include "rpc/md5_file.h"
#include "tests/support/fake_client.h"

namespace {

using Clock = std::chrono::steady_clock;

// Receive time-out for the tests that wait for one to pass.
constexpr double kShortTimeout = 0.5;

// md5_string takes unsigned bytes and an int length, hence the cast; the result is the expected
// digest for authorization checks.
std::string md5_of(const std::string& text) {
    return md5_string(reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
}

// A steady clock keeps the timing checks unaffected by changes to the system clock.
double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class RpcClient : public testing::Test {
  protected:
    void SetUp() override {
        // receive_timeout is a static member shared by every RPC_CLIENT, so SetUp sets it here and
        // TearDown restores 30 for whatever runs next.
        RPC_CLIENT::receive_timeout = 5.0;
        fake = server.add();
        ASSERT_NE(fake, nullptr);
        fake->set_require_auth(false);
    }
    void TearDown() override { RPC_CLIENT::receive_timeout = 30.0; }

    int connect(double receive_timeout = 5.0) {
        // Setting the static on each connect lets a test choose a short time-out for the exchanges
        // that follow.
        RPC_CLIENT::receive_timeout = receive_timeout;
        return client.init("127.0.0.1", fake->port());
    }

    // One exchange; the reply text, or "error N".
    std::string exchange(const char* request) {
        RPC rpc(&client);
        // A nonzero code becomes "error N", so failures and replies compare as plain strings.
        const int retval = rpc.do_rpc(request);
        return retval ? "error " + std::to_string(retval) : std::string(rpc.mbuf);
    }

    FakeServer server;
    FakeClient* fake = nullptr;
    RPC_CLIENT client;
};

TEST_F(RpcClient, FramesRequestsExactly) {
    ASSERT_EQ(connect(), 0);
    for (const std::string text : {"<get_state/>\n", "<get_state/>", ""}) {
        fake->clear_requests();
        exchange(text.c_str());
        const auto requests = fake->requests();
        ASSERT_EQ(requests.size(), 1u);
        // The frame is a 24-byte header line, the text, a 25-byte footer line and one 0x03 byte.
        // The empty request gets the same frame.
        EXPECT_EQ(requests[0].raw,
                  "<boinc_gui_rpc_request>\n" + text + "</boinc_gui_rpc_request>\n\003");
        // No terminating NUL byte goes out with the request.
        EXPECT_EQ(requests[0].raw.find('\0'), std::string::npos);
    }
}

TEST_F(RpcClient, RefusesRequestsTooLongToFrameWithoutSendingAnything) {
    ASSERT_EQ(connect(), 0);
    // The result is exactly length bytes: "<x>" is 3, the filler is length - 9, and "</x>\n\n" is
    // 6.
    const auto request_of_length = [](size_t length) {
        return "<x>" + std::string(length - 9, 'a') + "</x>\n\n";
    };
    EXPECT_NE(exchange(request_of_length(99949).c_str()).find("unrecognized"), std::string::npos);
    ASSERT_EQ(fake->requests().size(), 1u);
    // 99949 plus the 50 framing bytes is 99999, which is sent; at 99950 the frame would reach
    // 100000, so it is refused with -118.
    EXPECT_EQ(fake->requests()[0].raw.size(), 99949u + 50u);

    EXPECT_EQ(exchange(request_of_length(99950).c_str()), "error -118");
    // Nothing went out, so the connection is still in step.
    EXPECT_NE(client.sock, -1);
    // The next exchange succeeds, and the fake has seen only the earlier request and this one.
    EXPECT_NE(exchange("<get_state/>\n").find("unrecognized"), std::string::npos);
    EXPECT_EQ(fake->requests().size(), 2u);
}

TEST_F(RpcClient, ReassemblesRepliesHoweverTheyArrive) {
    // 3 << 20 is 3145728 bytes.
    const std::string big(3 << 20, 'b');
    const struct {
        const char* name;
        FakeReply reply;
    } cases[] = {
        {"one piece", FakeReply::body("<one/>\n")},
        {"3 MiB", FakeReply::body(big)},
        {"pieces of 1000 bytes", FakeReply::body(std::string(20000, 'p')).split(1000)},
        {"pieces of 3 bytes", FakeReply::body("<small_pieces/>\n").split(3)},
        {"dripped", FakeReply::body("<dripped/>\n").drip(0.002)},
        {"late", FakeReply::body("<late/>\n").late(0.1)},
    };
    ASSERT_EQ(connect(), 0);
    for (const auto& c : cases) {
        fake->expect([](const FakeRequest&) { return true; }, c.reply);
        // The reply comes back byte for byte however the fake splits or delays it.
        EXPECT_EQ(exchange("<get_state/>\n"), c.reply.bytes) << c.name;
    }
}

TEST_F(RpcClient, KeepsBytesAfterTheEndByteOfTheLastChunk) {
    ASSERT_EQ(connect(), 0);
    const std::string reply = "<boinc_gui_rpc_reply>\n<success/>\n</boinc_gui_rpc_reply>\n\003tail";
    fake->expect("<x/>\n", FakeReply::raw(reply));
    // Bytes after the 0x03 end byte stay in mbuf with the rest of the reply.
    EXPECT_EQ(exchange("<x/>\n"), reply);
}

TEST_F(RpcClient, GarbageIsDeliveredAndJudgedAsNoSuccess) {
    ASSERT_EQ(connect(), 0);
    fake->expect("<x/>\n", FakeReply::garbage());
    RPC rpc(&client);
    ASSERT_EQ(rpc.do_rpc("<x/>\n"), 0);
    // do_rpc succeeds because bytes arrived; parse_reply then finds no success element and returns
    // -1.
    EXPECT_EQ(rpc.parse_reply(), -1);
}

// Every failed exchange closes the connection, so the next one cannot read a reply
// that was meant for this one.
TEST_F(RpcClient, FailedExchangesCloseTheConnection) {
    // With the 0.5 s time-out, "late" arrives at 1.5 s, after both waits total 1.0 s. The
    // mid-reply pause of 0.75 s exceeds one wait after data has started.
    const struct {
        const char* name;
        FakeReply reply;
    } cases[] = {
        {"closed before any byte", FakeReply::body("<x/>\n").cut(0)},
        {"closed mid-reply", FakeReply::body("<x/>\n").cut(10)},
        {"never answers", FakeReply::silence()},
        {"answers after two time-outs", FakeReply::body("<x/>\n").late(3 * kShortTimeout)},
        // The rest would arrive before a second time-out: a second receive would take
        // it for a whole reply.
        {"pauses mid-reply beyond the time-out",
         FakeReply::body("<x/>\n").split(30, 1.5 * kShortTimeout)},
        {"never ends", FakeReply::endless_stream()},
    };
    for (const auto& c : cases) {
        // Each case reconnects, because the previous case's failure closed the socket.
        ASSERT_EQ(connect(kShortTimeout), 0) << c.name;
        fake->expect("<get_state/>\n", c.reply);
        EXPECT_EQ(exchange("<get_state/>\n"), "error -102") << c.name;
        EXPECT_EQ(client.sock, -1) << c.name;
        // With no socket left, the next exchange fails at once with -107 instead of reading
        // leftovers.
        EXPECT_EQ(exchange("<get_results/>\n"), "error -107") << c.name;
    }
}

TEST_F(RpcClient, NextRequestNeverReadsThePreviousReply) {
    ASSERT_EQ(connect(kShortTimeout), 0);
    // The reply comes 1.25 s late, after the two 0.5 s waits have already given up.
    fake->expect("<first/>\n", FakeReply::body("<reply_to_first/>\n").late(2.5 * kShortTimeout));
    EXPECT_EQ(exchange("<first/>\n"), "error -102");
    // Long enough for the late reply to have arrived on the old connection.
    std::this_thread::sleep_for(std::chrono::duration<double>(kShortTimeout));
    // The old connection is closed, so the reply that reached it is never read.
    EXPECT_EQ(exchange("<second/>\n"), "error -107");

    ASSERT_EQ(connect(kShortTimeout), 0);
    fake->expect("<second/>\n", FakeReply::body("<reply_to_second/>\n"));
    const std::string reply = exchange("<second/>\n");
    EXPECT_NE(reply.find("reply_to_second"), std::string::npos);
    EXPECT_EQ(reply.find("reply_to_first"), std::string::npos);
}

TEST_F(RpcClient, WaitsASecondTimeOnlyWhenNothingArrived) {
    // Nothing by the first time-out, the whole reply before the second: success.
    ASSERT_EQ(connect(kShortTimeout), 0);
    // The reply comes at 0.75 s: after the first 0.5 s wait but before the second ends at 1.0 s.
    fake->expect("<x/>\n", FakeReply::body("<late/>\n").late(1.5 * kShortTimeout));
    EXPECT_NE(exchange("<x/>\n").find("<late/>"), std::string::npos);

    // A silent client holds the exchange for two time-outs.
    fake->set_mode(FakeMode::silent);
    const auto start = Clock::now();
    EXPECT_EQ(exchange("<x/>\n"), "error -102");
    // A lower bound of 0.95 s, just under two full waits, allows for timer slack.
    EXPECT_GE(seconds_since(start), 1.9 * kShortTimeout);
}

TEST_F(RpcClient, ConnectFailuresLeaveNoSocket) {
    fake->set_mode(FakeMode::refuse);
    // A refused connection returns -107 and leaves no socket behind.
    EXPECT_EQ(connect(), -107);
    EXPECT_EQ(client.sock, -1);
}

TEST_F(RpcClient, InitClosesTheConnectionItHolds) {
    ASSERT_EQ(connect(), 0);
    ASSERT_EQ(connect(), 0);
    const auto start = Clock::now();
    // The fake notices the closed first connection asynchronously, so this polls for up to 5 s.
    while (fake->open_connections() != 1 && seconds_since(start) < 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(fake->open_connections(), 1);
    EXPECT_NE(exchange("<x/>\n").find("unrecognized"), std::string::npos);
}

TEST_F(RpcClient, AsynchronousConnect) {
    // Connect without retry and a 5 s time-out. init_poll returns -199 while pending, so the loop
    // polls until another code or 5 s.
    ASSERT_EQ(client.init_asynch("127.0.0.1", 5, false, fake->port()), 0);
    int retval = -199;
    for (const auto start = Clock::now(); retval == -199 && seconds_since(start) < 5;) {
        retval = client.init_poll();
    }
    ASSERT_EQ(retval, 0);
    VERSION_INFO version;
    EXPECT_EQ(client.exchange_versions(version), 0);
    EXPECT_EQ(version.major, 8);

    fake->set_mode(FakeMode::refuse);
    ASSERT_EQ(client.init_asynch("127.0.0.1", 5, false, fake->port()), 0);
    // Without retry, a refusal shows on the first poll as -107.
    EXPECT_EQ(client.init_poll(), -107);

    // Retrying until the time-out has passed.
    ASSERT_EQ(client.init_asynch("127.0.0.1", 0.2, true, fake->port()), 0);
    // With retry and a 0.2 s time-out, the first poll is still pending. After 250 ms the time-out
    // has passed, so the next poll gives -107.
    EXPECT_EQ(client.init_poll(), -199);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(client.init_poll(), -107);
}

class Authorize : public RpcClient {
  protected:
    // Same fixture as RpcClient, but the fake now requires authorization.
    void SetUp() override {
        RpcClient::SetUp();
        fake->set_require_auth(true);
    }
    // Collects the top element name of each request the fake received, in order.
    std::vector<std::string> elements() const {
        std::vector<std::string> names;
        for (const auto& request : fake->requests())
            names.push_back(request.element);
        return names;
    }
};

// An empty password matches only an empty one, and any mismatch returns -155.
TEST_F(Authorize, ChecksThePassword) {
    const struct {
        const char* client_password;
        const char* given;
        int expected;
    } cases[] = {
        {"secret", "secret", 0}, {"secret", "wrong", -155}, {"", "", 0},
        {"secret", "", -155},    {"", "secret", -155},
    };
    for (const auto& c : cases) {
        fake->set_password(c.client_password);
        ASSERT_EQ(connect(), 0);
        EXPECT_EQ(client.authorize(c.given), c.expected)
            << '"' << c.client_password << "\" / \"" << c.given << '"';
        // Only an authorised connection is served.
        EXPECT_EQ(exchange("<get_state/>\n").find("<unauthorized/>") == std::string::npos,
                  c.expected == 0);
    }
}

TEST_F(Authorize, HashesTheNonceFollowedByThePassword) {
    fake->set_nonce("abc");
    ASSERT_EQ(connect(), 0);
    EXPECT_EQ(client.authorize(""), 0);
    // Authorization is exactly two requests: auth1 for the nonce, then auth2 with the hash.
    ASSERT_EQ(elements(), (std::vector<std::string>{"auth1", "auth2"}));
    // The expected digest is that of the nonce "abc" followed by the empty password.
    EXPECT_EQ(fake->requests()[1].text,
              "<auth2>\n<nonce_hash>900150983cd24fb0d6963f7d28e17f72</nonce_hash>\n</auth2>\n");
}

TEST_F(Authorize, SendsNothingWhenNonceAndPasswordExceedTheBuffer) {
    const std::string password(10, 'p');
    // 250 + 10 = 260 exceeds 255, so -155 comes back after only auth1. 245 + 10 = 255 fits, so
    // both requests go out and succeed.
    for (size_t nonce_length : {250u, 245u}) {
        fake->clear_requests();
        fake->set_nonce(std::string(nonce_length, 'n'));
        fake->set_password(password);
        ASSERT_EQ(connect(), 0);
        const int expected = nonce_length + password.size() > 255 ? -155 : 0;
        EXPECT_EQ(client.authorize(password.c_str()), expected) << nonce_length;
        EXPECT_EQ(elements().size(), expected ? 1u : 2u) << nonce_length;
    }
}

// "<authorized/>" and "<authorized>1" succeed, and any other auth2 answer gives -155. A nonce
// reply without a nonce stops after auth1.
TEST_F(Authorize, ReadsTheClientsAnswer) {
    const struct {
        const char* nonce_reply;
        const char* auth2_reply;
        int expected;
        size_t requests;
    } cases[] = {
        {"<nonce>n</nonce>\n", "<authorized/>\n", 0, 2},
        {"<nonce>n</nonce>\n", "<authorized>1</authorized>\n", 0, 2},
        {"<nonce>n</nonce>\n", "<authorized>0</authorized>\n", -155, 2},
        {"<nonce>n</nonce>\n", "<unauthorized/>\n", -155, 2},
        {"<nonce>n</nonce>\n", "<error>bad</error>\n", -155, 2},
        {"<nothing/>\n", "", -155, 1},
    };
    for (const auto& c : cases) {
        fake->clear_requests();
        ASSERT_EQ(connect(), 0);
        fake->expect("<auth1/>\n", FakeReply::body(c.nonce_reply));
        if (c.requests == 2) {
            fake->expect([](const FakeRequest& r) { return r.element == "auth2"; },
                         FakeReply::body(c.auth2_reply));
        }
        EXPECT_EQ(client.authorize("pw"), c.expected) << c.nonce_reply << c.auth2_reply;
        EXPECT_EQ(fake->requests().size(), c.requests);
        // No queued reply is left over, so each case used exactly the replies it set up.
        EXPECT_EQ(fake->pending_expectations(), 0u);
    }
}

TEST_F(Authorize, HashesTheDecodedNonce) {
    ASSERT_EQ(connect(), 0);
    fake->expect("<auth1/>\n", FakeReply::body("<nonce>a&amp;b</nonce>\n"));
    // The nonce "a&amp;b" is decoded to "a&b" before "pw" is appended and hashed.
    const std::string hash = md5_of("a&bpw");
    fake->expect([&](const FakeRequest& r) { return r.text.find(hash) != std::string::npos; },
                 FakeReply::body("<authorized/>\n"));
    EXPECT_EQ(client.authorize("pw"), 0);
}

TEST_F(Authorize, GarbageAndSilenceFail) {
    ASSERT_EQ(connect(), 0);
    fake->expect("<auth1/>\n", FakeReply::garbage());
    // An unreadable nonce reply gives -155, while silence returns the receive error -102 instead.
    EXPECT_EQ(client.authorize("pw"), -155);

    ASSERT_EQ(connect(kShortTimeout), 0);
    fake->expect("<auth1/>\n", FakeReply::silence());
    EXPECT_EQ(client.authorize("pw"), -102);
}

TEST_F(RpcClient, ExchangesVersions) {
    ASSERT_EQ(connect(), 0);
    VERSION_INFO version;
    EXPECT_EQ(client.exchange_versions(version), 0);
    // The client announces itself as 7.24.1, and the fake answers 8.0.4.
    EXPECT_EQ(fake->requests().back().text,
              "<exchange_versions>\n   <major>7</major>\n   <minor>24</minor>\n"
              "   <release>1</release>\n</exchange_versions>\n");
    EXPECT_EQ(version.major, 8);
    EXPECT_EQ(version.minor, 0);
    EXPECT_EQ(version.release, 4);
}

// Only major, minor and release inside server_version count, and each starts from 0. "x" reads as
// 0, "0x10" as 16, and a minor outside the block is ignored.
TEST_F(RpcClient, VersionRepliesWithoutVersionsGiveZeros) {
    const struct {
        const char* body;
        int major, minor, release;
    } cases[] = {
        {"<unauthorized/>\n", 0, 0, 0},
        {"<server_version>\n<major>1</major>\n</server_version>\n<minor>5</minor>\n", 1, 0, 0},
        {"<server_version>\n<major>x</major>\n<minor>0x10</minor>\n<release>3</release>\n", 0, 16,
         3},
    };
    ASSERT_EQ(connect(), 0);
    for (const auto& c : cases) {
        fake->expect([](const FakeRequest&) { return true; }, FakeReply::body(c.body));
        // Every field starts at 9, so each zero checked afterwards was written by
        // exchange_versions, reserved included.
        VERSION_INFO version{9, 9, 9, 9};
        EXPECT_EQ(client.exchange_versions(version), 0) << c.body;
        EXPECT_EQ(version.major, c.major) << c.body;
        EXPECT_EQ(version.minor, c.minor) << c.body;
        EXPECT_EQ(version.release, c.release) << c.body;
        EXPECT_EQ(version.reserved, 0);
    }
}

}  // namespace
