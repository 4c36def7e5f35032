// Interrupting a connection from another thread: a blocked receive or connect
// ends at once, and the client cannot connect again afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "rpc/gui_rpc_client.h"
#include "tests/support/fake_client.h"
#include "tests/support/full_backlog.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Runs `blocked` on a thread, interrupts `rpc` after 200 ms, and returns what
// `blocked` returned and how long it took after the interrupt.
template <class F>
std::pair<int, Clock::duration> interrupt_after_200ms(RPC_CLIENT& rpc, F blocked) {
    auto result = std::async(std::launch::async, blocked);
    EXPECT_EQ(result.wait_for(200ms), std::future_status::timeout) << "did not block";
    const auto interrupted = Clock::now();
    rpc.interrupt();
    const int retval = result.get();
    return {retval, Clock::now() - interrupted};
}

TEST(RpcInterrupt, EndsABlockedReceiveAndEveryLaterConnect) {
    FakeServer server;
    FakeClient& fake = *server.add();
    fake.set_mode(FakeMode::silent);
    // Without the interrupt the receive would end only at its time-out.
    const double saved_timeout = RPC_CLIENT::receive_timeout.exchange(5.0);
    RPC_CLIENT rpc;
    ASSERT_EQ(rpc.init("127.0.0.1", fake.port()), 0);
    RPC_CLIENT::receive_timeout = saved_timeout;

    auto [retval, took] = interrupt_after_200ms(rpc, [&] { return rpc.authorize("pw"); });
    EXPECT_EQ(retval, -102);
    EXPECT_LT(took, 500ms);

    fake.set_mode(FakeMode::serve);
    EXPECT_EQ(rpc.init("127.0.0.1", fake.port()), -107);
    EXPECT_EQ(rpc.sock, -1);
}

TEST(RpcInterrupt, EndsAConnectThatHangs) {
    FullBacklogPort hanging;
    const int port = hanging.port();
    ASSERT_NE(port, 0);

    RPC_CLIENT rpc;
    auto [retval, took] = interrupt_after_200ms(rpc, [&] { return rpc.init("127.0.0.1", port); });
    EXPECT_EQ(retval, -107);
    EXPECT_LT(took, 500ms);
}

}  // namespace
