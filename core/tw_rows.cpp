/*
 * Turns the client's records into the display rows of a snapshot: tasks, projects, transfers,
 * finished tasks, messages, notices and credit series, plus the snapshot's host and platform. Each
 * builder copies the fields it needs, converting client strings through setFromClient, and derives
 * status text from the client's flags and state numbers. Task rows also look up the client state
 * for project, application, CPUs and GPU, and record a CPU sample for each running task. Project
 * rows take their task totals from the task rows already built. Times from the client are compared
 * with the current time cut to whole seconds.
 */
#include "core/tw_rows.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "core/tw_text.h"

namespace {

// A task's status text paired with the category it is grouped under.
struct Status {
    const wxStringCharType* text;  // null: "State %d" with the state number
    int category;
};

// Times from a client count in whole seconds.
double wholeSeconds(double now) {
    return std::floor(now);
}

Status readyOrRunningStatus(const RESULT& r) {
    // Without an active task, scheduler_state 0 shows as ready to start and any other value as
    // waiting to run.
    if (!r.active_task)
        return r.scheduler_state == 0 ? Status{wxS("Ready to start"), TwCategoryReadyToStart}
                                      : Status{wxS("Waiting to run"), TwCategoryWaitingToRun};
    // Active task state 1 is running, shown as high priority when edf_scheduled. State 9 is
    // suspended, and any other state is waiting to run.
    if (r.active_task_state == 1)
        return r.edf_scheduled ? Status{wxS("Running High P."), TwCategoryHighPriority}
                               : Status{wxS("Running"), TwCategoryRunning};
    if (r.active_task_state == 9)
        return {wxS("Suspended"), TwCategorySuspended};
    return {wxS("Waiting to run"), TwCategoryWaitingToRun};
}

Status taskStatus(const RESULT& r) {
    // Suspension through the GUI, of the task or its project, is checked before the state, so it
    // overrides every state, errors included.
    if (r.suspended_via_gui)
        return {wxS("Suspended"), TwCategorySuspended};
    if (r.project_suspended_via_gui)
        return {wxS("Project suspended"), TwCategorySuspended};
    switch (r.state) {
        case 0:
            return {wxS("New"), TwCategoryReadyToStart};
        case 1:
            return {wxS("Downloading"), TwCategoryUploadDownload};
        case 2:
            return readyOrRunningStatus(r);
        case 3:
            return {wxS("Computation error"), TwCategoryError};
        case 4:
            return {wxS("Uploading"), TwCategoryUploadDownload};
        case 5:
            return r.ready_to_report ? Status{wxS("Ready to report"), TwCategoryReadyToReport}
                                     : Status{wxS("Uploaded"), TwCategoryUploadDownload};
        case 6:
            return {wxS("Aborted"), TwCategoryAbort};
        case 7:
            return {wxS("Upload failed"), TwCategoryError};
        default:
            // An unknown state gets null text, so TwBuildTaskRow prints its number instead.
            return {nullptr, TwCategoryReadyToStart};
    }
}

// CPU use of a running task: over the last interval when a sample of an
// earlier cycle allows, else over the whole run. Records this cycle's sample.
double cpuPercent(const std::string& name, double elapsed, double cpu_time, bool long_average,
                  TwCpuSamples& samples) {
    // Under one second elapsed, or a NaN, gives 0 and records no sample.
    if (!(elapsed > 1.0))
        return 0;
    // Whole-run figure: 150 s of CPU over 200 s elapsed gives 75.
    double pct = 100 * cpu_time / elapsed;
    auto it = samples.find(name);
    if (it != samples.end()) {
        const auto [e0, c0] = it->second;
        // A CPU time that went back (restart from a checkpoint) keeps the average.
        if (!long_average && elapsed - e0 > 0.5 && cpu_time - c0 >= 0)
            pct = 100 * (cpu_time - c0) / (elapsed - e0);
        // Replaced even when the whole-run figure was used, so the next interval starts from this
        // cycle.
        it->second = {elapsed, cpu_time};
    } else {
        samples.emplace(name, std::pair{elapsed, cpu_time});
    }
    return pct;
}

// Plan classes name the GPU kind; "ati" also matches inside other words.
bool gpuPlanClass(std::string_view plan_class) {
    std::string lower(plan_class);
    // Lowercases ASCII letters by hand, so the match does not depend on the locale.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    for (const char* kind : {"cuda", "nvidia", "ati", "opencl", "intel_gpu"})
        if (lower.find(kind) != std::string::npos)
            return true;
    return false;
}

void addDeadlineWarning(TwTaskRow& row, const TwThreadSettings& settings, double now) {
    // No deadline at or below zero warns; NaN also fails this test.
    if (!settings.warn_deadline || !(row.deadline > 0))
        return;
    const double remaining = row.deadline - wholeSeconds(now);
    // Example: 1 day and 6 hours give a margin of 108000 s. A deadline 100000 s away warns, and
    // one already past reads "Deadline passed".
    const double margin = settings.deadline_days * 86400.0 + settings.deadline_hours * 3600.0;
    if (!(margin > remaining))
        return;
    row.status += remaining > 0 ? wxS(", Deadline warning") : wxS(", Deadline passed");
    row.deadline_warning = true;
}

// Fills a field in place; wxString has no move assignment.
void setFromClient(wxString& field, std::string_view bytes) {
    field.clear();
    TwAppendFromClient(field, bytes);
}

// "%.2f %s" of version / 100 and the name, the number in the "C" locale
// whatever the process's locale.
void setApplication(wxString& field, int version_num, const std::string& name) {
    char number[32];
    // Fixed notation with two decimals, so version_num 712 becomes "7.12".
    const auto end = std::to_chars(number, number + sizeof number, version_num / 100.0,
                                   std::chars_format::fixed, 2);
    const size_t n = end.ptr - number;
    // One wider than the digits, to hold the space. The ASCII digits widen by a plain copy.
    wchar_t wide[std::size(number) + 1];
    std::copy(number, end.ptr, wide);
    wide[n] = L' ';
    field.clear();
    field.reserve(n + 1 + name.size());
    field.append(wide, n + 1);
    TwAppendFromClient(field, name);
}

// Project name, application, CPUs and GPU from the client state's records.
void joinState(TwTaskRow& row, const RESULT& r, const CC_STATE& state) {
    PROJECT* project = state.lookup_project(r.project_url);
    // Falls back to the URL when the project is unknown or has no name.
    setFromClient(row.project, project && !project->project_name.empty() ? project->project_name
                                                                         : r.project_url);
    // An unknown project leaves the rest of the row at its defaults.
    if (!project)
        return;
    row.non_cpu_intensive = project->non_cpu_intensive;
    row.sched_priority = project->sched_priority;
    setFromClient(row.account, project->user_name);

    const WORKUNIT* wu = state.lookup_wu(project, r.wu_name);
    if (!wu)
        return;
    APP* app = state.lookup_app(project, wu->app_name);
    const std::string& app_name =
        app && !app->user_friendly_name.empty() ? app->user_friendly_name : wu->app_name;
    setApplication(row.application, r.version_num, app_name);
    if (!app)
        return;

    const APP_VERSION* version =
        state.lookup_app_version(project, app, r.version_num, r.plan_class);
    if (!version)
        return;
    row.cpus = version->avg_ncpus;
    // Only a version with CUDA or ATI devices marks the GPU here; TwBuildTaskRow adds the
    // plan-class check.
    row.gpu = version->cuda_count > 0 || version->ati_count > 0;
}

// Whole seconds as "%02ld:%02ld:%02ld"; hours are not limited to two digits.
wxString clockText(double seconds) {
    // A bogus far-future time must not overflow the conversion.
    const long s = static_cast<long>(std::min(seconds, 1e15));
    // Example: 3725 s gives "01:02:05", and 360000 s gives "100:00:00".
    return wxString::Format(wxS("%02ld:%02ld:%02ld"), s / 3600, s % 3600 / 60, s % 60);
}

wxString projectStatus(const PROJECT& p, double now) {
    wxString text;
    auto add = [&text](const wxString& part) {
        if (!text.empty())
            text += wxS(", ");
        text += part;
    };
    if (p.suspended_via_gui)
        add(wxS("Suspended"));
    if (p.dont_request_more_work)
        add(wxS("No new tasks"));
    if (p.ended)
        add(wxS("Project ended"));
    if (p.detach_when_done)
        add(wxS("Detach when done"));
    if (p.non_cpu_intensive)
        add(wxS("Non CPU intensive"));
    if (p.scheduler_rpc_in_progress)
        add(wxS("Scheduler request in progress"));
    // "Pending" shows only while no scheduler request is in progress, so the two never appear
    // together.
    if (!p.scheduler_rpc_in_progress && p.sched_rpc_pending != 0)
        add(wxS("Scheduler request pending"));
    if (p.master_url_fetch_pending)
        add(wxS("Master file fetch pending"));
    if (p.trickle_up_pending)
        add(wxS("Trickle up pending"));
    const double whole_now = wholeSeconds(now);
    // Shown with the time left: a min_rpc_time one hour ahead adds "Communication deferred
    // 01:00:00".
    if (p.min_rpc_time > whole_now)
        add(wxS("Communication deferred ") + clockText(p.min_rpc_time - whole_now));
    if (p.download_backoff > 0)
        add(wxS("Download backoff"));
    if (p.upload_backoff > 0)
        add(wxS("Upload backoff"));
    // "Active" only when none of the flags above applies.
    return text.empty() ? wxString(wxS("Active")) : text;
}

const std::string& nameOrUrl(const std::string& name, const std::string& url) {
    return name.empty() ? url : name;
}

}  // namespace

