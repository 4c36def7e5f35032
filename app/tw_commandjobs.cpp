/*
 * Turns user commands on tasks, projects, transfers and client modes into per-computer jobs for
 * the pollers, plus a summary callback that formats status and log texts. Each builder pairs a
 * computer name with a TwPoller::Job lambda that makes one RPC_CLIENT call. Callers pass the jobs
 * to TwPostJobs first and then call the summary with the count it returned, so the texts report
 * what was actually queued rather than what was asked for.
 */
#include "app/tw_commandjobs.h"

#include <string>

#include "core/tw_text.h"
#include "rpc/file_transfer.h"
#include "rpc/gui_rpc_client.h"
#include "rpc/project.h"
#include "rpc/result.h"

namespace {

// Gives the word used in the mode summary text; the switch covers every enumerator, and the empty
// text after it is reached only for a value outside the enumeration.
const char* KindWord(TwModeKind kind) {
    switch (kind) {
        case TwModeKind::network:
            return "network";
        case TwModeKind::run:
            return "run";
        case TwModeKind::gpu:
            return "GPU";
    }
    return "";
}

const char* ModeWord(int mode) {
    static const char* const kWords[] = {"always", "preferences", "never"};
    // Maps client modes 1..3 to their words (1 "always", 3 "never"); any other number yields the
    // empty text.
    return mode >= 1 && mode <= 3 ? kWords[mode - 1] : "";
}

// One job per computer, all alike.
std::vector<TwCommandJob> JobPerComputer(const std::vector<wxString>& computers,
                                         const TwPoller::Job& job) {
    std::vector<TwCommandJob> jobs;
    jobs.reserve(computers.size());
    for (const wxString& computer : computers)
        jobs.push_back({computer, job});
    return jobs;
}

// The same text in the status bar and on the "Log" page.
TwCommandSummary Both(const wxString& text) {
    return {text, text};
}

}  // namespace

std::optional<TwModeChoice> TwModeOfId(int id) {
    if (id < kTwModeNetworkId || id > kTwModeLastId)
        return std::nullopt;
    const int a = id - kTwModeNetworkId;
    // Each submenu holds three consecutive ids, so the offset divided by 3 picks the kind and the
    // remainder picks the mode. Example: 6035 gives offset 4, kind 1 (run) and mode 4 % 3 + 1 = 2
    // (preferences); 6039 gives offset 8, gpu, mode 3.
    return TwModeChoice{TwModeKind(a / 3), a % 3 + 1};
}

TwPoller::Job TwTaskOpJob(const wxString& project_url, const wxString& name, const wxString& op) {
    // The init-captures hold the converted client strings by value, so the job keeps no reference
    // to the caller's wxStrings when it runs later on the poller's thread.
    return [url = TwToClient(project_url), name = TwToClient(name),
            op = TwToClient(op)](RPC_CLIENT& rpc) {
        // Only the URL and name are filled in; the remaining fields keep their defaults, and the
        // call's return value is not checked.
        RESULT result;
        result.project_url = url;
        result.name = name;
        rpc.result_op(result, op.c_str());
    };
}

TwPoller::Job TwProjectOpJob(const wxString& master_url, const wxString& op) {
    return [url = TwToClient(master_url), op = TwToClient(op)](RPC_CLIENT& rpc) {
        PROJECT project;
        project.master_url = url;
        rpc.project_op(project, op.c_str());
    };
}

TwPoller::Job TwTransferOpJob(const wxString& project_url, const wxString& file_name,
                              const wxString& op) {
    return [url = TwToClient(project_url), name = TwToClient(file_name),
            op = TwToClient(op)](RPC_CLIENT& rpc) {
        FILE_TRANSFER transfer;
        transfer.project_url = url;
        transfer.name = name;
        rpc.file_transfer_op(transfer, op.c_str());
    };
}

TwPoller::Job TwModeJob(TwModeKind kind, int mode, double duration) {
    // Kind, mode and duration are captured by value; the switch picks which of the three client
    // setters receives the same mode and duration.
    return [kind, mode, duration](RPC_CLIENT& rpc) {
        switch (kind) {
            case TwModeKind::network:
                rpc.set_network_mode(mode, duration);
                break;
            case TwModeKind::run:
                rpc.set_run_mode(mode, duration);
                break;
            case TwModeKind::gpu:
                rpc.set_gpu_mode(mode, duration);
                break;
        }
    };
}

