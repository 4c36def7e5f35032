// Commands on tasks, projects, transfers and clients as plain decisions:
// which computer each job goes to, what the job asks of the client, and the
// texts that tell how many jobs were queued. The main window posts the jobs
// to its pollers and shows the texts; nothing here touches a window.
//
//   TwCommand command = TwTaskCommand(rows, "suspend");
//   int queued = TwPostJobs(std::move(command.jobs), poller_by_name);
//   TwCommandSummary summary = command.summary(queued);
//
// A job captures only copies (texts as UTF-8 bytes, numbers) and runs on the
// poller's thread; it ignores the client's answer, whose effect shows in
// the next snapshot.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "core/tw_poller.h"
#include "core/tw_snapshot.h"

// The ids of the mode menu items: three submenus of three items each.
constexpr int kTwModeNetworkId = 6031;
constexpr int kTwModeRunId = 6034;
constexpr int kTwModeGpuId = 6037;
constexpr int kTwModeLastId = 6039;

enum class TwModeKind { network, run, gpu };

// A client mode: 1 always, 2 according to preferences, 3 never.
struct TwModeChoice {
    TwModeKind kind = TwModeKind::run;
    int mode = 2;
};

// The choice of a mode menu id; none for an id outside the three submenus.
std::optional<TwModeChoice> TwModeOfId(int id);

// One job for the poller of one computer.
struct TwCommandJob {
    wxString computer;
    TwPoller::Job job;
};

// What a command shows once its jobs are queued.
struct TwCommandSummary {
    wxString status;  // status-bar field 1
    wxString log;     // line on the "Log" page; empty: none
};

struct TwCommand {
    std::vector<TwCommandJob> jobs;
    std::function<TwCommandSummary(int queued)> summary;
};

// The jobs of one operation, shared by the commands and the rules. An
// operation text the client library does not know sends nothing.
TwPoller::Job TwTaskOpJob(const wxString& project_url, const wxString& name, const wxString& op);
TwPoller::Job TwProjectOpJob(const wxString& master_url, const wxString& op);
TwPoller::Job TwTransferOpJob(const wxString& project_url, const wxString& file_name,
                              const wxString& op);
// Duration in seconds; 0 sets the mode until it is changed again.
TwPoller::Job TwModeJob(TwModeKind kind, int mode, double duration);

// Row commands: one job per row, in the rows' order.
TwCommand TwTaskCommand(const std::vector<TwTaskRow>& rows, const wxString& op);
TwCommand TwProjectCommand(const std::vector<TwProjectRow>& rows, const wxString& op);
TwCommand TwTransferCommand(const std::vector<TwTransferRow>& rows, const wxString& op);

// One "update" per (computer name, project URL) pair with tasks ready to report.
TwCommand TwReportAllCommand(const std::set<std::pair<wxString, wxString>>& ready);

// Client commands: one job per computer, in the given order.
TwCommand TwBenchmarksCommand(const std::vector<wxString>& computers);
TwCommand TwReadConfigCommand(const std::vector<wxString>& computers);
TwCommand TwModeCommand(TwModeChoice choice, const std::vector<wxString>& computers);

// Posts each job to the poller of its computer and returns how many were
// posted; a computer without a poller gets none.
int TwPostJobs(std::vector<TwCommandJob> jobs, const std::map<wxString, TwPoller*>& poller_by_name);
