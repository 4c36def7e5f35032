// Soak measurement of the pollers: 256 pollers at the automatic interval watch
// 256 fake clients (200 tasks and 2,000 messages each) served by the fake
// client program in a child process. Prints the CPU time of this process per
// 1,000 task rows delivered, snapshots per second and peak resident memory;
// then, with the last 32 clients silent and their requests blocked, the time
// to stop all pollers. A plain program: it measures one long run, not a loop.
//   bench_poller [--seconds N] [--base-port P]     (defaults 60 and 24100)
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/tw_mainframe.h"
#include "core/tw_allocator.h"
#include "core/tw_poller.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kClients = 256;
constexpr int kSilentClients = 32;
constexpr const char* kTasks = "200";
constexpr const char* kMessages = "2000";
constexpr const char* kPassword = "bench";
constexpr double kCpuGoalMs = 5;
constexpr double kStopGoalSeconds = 1;

struct Options {
    int seconds = 60;
    int base_port = 24100;
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seconds"))
            options.seconds = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--base-port"))
            options.base_port = std::atoi(argv[i + 1]);
        else
            return false;
    }
    return argc % 2 == 1 && options.seconds > 0 && options.base_port > 0 &&
           options.base_port + kClients - 1 <= 65535;
}

// 256 pollers and 256 served clients need more descriptors than the usual 1024.
void raiseOpenFileLimit() {
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

double cpuSeconds() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long minorPageFaults() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double peakResidentMiB() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;  // reported in KiB
}

// The fake client program as a child process, ended when this goes.
class FakeClientProcess {
  public:
    FakeClientProcess(int base_port, int silent) {
        const std::string count = std::to_string(kClients);
        const std::string port = std::to_string(base_port);
        const std::string quiet = std::to_string(silent);
        const char* argv[] = {TW_FAKECLIENT_PROGRAM,
                              "--count",
                              count.c_str(),
                              "--base-port",
                              port.c_str(),
                              "--password",
                              kPassword,
                              "--silent",
                              quiet.c_str(),
                              "--tasks",
                              kTasks,
                              "--messages",
                              kMessages,
                              nullptr};
        int out[2];
        if (pipe(out))
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, const_cast<char**>(argv), environ))
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // The program says "serving ..." once every port is bound and served.
        FILE* output = fdopen(out[0], "r");
        char line[256];
        serving_ = pid_ && output && std::fgets(line, sizeof line, output) &&
                   !std::strncmp(line, "serving", 7);
        if (output)
            std::fclose(output);
    }
    ~FakeClientProcess() {
        if (!pid_)
            return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    FakeClientProcess(const FakeClientProcess&) = delete;
    FakeClientProcess& operator=(const FakeClientProcess&) = delete;

    // Says so on stderr when the program did not come up.
    bool serving(int base_port) const {
        if (!serving_)
            std::fprintf(stderr, "the fake client program did not start on ports %d-%d\n",
                         base_port, base_port + kClients - 1);
        return serving_;
    }

  private:
    pid_t pid_ = 0;
    bool serving_ = false;
};

// What the pollers handed over; counted on the poller threads.
struct Tally {
    std::atomic<int64_t> snapshots{0};
    std::atomic<int64_t> not_connected{0};
    std::atomic<int64_t> task_rows{0};
};

// The interval the program chooses for this many computers when none is set.
int automaticInterval() {
    return TwPollInterval(0, kClients);
}

// One poller per client, started with the program's interval and staggered offsets.
std::vector<std::unique_ptr<TwPoller>> startPollers(int base_port, Tally& tally) {
    const int interval = automaticInterval();
    std::vector<std::unique_ptr<TwPoller>> pollers;
    for (int k = 0; k < kClients; ++k) {
        auto poller = std::make_unique<TwPoller>();
        poller->computer.name = wxString::Format(wxS("fakehost-%d"), k + 1);
        poller->computer.host = wxS("127.0.0.1");
        poller->computer.port = base_port + k;
        poller->computer.password = kPassword;
        poller->interval_ms = interval;
        poller->offset_ms = TwStartOffset(interval, k, kClients);
        poller->callback = [&tally](std::shared_ptr<TwSnapshot> snapshot) {
            tally.snapshots.fetch_add(1, std::memory_order_relaxed);
            if (!snapshot->connected)
                tally.not_connected.fetch_add(1, std::memory_order_relaxed);
            tally.task_rows.fetch_add(int64_t(snapshot->tasks.size()), std::memory_order_relaxed);
        };
        poller->Start();
        pollers.push_back(std::move(poller));
    }
    return pollers;
}

