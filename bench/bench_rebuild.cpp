// The main window against 256 fake clients of 200 tasks each on loopback,
// polled by the window's own pollers: a rebuild of the Tasks page with all
// 51,200 tasks (goal: at most 100 ms); an OK in the settings dialog that
// changes the refresh interval, so all 256 pollers restart (goal: the window
// blocked under 1 s); then the program's CPU use while it goes on polling
// and rebuilding for TW_BENCH_CPU_SECONDS (default 60).
// The fake clients run in a child process, so their work is not counted.
// Needs a display: run it under xvfb-run.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/notebook.h>
#include <wx/timer.h>

#include "app/tw_mainframe.h"
#include "app/tw_settingsdlg.h"
#include "bench/bench_windows.h"
#include "core/tw_computer.h"
#include "core/tw_settings.h"
#include "tests/support/fake_client.h"
#include "tests/support/fake_state.h"
#include "tests/support/temp_home.h"
#include "views/tw_taskmodel.h"
#include "views/tw_tasksview.h"

namespace {

constexpr int kClients = 256;
constexpr int kTasksEach = 200;

// Serves the fake clients until the parent goes away (its end of `ports`
// reads the port numbers, the child's stdin pipe closes with the parent).
pid_t StartFakeClients(int& ports_fd, int& alive_fd) {
    int ports[2];
    int alive[2];
    if (pipe(ports) != 0 || pipe(alive) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child != 0) {
        close(ports[1]);
        close(alive[0]);
        ports_fd = ports[0];
        alive_fd = alive[1];
        return child;
    }
    close(ports[0]);
    close(alive[1]);
    FakeServer server;
    FakeStateCounts counts;
    counts.tasks = kTasksEach;
    for (int i = 0; i < kClients; ++i) {
        FakeClient* client = server.add(0);
        if (client == nullptr) {
            _exit(1);
        }
        serve_fake_state(*client, std::make_shared<FakeState>(make_fake_state(counts)));
        const int port = client->port();
        if (write(ports[1], &port, sizeof port) != sizeof port) {
            _exit(1);
        }
    }
    close(ports[1]);
    char byte;
    while (read(alive[0], &byte, 1) > 0) {
    }
    _exit(0);
}

std::vector<int> ReadPorts(int fd) {
    std::vector<int> ports;
    int port = 0;
    while (ports.size() < kClients && read(fd, &port, sizeof port) == sizeof port) {
        ports.push_back(port);
    }
    return ports;
}

// Runs the event loop for `seconds`.
void RunEventLoop(double seconds) {
    wxGUIEventLoop loop;
    wxTimer stop;
    stop.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    stop.StartOnce(static_cast<int>(seconds * 1000));
    loop.Run();
}

std::size_t ConnectedTasks(const MainFrame& frame) {
    std::size_t tasks = 0;
    for (const auto& [name, snapshot] : frame.snapshots) {
        if (snapshot->connected) {
            tasks += snapshot->tasks.size();
        }
    }
    return tasks;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

// OKs in the settings dialog that change the refresh interval: "5 seconds",
// then back to "Automatic" (10 s for 256 computers). Each restarts every
// poller while they are at work.
void IntervalChange(benchmark::State& state, MainFrame* frame) {
    const int entries[] = {3, 0};
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RunEventLoop(2);
        TwSettingsDlg dialog(frame, gSettings, frame->rule_engine.rules, frame->ColumnPages());
        dialog.interval->SetSelection(entries[round++ % 2]);
        state.ResumeTiming();
        frame->ApplySettings(dialog);
    }
    state.counters["pollers"] = double(frame->pollers.size());
}

}  // namespace

int main(int argc, char** argv) {
    int ports_fd = -1;
    int alive_fd = -1;
    const pid_t child = StartFakeClients(ports_fd, alive_fd);
    if (child < 0) {
        return 1;
    }
    const std::vector<int> ports = ReadPorts(ports_fd);
    if (ports.size() != kClients) {
        std::fprintf(stderr, "the fake clients did not start\n");
        return 1;
    }

    TwTempHome home;
    if (!TwBenchStartWindows(argv)) {
        return 1;
    }
    std::vector<TwComputer> computers;
    for (int i = 0; i < kClients; ++i) {
        TwComputer computer;
        computer.name = wxString::Format("host-%03d", i);
        computer.group = wxString::Format("lab-%d", i / 32);
        computer.host = "127.0.0.1";
        computer.port = ports[i];
        computers.push_back(computer);
    }
    TwSaveComputers(computers);
    auto* frame = new MainFrame;
    frame->Show();

    // Every poller reaches its client within one poll interval (10 s here).
    const auto started = std::chrono::steady_clock::now();
    while (ConnectedTasks(*frame) < std::size_t(kClients) * kTasksEach &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(60)) {
        RunEventLoop(0.2);
    }
    std::printf("%zu tasks from %zu snapshots after %.1f s\n", ConnectedTasks(*frame),
                frame->snapshots.size(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark(
        "Rebuild/TasksPage",
        [frame](benchmark::State& state) {
            frame->notebook->SetSelection(TwPageTasks);
            frame->Rebuild();  // the first one builds every group; measure the steady state
            for (auto _ : state) {
                frame->Rebuild();
            }
            state.counters["tasks"] = double(ConnectedTasks(*frame));
            state.counters["groups"] = double(frame->tasks_view->model->Groups().size());
            state.counters["rows"] = double(frame->tasks_view->model->Rows().size());
        })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    benchmark::RegisterBenchmark("Settings/IntervalChange", IntervalChange, frame)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2)
        ->Repetitions(5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const char* setting = std::getenv("TW_BENCH_CPU_SECONDS");
    const double seconds = setting != nullptr ? std::atof(setting) : 60;
    if (seconds > 0) {
        const double cpu_before = CpuSeconds();
        const auto wall_before = std::chrono::steady_clock::now();
        RunEventLoop(seconds);
        const double cpu = CpuSeconds() - cpu_before;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
        std::printf("program CPU over %.0f s of polling %d clients: %.2f s (%.1f%% of one core)\n",
                    wall, kClients, cpu, 100 * cpu / wall);
    }

    frame->Close(true);
    RunEventLoop(0.2);
    wxEntryCleanup();
    close(alive_fd);
    waitpid(child, nullptr, 0);
    return 0;
}
