// One request/reply exchange over loopback against the fake client, for replies from
// 64 KiB to 32 MiB (a large client's state): the cost of collecting a reply must grow
// linearly with its size. Prints bytes per second per size.
#include <benchmark/benchmark.h>

#include <string>

#include "rpc/gui_rpc_client.h"
#include "tests/support/fake_client.h"

namespace {

void BM_Exchange(benchmark::State& state) {
    const size_t size = size_t(state.range(0));
    FakeServer server;
    FakeClient& fake = *server.add();
    fake.set_require_auth(false);
    // One element per line, as clients write their replies.
    std::string body;
    while (body.size() < size)
        body += "    <fraction_done>0.123456</fraction_done>\n";
    const FakeReply reply = FakeReply::body(body);
    fake.handle("get_state", [&reply](const FakeRequest&) { return reply; });

    RPC_CLIENT client;
    if (client.init("127.0.0.1", fake.port())) {
        state.SkipWithError("cannot connect to the fake client");
        return;
    }
    for (auto _ : state) {
        RPC rpc(&client);
        if (rpc.do_rpc("<get_state/>\n")) {
            state.SkipWithError("exchange failed");
            return;
        }
        benchmark::DoNotOptimize(rpc.mbuf);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(reply.bytes.size()));
}
BENCHMARK(BM_Exchange)
    ->RangeMultiplier(8)
    ->Range(64 << 10, 32 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