double timedStop(std::vector<std::unique_ptr<TwPoller>>& pollers) {
    const auto start = Clock::now();
    TwStopPollers(pollers);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const char* verdict(bool met) {
    return met ? "met" : "MISSED";
}

// CPU time of this process and what the pollers delivered, at one moment.
struct Reading {
    double cpu = 0;
    long faults = 0;
    int64_t task_rows = 0;
    int64_t snapshots = 0;
    Clock::time_point at;
};

Reading readNow(const Tally& tally) {
    return {cpuSeconds(), minorPageFaults(), tally.task_rows.load(), tally.snapshots.load(),
            Clock::now()};
}

double cpuMsPer1000Rows(const Reading& from, const Reading& to) {
    const double rows = double(to.task_rows - from.task_rows);
    return rows > 0 ? (to.cpu - from.cpu) * 1000 / (rows / 1000) : 0;
}

// Every client answers: the cost of polling and building rows.
bool soak(const Options& options) {
    FakeClientProcess fake(options.base_port, 0);
    if (!fake.serving(options.base_port))
        return false;
    Tally tally;
    const Reading start = readNow(tally);
    auto pollers = startPollers(options.base_port, tally);
    // Each poller's first cycle, with the whole state and every message, falls
    // within the first interval; the cost after it is that of the steady state.
    const auto run = std::chrono::milliseconds(options.seconds * 1000);
    const auto first_cycles = std::chrono::milliseconds(automaticInterval() + 2000);
    const bool steady_part = run >= 2 * first_cycles;
    Reading steady;
    if (steady_part) {
        std::this_thread::sleep_for(first_cycles);
        steady = readNow(tally);
        std::this_thread::sleep_for(run - first_cycles);
    } else {
        std::this_thread::sleep_for(run);
    }
    const Reading end = readNow(tally);
    const double stop = timedStop(pollers);

    const double cpu_ms = cpuMsPer1000Rows(start, end);
    std::printf("%d pollers, %d s: %" PRId64 " snapshots (%" PRId64 " not connected), %" PRId64
                " task rows, %.2f CPU seconds\n",
                kClients, options.seconds, end.snapshots, tally.not_connected.load(), end.task_rows,
                end.cpu - start.cpu);
    std::printf("CPU per 1,000 task rows:   %.3f ms (goal: at most %.0f ms, %s)\n", cpu_ms,
                kCpuGoalMs, verdict(end.task_rows && cpu_ms <= kCpuGoalMs));
    if (steady_part) {
        std::printf(
            "  first %.0f s, with every poller's first cycle: %.1f ms CPU and %.0f page "
            "faults per poller\n",
            std::chrono::duration<double>(steady.at - start.at).count(),
            (steady.cpu - start.cpu) * 1000 / kClients,
            double(steady.faults - start.faults) / kClients);
        std::printf("  after the first cycles:  %.3f ms\n", cpuMsPer1000Rows(steady, end));
        std::printf("  page faults per snapshot after the first cycles: %.1f\n",
                    double(end.faults - steady.faults) / double(end.snapshots - steady.snapshots));
    }
    std::printf("snapshots per second:      %.1f\n",
                double(end.snapshots) / std::chrono::duration<double>(end.at - start.at).count());
    std::printf("stop, every client answering: %.3f s\n", stop);
    return end.task_rows > 0;
}

// The last clients are silent: their pollers wait in a request when the stop comes.
bool stopWithSilentClients(const Options& options) {
    FakeClientProcess fake(options.base_port, kSilentClients);
    if (!fake.serving(options.base_port))
        return false;
    Tally tally;
    auto pollers = startPollers(options.base_port, tally);
    // Past the last start offset every silent client's poller has sent its first
    // request, which then waits for the receive time-out (longer than this).
    std::this_thread::sleep_for(std::chrono::milliseconds(automaticInterval() + 2000));
    const double stop = timedStop(pollers);
    std::printf("stop of %d pollers, %d clients silent: %.3f s (goal: under %.0f s, %s)\n",
                kClients, kSilentClients, stop, kStopGoalSeconds, verdict(stop < kStopGoalSeconds));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--seconds N] [--base-port P]\n", argv[0]);
        return 2;
    }
    raiseOpenFileLimit();
    signal(SIGPIPE, SIG_IGN);
    TwTuneAllocator();  // as the program does at start
    if (!soak(options) || !stopWithSilentClients(options))
        return 1;
    std::printf("peak resident memory:      %.1f MiB\n", peakResidentMiB());
    return 0;
}