TwCommand TwTaskCommand(const std::vector<TwTaskRow>& rows, const wxString& op) {
    TwCommand command;
    for (const TwTaskRow& row : rows)
        command.jobs.push_back({row.computer, TwTaskOpJob(row.project_url, row.name, op)});
    // The summary receives the number actually posted, for example "suspend: 3 task(s)" for the
    // status bar and "task suspend: 3 task(s)" for the log.
    command.summary = [op](int queued) {
        return TwCommandSummary{wxString::Format("%s: %d task(s)", op, queued),
                                wxString::Format("task %s: %d task(s)", op, queued)};
    };
    return command;
}

TwCommand TwProjectCommand(const std::vector<TwProjectRow>& rows, const wxString& op) {
    TwCommand command;
    for (const TwProjectRow& row : rows)
        command.jobs.push_back({row.computer, TwProjectOpJob(row.master_url, op)});
    command.summary = [op](int queued) {
        return TwCommandSummary{wxString::Format("%s: %d project(s)", op, queued),
                                wxString::Format("project %s: %d project(s)", op, queued)};
    };
    return command;
}

TwCommand TwTransferCommand(const std::vector<TwTransferRow>& rows, const wxString& op) {
    TwCommand command;
    for (const TwTransferRow& row : rows)
        command.jobs.push_back({row.computer, TwTransferOpJob(row.project_url, row.file_name, op)});
    command.summary = [op](int queued) {
        return TwCommandSummary{wxString::Format("%s: %d transfer(s)", op, queued),
                                wxString::Format("transfer %s: %d", op, queued)};
    };
    return command;
}

TwCommand TwReportAllCommand(const std::set<std::pair<wxString, wxString>>& ready) {
    TwCommand command;
    // The set is ordered and has no duplicates, so each distinct (computer, URL) pair gets exactly
    // one "update" job, in sorted order.
    for (const auto& [computer, url] : ready)
        command.jobs.push_back({computer, TwProjectOpJob(url, wxS("update"))});
    command.summary = [](int queued) {
        return TwCommandSummary{
            wxString::Format("reporting completed tasks: %d project(s)", queued),
            wxString::Format("report all completed tasks: updating %d project(s)", queued)};
    };
    return command;
}

TwCommand TwBenchmarksCommand(const std::vector<wxString>& computers) {
    // The empty log text in the summary means Run writes only the status bar and adds no line to
    // the "Log" page.
    return {JobPerComputer(computers, [](RPC_CLIENT& rpc) { rpc.run_benchmarks(); }),
            [](int queued) {
                return TwCommandSummary{
                    wxString::Format("benchmarks started on %d computer(s)", queued), {}};
            }};
}

TwCommand TwReadConfigCommand(const std::vector<wxString>& computers) {
    return {JobPerComputer(computers, [](RPC_CLIENT& rpc) { rpc.read_cc_config(); }),
            [](int queued) {
                return TwCommandSummary{
                    wxString::Format("re-read config on %d computer(s)", queued), {}};
            }};
}

TwCommand TwModeCommand(TwModeChoice choice, const std::vector<wxString>& computers) {
    // A duration of 0 makes the chosen mode last until it is changed again; a single job is built
    // and a copy of it is made for each computer.
    return {JobPerComputer(computers, TwModeJob(choice.kind, choice.mode, 0)),
            [choice](int queued) {
                return Both(wxString::Format("%s mode -> %s on %d computer(s)",
                                             KindWord(choice.kind), ModeWord(choice.mode), queued));
            }};
}

// Takes the jobs by value so each one can be moved into its poller. Jobs for names missing from
// the map, or mapped to a null poller, are skipped and not counted. Example: three jobs with one
// unknown computer return 2.
int TwPostJobs(std::vector<TwCommandJob> jobs,
               const std::map<wxString, TwPoller*>& poller_by_name) {
    int queued = 0;
    for (TwCommandJob& job : jobs) {
        const auto found = poller_by_name.find(job.computer);
        if (found == poller_by_name.end() || found->second == nullptr)
            continue;
        found->second->Post(std::move(job.job));
        ++queued;
    }
    return queued;
}