void TwBuildTaskRow(TwTaskRow& row, const RESULT& r, const CC_STATE& state,
                    const wxString& computer, const TwThreadSettings& settings, double now,
                    TwCpuSamples& samples) {
    // Reset first, since the row may be reused. Any field not set below keeps its default.
    row = TwTaskRow();
    row.computer = computer;
    // Must come before the GPU check below, which only runs when the app version did not mark a
    // GPU.
    joinState(row, r, state);
    setFromClient(row.name, r.name);
    setFromClient(row.project_url, r.project_url);
    row.checkpoint_cpu_time = r.checkpoint_cpu_time;
    row.received_time = r.received_time;
    row.swap_size = r.swap_size;
    row.working_set = r.working_set_size_smoothed;
    row.time_left = r.estimated_cpu_time_remaining;
    row.deadline = r.report_deadline;
    // An active task shows live values and records a CPU sample. Otherwise the final values are
    // shown and no sample is taken, so cpu_pct stays at its default.
    if (r.active_task) {
        row.progress_pct = 100 * r.fraction_done;
        row.elapsed = r.elapsed_time;
        row.cpu_time = r.current_cpu_time;
        row.cpu_pct =
            cpuPercent(r.name, row.elapsed, row.cpu_time, settings.cpu_long_average, samples);
    } else {
        // States above 3 show full progress; the others show none.
        row.progress_pct = r.state > 3 ? 100 : 0;
        row.elapsed = r.final_elapsed_time;
        row.cpu_time = r.final_cpu_time;
    }
    if (!row.gpu)
        row.gpu = gpuPlanClass(r.plan_class);

    const Status status = taskStatus(r);
    if (status.text)
        row.status = status.text;
    else
        row.status.Printf(wxS("State %d"), r.state);
    row.status_category = status.category;
    row.running = !r.suspended_via_gui && r.active_task && r.active_task_state == 1;
    // Computation error, aborted and upload failed count as errors.
    row.error = r.state == 3 || r.state == 6 || r.state == 7;
    // Last, because it appends to the status text set just above.
    addDeadlineWarning(row, settings, now);
}

