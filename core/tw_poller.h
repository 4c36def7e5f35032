// One thread per watched computer: it keeps one connection to the client,
// runs the jobs the rest of the program queues for it, polls the client and
// hands a complete TwSnapshot to a callback once per cycle.
//
//   auto poller = std::make_unique<TwPoller>();
//   poller->computer = computer;
//   poller->callback = [](std::shared_ptr<TwSnapshot> s) { ... };  // poller thread
//   poller->interval_ms = 2000;
//   poller->offset_ms = 0;
//   poller->Start();
//   poller->Post([](RPC_CLIENT& rpc) { rpc.run_benchmarks(); });
//
// Stopping many pollers: raise every stop flag first (RequestStop, or
// TwStopPollers), then destroy them, so they wind down together.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/tw_computer.h"
#include "core/tw_rows.h"
#include "core/tw_snapshot.h"
#include "rpc/gui_rpc_client.h"

class TwPoller {
  public:
    using Job = std::function<void(RPC_CLIENT&)>;
    using Callback = std::function<void(std::shared_ptr<TwSnapshot>)>;

    // Task name -> (elapsed, CPU time) of the tasks still present; poller thread.
    TwCpuSamples samples;
    // Set by the creator before Start, then read only by the poller thread.
    TwComputer computer;
    Callback callback;    // receives every snapshot, on the poller thread
    int interval_ms = 0;  // pause between cycles; 0 or less: none
    int offset_ms = 0;    // wait before the first connect
    std::atomic<bool> stop{false};
    std::mutex mutex;           // guards commands; a pause waits on it
    std::vector<Job> commands;  // jobs for the next cycle, oldest first
    // Ends a pause early: signalled by Post and RequestStop. Hundreds of
    // pollers waking every few steps to look cost more CPU than their polls.
    std::condition_variable wake;
    // The connection; the poller thread's alone, but for RequestStop's interrupt.
    RPC_CLIENT client;
    std::thread thread;

    TwPoller() = default;
    TwPoller(const TwPoller&) = delete;
    TwPoller& operator=(const TwPoller&) = delete;
    // Stops the thread (RequestStop, join), then drops the queued jobs unrun.
    ~TwPoller();

    // Starts the thread on Run; once, after the fields above are set.
    void Start();
    // The thread body; returns once stop is seen.
    void Run();
    // Queues a job for the start of the next connected cycle; any thread.
    void Post(Job job);
    // The GUI RPC password: the configured one, or for a local client without
    // one the first line of its password file.
    std::string Password() const;
    // Raises stop and interrupts a request in progress, without waiting; any
    // thread. Once stop is raised no snapshot is handed over any more.
    void RequestStop();

  private:
    bool Connect();
    // Runs the queued jobs; true when there were any.
    bool RunJobs();
    void HandOver(std::shared_ptr<TwSnapshot> snapshot);
    // Hands over a "not connected" snapshot and waits 5 seconds.
    void NotConnected();
    // Waits `steps` times `step_ms`, less when stop is raised or, with
    // `wake_for_jobs`, when a job is queued: then at the end of that step.
    void Wait(int steps, int step_ms, bool wake_for_jobs);
};

// Stops every poller at once: raises all stop flags, then destroys them all.
void TwStopPollers(std::vector<std::unique_ptr<TwPoller>>& pollers);

// The first line of a GUI RPC password file without its line end; empty when
// the file is missing or unreadable.
std::string TwReadPasswordFile(const wxString& path);
