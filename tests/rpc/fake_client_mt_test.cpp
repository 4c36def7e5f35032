// The fake client seen through a plain socket, so its own framing is checked without
// the client library on the other side.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "rpc/md5_file.h"
#include "tests/support/fake_client.h"

namespace {

// Connects over TCP to the loopback address at the given port. On failure it closes the socket but
// puts errno back as connect left it, so a caller can still read ECONNREFUSED after the -1.
int connect_to(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    // The five-second receive timeout lets a stalled recv in exchange return instead of hanging
    // when no end byte ever arrives.
    timeval limit{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return fd;
}

// Sends one framed request and reads until the end byte.
std::string exchange(int fd, const std::string& text) {
    const std::string framed =
        "<boinc_gui_rpc_request>\n" + text + "</boinc_gui_rpc_request>\n\003";
    EXPECT_EQ(send(fd, framed.data(), framed.size(), 0), ssize_t(framed.size()));
    std::string reply;
    char buffer[4096];
    // Stops once the end byte appears anywhere in what has arrived. On close, error or timeout (n
    // <= 0) it returns the partial reply, so a broken frame fails the comparison instead of
    // blocking.
    while (reply.find('\003') == std::string::npos) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        reply.append(buffer, size_t(n));
    }
    return reply;
}

std::string between(const std::string& text, const std::string& open, const std::string& close) {
    // Starts just after the first open tag and takes everything up to the next close tag, e.g.
    // "<nonce>ab</nonce>" gives "ab".
    const size_t start = text.find(open) + open.size();
    return text.substr(start, text.find(close, start) - start);
}

TEST(FakeClient, AuthorisesWithTheNonceHashAndRecordsRequests) {
    FakeServer server;
    FakeClient& fake = *server.add();
    fake.set_password("secret");
    const int fd = connect_to(fake.port());
    ASSERT_GE(fd, 0);

    // Before authorising, a request gets the unauthorized reply, compared byte for byte including
    // the trailing end byte.
    EXPECT_EQ(exchange(fd, "<get_state/>\n"),
              "<boinc_gui_rpc_reply>\n<unauthorized/>\n</boinc_gui_rpc_reply>\n\003");
    const std::string nonce = between(exchange(fd, "<auth1/>\n"), "<nonce>", "</nonce>");
    ASSERT_FALSE(nonce.empty());
    // A wrong hash is refused without closing the connection, so the correct attempt follows on
    // the same socket.
    const std::string wrong = "<auth2>\n<nonce_hash>0123</nonce_hash>\n</auth2>\n";
    EXPECT_NE(exchange(fd, wrong).find("<unauthorized/>"), std::string::npos);
    // The accepted hash is md5_string over the nonce followed by the password.
    const std::string seed = nonce + "secret";
    const std::string hash =
        md5_string(reinterpret_cast<const unsigned char*>(seed.data()), int(seed.size()));
    const std::string right = "<auth2>\n<nonce_hash>" + hash + "</nonce_hash>\n</auth2>\n";
    EXPECT_NE(exchange(fd, right).find("<authorized/>"), std::string::npos);
    // After authorising, the reply is "unrecognized op" rather than unauthorized, which shows the
    // request got past the check.
    EXPECT_NE(exchange(fd, "<get_state/>\n").find("unrecognized op"), std::string::npos);
    close(fd);

    const auto requests = fake.requests();
    // Refused requests are recorded too: get_state, auth1, wrong auth2, right auth2, get_state, so
    // index 2 is the wrong auth2.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].element, "get_state");
    EXPECT_EQ(requests[0].text, "<get_state/>\n");
    // text holds only the inner body, while raw keeps the whole frame with its end byte.
    EXPECT_EQ(requests[0].raw,
              "<boinc_gui_rpc_request>\n<get_state/>\n</boinc_gui_rpc_request>\n\003");
    EXPECT_EQ(requests[2].element, "auth2");
}

TEST(FakeClient, ScriptsComeBeforeHandlersAndHandlersByElement) {
    FakeServer server;
    FakeClient& fake = *server.add();
    fake.set_require_auth(false);
    fake.handle("get_cc_status",
                [](const FakeRequest&) { return FakeReply::body("<handled/>\n"); });
    // The script is added after the handler yet answers the first matching request. Once it is
    // used up, the handler for the element answers the second.
    fake.expect("<get_cc_status/>\n", FakeReply::body("<scripted/>\n"));
    const int fd = connect_to(fake.port());
    ASSERT_GE(fd, 0);
    EXPECT_NE(exchange(fd, "<get_cc_status/>\n").find("<scripted/>"), std::string::npos);
    EXPECT_NE(exchange(fd, "<get_cc_status/>\n").find("<handled/>"), std::string::npos);
    EXPECT_EQ(fake.pending_expectations(), 0u);
    close(fd);
}

TEST(FakeClient, RefuseModeRefusesAndServeModeAcceptsAgain) {
    FakeServer server;
    FakeClient& fake = *server.add();
    fake.set_mode(FakeMode::refuse);
    // Refuse mode makes the port reject connections outright, and serve mode accepts again on the
    // same port.
    EXPECT_EQ(connect_to(fake.port()), -1);
    EXPECT_EQ(errno, ECONNREFUSED);
    fake.set_mode(FakeMode::serve);
    const int fd = connect_to(fake.port());
    EXPECT_GE(fd, 0);
    close(fd);
}

TEST(FakeClient, ServesManyClientsOnConsecutivePorts) {
    FakeServer server;
    FakeClient* first = server.add();
    ASSERT_NE(first, nullptr);
    // add takes an explicit port here. A null return means that port could not be used, and the
    // test is skipped rather than failed.
    FakeClient* second = server.add(first->port() + 1);
    if (!second)
        GTEST_SKIP() << "the next port is taken";
    second->set_require_auth(false);
    const int a = connect_to(first->port());
    const int b = connect_to(second->port());
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // Only the second fake has authorisation off, and each fake records only its own traffic.
    EXPECT_NE(exchange(b, "<exchange_versions/>\n").find("<major>8</major>"), std::string::npos);
    EXPECT_EQ(first->requests().size(), 0u);
    EXPECT_EQ(second->requests().size(), 1u);
    close(a);
    close(b);
}

}  // namespace
