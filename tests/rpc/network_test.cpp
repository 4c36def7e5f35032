/*
 * Checks the socket helpers. resolve_hostname looks names up for IPv4 only and, when a lookup
 * fails, prints getaddrinfo's reason to stderr. resolve_hostname_or_ip_addr accepts literal
 * addresses of either family. is_localhost and same_ip_addr compare the records those calls fill
 * in, and boinc_socket and boinc_socket_asynch set descriptor flags. socket_error_str turns
 * h_errno, and errno for internal errors, into text. The address helper feeds parsed literals into
 * the comparison tests, so a literal that fails to parse is reported next to the check that used
 * it.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "rpc/network.h"

namespace {

// Uses EXPECT rather than ASSERT so the helper can still return a value. A failed parse is
// reported with its text, and the test goes on with whatever addr then holds.
sockaddr_storage address(const char* text) {
    sockaddr_storage addr{};
    EXPECT_EQ(resolve_hostname_or_ip_addr(text, addr), 0) << text;
    return addr;
}

TEST(Network, ResolvesNamesForIpv4Only) {
    sockaddr_storage addr{};
    // localhost must come back as AF_INET, and that same record must then be recognised as
    // loopback.
    ASSERT_EQ(resolve_hostname("localhost", addr), 0);
    EXPECT_EQ(addr.ss_family, AF_INET);
    EXPECT_TRUE(is_localhost(addr));
    // An IPv6 literal has no IPv4 address.
    EXPECT_NE(resolve_hostname("::1", addr), 0);
}

TEST(Network, AFailedLookupTellsTheResolversReason) {
    sockaddr_storage addr{};
    errno = 0;
    testing::internal::CaptureStderr();
    const int retval = resolve_hostname("::1", addr);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_NE(retval, 0);
    // The captured stderr must be exactly one line: the getaddrinfo prefix, then the text for the
    // same code the call returned.
    EXPECT_EQ(said, std::string("getaddrinfo: ") + gai_strerror(retval) + "\n");
}

TEST(Network, TakesAddressTextsAsTheyStand) {
    sockaddr_storage v4 = address("10.1.2.3");
    EXPECT_EQ(v4.ss_family, AF_INET);
    char text[INET6_ADDRSTRLEN];
    // Converting the address back through inet_ntop shows that the four bytes were stored
    // unchanged in the sockaddr_in view.
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in&>(v4).sin_addr, text, sizeof text);
    EXPECT_STREQ(text, "10.1.2.3");
    // An IPv6 literal is accepted here as AF_INET6, although resolve_hostname refuses it.
    EXPECT_EQ(address("fe80::1").ss_family, AF_INET6);
}

TEST(Network, LocalhostAndSameAddress) {
    EXPECT_TRUE(is_localhost(address("127.0.0.1")));
    EXPECT_FALSE(is_localhost(address("127.0.0.2")));
    EXPECT_TRUE(is_localhost(address("::1")));
    EXPECT_FALSE(is_localhost(address("::2")));
    // A zeroed record has family 0, so it is not localhost.
    EXPECT_FALSE(is_localhost(sockaddr_storage{}));

    EXPECT_TRUE(same_ip_addr(address("10.0.0.1"), address("10.0.0.1")));
    EXPECT_FALSE(same_ip_addr(address("10.0.0.1"), address("10.0.0.2")));
    EXPECT_TRUE(same_ip_addr(address("fe80::1"), address("fe80::1")));
    EXPECT_FALSE(same_ip_addr(address("fe80::1"), address("fe80::2")));
    // Comparison covers the family as well as the value, so IPv6 loopback differs from IPv4
    // loopback, and two zeroed records are not equal.
    EXPECT_FALSE(same_ip_addr(address("::1"), address("127.0.0.1")));
    EXPECT_FALSE(same_ip_addr(sockaddr_storage{}, sockaddr_storage{}));
}

TEST(Network, SocketFlags) {
    int sock = -1;
    // Returns 0 and passes the new descriptor back through its reference argument, with
    // close-on-exec already set.
    ASSERT_EQ(boinc_socket(sock), 0);
    EXPECT_TRUE(fcntl(sock, F_GETFD) & FD_CLOEXEC);
    // Switching asynch on and then off must set O_NONBLOCK and then clear it again.
    EXPECT_EQ(boinc_socket_asynch(sock, true), 0);
    EXPECT_TRUE(fcntl(sock, F_GETFL) & O_NONBLOCK);
    EXPECT_EQ(boinc_socket_asynch(sock, false), 0);
    EXPECT_FALSE(fcntl(sock, F_GETFL) & O_NONBLOCK);
    EXPECT_EQ(get_socket_error(sock), 0);
    boinc_close_socket(sock);
    // On a closed descriptor the call returns -154 rather than 0, and the test pins that value.
    EXPECT_EQ(boinc_socket_asynch(sock, true), -154);
}

TEST(Network, ResolverErrorTexts) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {HOST_NOT_FOUND, "host not found"},
        {TRY_AGAIN, "host not found or server failure"},
        {NO_RECOVERY, "a nonrecoverable error occurred"},
        {NO_DATA, "valid name, no data record of requested type"},
        {77, "error 77"},
    };
    // Each known h_errno code has a fixed text. An unknown code such as 77 gets a generic text
    // that carries the number.
    for (const auto& c : cases) {
        h_errno = c.code;
        EXPECT_STREQ(socket_error_str(), c.text);
    }
    // NETDB_INTERNAL defers to errno, so the text shows the errno value 5 instead of an h_errno
    // text.
    h_errno = NETDB_INTERNAL;
    errno = 5;
    EXPECT_STREQ(socket_error_str(), "network internal error 5");
}

}  // namespace
