#include "core/tw_poller.h"

#include <chrono>
#include <fstream>

#include "core/tw_config.h"
#include "core/tw_poll_cycle.h"
#include "core/tw_text.h"

namespace {

constexpr int kStartStepMs = 50;
constexpr int kPauseStepMs = 100;
constexpr int kBackOffSteps = 50;  // 5 seconds after a failed connect
// A client whose state or task request fails this often in a row shows as
// not connected instead of keeping its old rows.
constexpr int kFailuresBeforeBackOff = 2;

}  // namespace

TwPoller::~TwPoller() {
    RequestStop();
    if (thread.joinable())
        thread.join();
}

void TwPoller::Start() {
    thread = std::thread(&TwPoller::Run, this);
}

void TwPoller::RequestStop() {
    {
        // Raised under the lock, so a pause that has just found no stop is
        // already waiting when the signal comes.
        std::lock_guard lock(mutex);
        stop.exchange(true);
    }
    wake.notify_all();
    client.interrupt();
}

void TwPoller::Post(Job job) {
    {
        std::lock_guard lock(mutex);
        commands.push_back(std::move(job));
    }
    wake.notify_all();
}

std::string TwPoller::Password() const {
    if (!computer.password.empty())
        return TwToClient(computer.password);
    if (TwIsLocalHost(computer.host))
        return TwReadPasswordFile(TwBoincDataDir() + wxS("/gui_rpc_auth.cfg"));
    return {};
}

void TwPoller::Run() {
    Wait(offset_ms / kStartStepMs, kStartStepMs, false);
    TwPollCycle cycle(computer.name, interval_ms, samples);
    bool connected = false;
    int failures = 0;
    while (!stop) {
        if (!connected) {
            if (!Connect()) {
                NotConnected();
                continue;
            }
            cycle.Connected();
        }
        if (RunJobs())
            cycle.StateDue();
        auto snapshot = std::make_shared<TwSnapshot>();
        connected = cycle.Poll(client, *snapshot);
        if (!connected) {
            // Reconnect at once; after repeated failures back off instead.
            if (++failures >= kFailuresBeforeBackOff)
                NotConnected();
            continue;
        }
        failures = 0;
        HandOver(std::move(snapshot));
        Wait(interval_ms / kPauseStepMs, kPauseStepMs, true);
    }
}

bool TwPoller::Connect() {
    client.close();
    const std::string host = TwToClient(computer.host);
    return client.init(host.c_str(), int(computer.port)) == 0 &&
           client.authorize(Password().c_str()) == 0;
}

bool TwPoller::RunJobs() {
    std::vector<Job> jobs;
    {
        std::lock_guard lock(mutex);
        jobs.swap(commands);
    }
    for (Job& job : jobs) {
        if (stop)
            break;
        job(client);
    }
    return !jobs.empty();
}

void TwPoller::HandOver(std::shared_ptr<TwSnapshot> snapshot) {
    // A stop interrupts requests, so a snapshot made meanwhile may be hollow.
    if (!stop && callback)
        callback(std::move(snapshot));
}

void TwPoller::NotConnected() {
    auto snapshot = std::make_shared<TwSnapshot>();
    snapshot->computer = computer.name;
    snapshot->error = wxS("not connected");
    HandOver(std::move(snapshot));
    Wait(kBackOffSteps, kPauseStepMs, false);
}

void TwPoller::Wait(int steps, int step_ms, bool wake_for_jobs) {
    if (steps <= 0)
        return;
    using Clock = std::chrono::steady_clock;
    const std::chrono::milliseconds step(step_ms);
    const auto start = Clock::now();
    std::unique_lock lock(mutex);
    if (!wake.wait_until(lock, start + steps * step,
                         [&] { return stop || (wake_for_jobs && !commands.empty()); }) ||
        stop)
        return;
    // A job came: the rest of its step lets the jobs posted with it join the
    // same cycle, as a pause looking every step would have.
    const auto steps_begun = (Clock::now() - start) / step + 1;
    wake.wait_until(lock, start + steps_begun * step, [&] { return stop.load(); });
}

void TwStopPollers(std::vector<std::unique_ptr<TwPoller>>& pollers) {
    for (auto& poller : pollers)
        poller->RequestStop();
    pollers.clear();
}

std::string TwReadPasswordFile(const wxString& path) {
    std::ifstream file(path.fn_str());
    std::string line;
    if (!file || !std::getline(file, line))
        return {};
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}