TwTaskRow TwBuildTaskRow(const RESULT& r, const CC_STATE& state, const wxString& computer,
                         const TwThreadSettings& settings, double now, TwCpuSamples& samples) {
    TwTaskRow row;
    TwBuildTaskRow(row, r, state, computer, settings, now, samples);
    return row;
}

std::vector<TwProjectRow> TwBuildProjectRows(const std::vector<PROJECT*>& projects,
                                             const CC_STATE& state,
                                             const std::vector<TwTaskRow>& tasks,
                                             const wxString& computer, double now) {
    struct Totals {
        int tasks = 0;
        int gpu_tasks = 0;
        double time_left = 0;
    };
    // One pass over the tasks keeps the work linear in tasks + projects.
    std::map<wxString, Totals> by_url;
    for (const TwTaskRow& task : tasks) {
        // Keyed by the task's project URL and matched below against each project's master_url. A
        // project without tasks keeps the row defaults for its counts and time left.
        Totals& totals = by_url[task.project_url];
        ++totals.tasks;
        // The bool adds 1 for each GPU task.
        totals.gpu_tasks += task.gpu;
        totals.time_left += task.time_left;
    }

    // Converted once and shared by every row.
    const wxString host_cpid = TwFromClient(state.host_info.host_cpid);
    std::vector<TwProjectRow> rows;
    rows.reserve(projects.size());
    for (const PROJECT* p : projects) {
        TwProjectRow& row = rows.emplace_back();
        row.computer = computer;
        setFromClient(row.project, nameOrUrl(p->project_name, p->master_url));
        setFromClient(row.user_name, p->user_name);
        setFromClient(row.team_name, p->team_name);
        row.status = projectStatus(*p, now);
        setFromClient(row.master_url, p->master_url);
        row.host_cpid = host_cpid;
        row.hostid = p->hostid;
        row.user_credit = p->user_total_credit;
        row.user_avg_credit = p->user_expavg_credit;
        row.resource_share = p->resource_share;
        row.host_credit = p->host_total_credit;
        row.host_avg_credit = p->host_expavg_credit;
        setFromClient(row.venue, p->host_venue);
        row.no_new_work = p->dont_request_more_work;
        row.suspended = p->suspended_via_gui;
        if (auto it = by_url.find(row.master_url); it != by_url.end()) {
            row.tasks = it->second.tasks;
            row.gpu_tasks = it->second.gpu_tasks;
            row.cpu_tasks = row.tasks - row.gpu_tasks;
            row.time_left = it->second.time_left;
        }
    }
    return rows;
}

