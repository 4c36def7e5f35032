// One poller's cycle against a fake client of 200 tasks and 2,000 messages,
// timed on this thread's CPU (the fake client serves from its own thread):
// the first cycle after a connect, which reads the state and every message,
// and the cycles that follow at the 10 s interval of 256 computers.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

#include "core/tw_poll_cycle.h"
#include "rpc/gui_rpc_client.h"
#include "tests/support/fake_client.h"
#include "tests/support/fake_state.h"

namespace {

constexpr int kIntervalMs = 10000;

class PolledClient {
  public:
    PolledClient() {
        fake_.set_password("bench");
        serve_fake_state(
            fake_, std::make_shared<FakeState>(make_fake_state({.tasks = 200, .messages = 2000})));
        ready_ = client_.init("127.0.0.1", fake_.port()) == 0 && client_.authorize("bench") == 0;
    }
    bool ready() const { return ready_; }
    RPC_CLIENT& client() { return client_; }
    // The fake keeps every request for tests; a long run must not pile them up.
    void forget_requests() { fake_.clear_requests(); }

  private:
    FakeServer server_;
    FakeClient& fake_ = *server_.add();
    RPC_CLIENT client_;
    bool ready_ = false;
};

void BM_FirstCycle(benchmark::State& state) {
    PolledClient polled;
    if (!polled.ready())
        return state.SkipWithError("the fake client did not answer");
    TwCpuSamples samples;
    for (auto _ : state) {
        TwPollCycle cycle(wxS("fakehost"), kIntervalMs, samples);
        cycle.Connected();
        TwSnapshot snapshot;
        if (!cycle.Poll(polled.client(), snapshot))
            return state.SkipWithError("poll failed");
        polled.forget_requests();
    }
}
BENCHMARK(BM_FirstCycle)->Unit(benchmark::kMillisecond);

void BM_SteadyCycle(benchmark::State& state) {
    PolledClient polled;
    if (!polled.ready())
        return state.SkipWithError("the fake client did not answer");
    TwCpuSamples samples;
    TwPollCycle cycle(wxS("fakehost"), kIntervalMs, samples);
    cycle.Connected();
    TwSnapshot first;
    cycle.Poll(polled.client(), first);
    rusage before;
    getrusage(RUSAGE_THREAD, &before);
    for (auto _ : state) {
        TwSnapshot snapshot;
        if (!cycle.Poll(polled.client(), snapshot))
            return state.SkipWithError("poll failed");
        polled.forget_requests();
    }
    rusage after;
    getrusage(RUSAGE_THREAD, &after);
    state.counters["faults"] = benchmark::Counter(double(after.ru_minflt - before.ru_minflt),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["rows_per_cycle"] = 200;
}
BENCHMARK(BM_SteadyCycle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
