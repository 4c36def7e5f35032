// The LAN sweep on loopback: 48 addresses that never answer (one wait, not
// 48 one after the other), 254 addresses that refuse 15 ports each (the
// cost of the probes themselves), and 48 clients found and described.
// Wall-clock time per sweep.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/tw_scan.h"
#include "core/tw_settings.h"
#include "core/tw_thread_settings.h"
#include "tests/support/fake_client.h"
#include "tests/support/fake_state.h"
#include "tests/support/full_backlog.h"

namespace {

constexpr int kAddresses = 48;

// Sets the two scan waits in a fresh TwSettings and publishes them; each benchmark calls this
// before its sweep, so its own waits apply.
void SetWaits(int first_port_ms, int slow_ms) {
    TwSettings settings;
    settings.scan_timeout_ms = first_port_ms;
    settings.scan_slow_timeout_ms = slow_ms;
    TwPublishThreadSettings(settings);
}

std::string Address(int host) {
    return "127.0.0." + std::to_string(host);
}

// Sweeps hosts 1 to `last` under `prefix` over ports first_port to last_port with password "pw"; a
// result count other than `expected` ends the benchmark with an error.
void Sweep(benchmark::State& state, const wxString& prefix, int last, long first_port,
           long last_port, size_t expected) {
    for (auto _ : state) {
        const std::vector<TwScanResult> found =
            TwScanRange(prefix, 1, last, first_port, last_port, "pw", {});
        if (found.size() != expected) {
            state.SkipWithError("unexpected results");
            return;
        }
    }
}

void BM_ScanHangingAddresses(benchmark::State& state) {
    std::vector<std::unique_ptr<FullBacklogPort>> hanging;
    hanging.push_back(std::make_unique<FullBacklogPort>());
    // Hosts 2 to 48 bind the first port's number on their own address, so a single-port sweep hits
    // 48 hanging hosts.
    for (int host = 2; host <= kAddresses; ++host)
        hanging.push_back(std::make_unique<FullBacklogPort>(Address(host), hanging[0]->port()));
    // With a 300 ms wait, a sweep near 300 ms rather than 48 × 300 ms = 14.4 s shows the waits
    // overlap.
    SetWaits(300, 0);
    Sweep(state, "127.0.0", kAddresses, hanging[0]->port(), hanging[0]->port(), 0);
}
BENCHMARK(BM_ScanHangingAddresses)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Ports below 1024 on 127.0.3.x: nobody listens there.
void BM_ScanRefusedPorts(benchmark::State& state) {
    SetWaits(700, 4000);
    // 254 hosts × 15 ports = 3,810 refused probes per sweep.
    Sweep(state, "127.0.3", 254, 1, 15, 0);
}
BENCHMARK(BM_ScanRefusedPorts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ScanFoundClients(benchmark::State& state) {
    FakeServer server;
    const auto fake_state = std::make_shared<FakeState>(make_fake_state({}));
    // After the first add, port holds that client's port, and each later client is asked for the
    // same port on its own address.
    int port = 0;
    for (int host = 1; host <= kAddresses; ++host) {
        FakeClient* fake = server.add(port, Address(host));
        if (fake == nullptr) {
            state.SkipWithError("cannot listen");
            return;
        }
        port = fake->port();
        // Same password as Sweep's "pw", so all 48 should be found.
        fake->set_password("pw");
        serve_fake_state(*fake, fake_state);
    }
    SetWaits(700, 4000);
    Sweep(state, "127.0.0", kAddresses, port, port, kAddresses);
}
BENCHMARK(BM_ScanFoundClients)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