TwTransferRow TwBuildTransferRow(const FILE_TRANSFER& t, const wxString& computer, double now) {
    TwTransferRow row;
    row.computer = computer;
    setFromClient(row.project, nameOrUrl(t.project_name, t.project_url));
    setFromClient(row.file_name, t.name);
    setFromClient(row.project_url, t.project_url);
    row.size = t.nbytes;
    // Example: 250 of 1000 bytes gives 25. A size of zero gives 0 instead of dividing by it.
    row.progress_pct = t.nbytes > 0 ? 100 * t.last_bytes_xferred / t.nbytes : 0;
    // The first matching case wins: an active transfer, then an error status, then a retry wait,
    // then pending.
    if (t.transfer_active) {
        row.speed = t.xfer_speed;
        row.status = t.is_upload ? wxS("Uploading") : wxS("Downloading");
    } else if (t.status != 0) {
        row.status = wxString::Format(wxS("Error %d"), t.status);
    } else if (wholeSeconds(now) < t.next_request_time) {
        row.status = wxS("Retry pending");
    } else {
        row.status = t.is_upload ? wxS("Upload pending") : wxS("Download pending");
    }
    return row;
}

wxString TwHistoryStatus(int exit_status) {
    // Exit status 0 reads as reported OK; any other value is shown as an error with its number.
    return exit_status == 0 ? wxString(wxS("Reported: OK"))
                            : wxString::Format(wxS("Error (%d)"), exit_status);
}

TwHistoryRow TwBuildHistoryRow(const OLD_RESULT& old, const CC_STATE& state,
                               const wxString& computer) {
    TwHistoryRow row;
    row.computer = computer;
    setFromClient(row.name, old.result_name);
    const PROJECT* project = state.lookup_project(old.project_url);
    setFromClient(row.project, project && !project->project_name.empty() ? project->project_name
                                                                         : old.project_url);
    setFromClient(row.application, old.app_name);
    row.elapsed = old.elapsed_time;
    row.cpu_time = old.cpu_time;
    row.completed_at = old.completed_time;
    row.exit_status = old.exit_status;
    row.status = TwHistoryStatus(old.exit_status);
    return row;
}

void TwBuildMessageRow(TwMessageRow& row, const MESSAGE& m, const wxString& computer) {
    row = TwMessageRow();
    row.computer = computer;
    setFromClient(row.project, m.project);
    std::string_view body = m.body;
    // Trims trailing whitespace. An all-whitespace body gives npos, and npos + 1 wraps to 0,
    // leaving it empty.
    body = body.substr(0, body.find_last_not_of(" \t\n\v\f\r") + 1);
    setFromClient(row.body, body);
    row.seqno = m.seqno;
    row.time = m.timestamp;
    row.priority = m.priority;
}

TwMessageRow TwBuildMessageRow(const MESSAGE& m, const wxString& computer) {
    TwMessageRow row;
    TwBuildMessageRow(row, m, computer);
    return row;
}

TwNoticeRow TwBuildNoticeRow(const NOTICE& n, const wxString& computer) {
    TwNoticeRow row;
    row.computer = computer;
    setFromClient(row.project, n.project_name);
    setFromClient(row.title, n.title);
    setFromClient(row.description, n.description);
    setFromClient(row.link, n.link);
    row.create_time = n.create_time;
    row.seqno = n.seqno;
    return row;
}

std::vector<TwStatSeries> TwBuildStatSeries(const std::vector<PROJECT*>& projects,
                                            const wxString& computer) {
    std::vector<TwStatSeries> series;
    for (const PROJECT* p : projects) {
        // A project without statistics yields no series, so there can be fewer series than
        // projects.
        if (p->statistics.empty())
            continue;
        TwStatSeries& one = series.emplace_back();
        one.computer = computer;
        setFromClient(one.label, nameOrUrl(p->project_name, p->master_url));
        one.points.reserve(p->statistics.size());
        for (const DAILY_STATS& day : p->statistics)
            one.points.emplace_back(day.day, day.user_expavg_credit);
    }
    return series;
}

void TwSetSnapshotHost(TwSnapshot& snapshot, const CC_STATE& state) {
    setFromClient(snapshot.host, state.host_info.domain_name);
    // The first platform the state lists, or empty when it lists none.
    setFromClient(snapshot.platform,
                  state.platforms.empty() ? std::string_view() : state.platforms.front());
}
