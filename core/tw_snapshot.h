// The records in which one client's state travels through the program: a
// poller fills one TwSnapshot per cycle with rows, the GUI thread copies the
// rows into views, the history store, graphs and rules. All are plain values,
// copied freely between threads. Times are seconds since 1970 (UTC) as double,
// durations seconds, sizes bytes.
#pragma once

#include <utility>
#include <vector>

#include <wx/string.h>

#include "core/tw_sharedrows.h"

// Status category of a task: indexes the nine CPU and nine GPU row colours.
enum TwStatusCategory : int {
    TwCategoryUploadDownload = 0,
    TwCategoryReadyToReport = 1,
    TwCategoryRunning = 2,
    TwCategoryHighPriority = 3,
    TwCategoryAbort = 4,
    TwCategoryWaitingToRun = 5,
    TwCategoryReadyToStart = 6,
    TwCategoryError = 7,
    TwCategorySuspended = 8,
    TwCategoryCount = 9,
};

// One task (BOINC result) of one computer; computer + name identify it.
struct TwTaskRow {
    wxString computer;
    wxString project;      // project name, or the project URL when it has none
    wxString application;  // "%.2f %s" of version / 100 and application name
    wxString name;
    wxString status;  // may end in ", Deadline warning" or ", Deadline passed"
    wxString project_url;
    double cpu_pct = 0;  // percent of one CPU; 0 when not running
    double elapsed = 0;
    double cpu_time = 0;
    double time_left = 0;
    double progress_pct = 0;
    double deadline = 0;  // 0 when the client gives none
    double cpus = 0;      // average CPUs of the task's application version
    bool running = false;
    bool error = false;
    bool gpu = false;
    bool non_cpu_intensive = false;
    bool deadline_warning = false;
    double checkpoint_cpu_time = 0;
    double received_time = 0;
    double swap_size = 0;
    double working_set = 0;
    double sched_priority = 0;  // shown as "Debt"
    wxString account;
    int status_category = TwCategoryReadyToStart;
};

// One attached project of one computer; computer + master_url identify it.
struct TwProjectRow {
    wxString computer;
    wxString project;  // project name, or the master URL when it has none
    wxString user_name;
    wxString team_name;
    wxString status;
    wxString master_url;
    wxString host_cpid;
    int hostid = 0;
    double user_credit = 0;
    double user_avg_credit = 0;
    double resource_share = 0;
    double host_credit = 0;
    double host_avg_credit = 0;
    wxString venue;
    int tasks = 0;  // tasks of this project in the same snapshot
    int cpu_tasks = 0;
    int gpu_tasks = 0;
    // The next three are set by the main window on its copies.
    bool low_work_warning = false;
    int tasks_day = 0;
    int tasks_week = 0;
    double time_left = 0;  // sum over the project's tasks
    bool no_new_work = false;
    bool suspended = false;
};

// One file transfer; computer + project_url + file_name identify it.
struct TwTransferRow {
    wxString computer;
    wxString project;
    wxString file_name;
    wxString status;  // texts of uploads begin with "Upload"
    wxString project_url;
    double size = 0;
    double progress_pct = 0;
    double speed = 0;  // bytes per second while active, else 0
};

// One message of a client's event log.
struct TwMessageRow {
    wxString computer;
    wxString project;  // empty for the client's own messages
    wxString body;
    int seqno = 0;
    double time = 0;  // whole seconds
    int priority = 1;
};

// One notice of a client.
struct TwNoticeRow {
    wxString computer;
    wxString project;
    wxString title;
    wxString description;  // as the client sends it, may hold markup
    wxString link;
    double create_time = 0;
    int seqno = 0;
};

// One finished task, stored field for field by the history database.
struct TwHistoryRow {
    wxString computer;
    wxString project;
    wxString application;  // the short name, not the user-friendly one
    wxString name;
    wxString status;  // "Reported: OK" or "Error (%d)"
    double elapsed = 0;
    double cpu_time = 0;
    double completed_at = 0;
    int exit_status = 0;
};

// The credit history of one project on one computer.
struct TwStatSeries {
    wxString computer;
    wxString label;  // project name, or the master URL when it has none
    std::vector<std::pair<double, double>> points;  // (day, user average credit)
};

// One point of the tasks and transfer-rate graphs, taken by the main window.
struct TwTaskSample {
    double time = 0;  // whole seconds
    int running = 0;
    int ready = 0;
    int total = 0;
    double upload = 0;    // bytes per second
    double download = 0;  // bytes per second
};

// The complete result of one poll of one client. A failed connect yields one
// with only computer and error set.
struct TwSnapshot {
    bool connected = false;
    wxString computer;
    wxString error;
    wxString host;
    wxString version;  // "%d.%d.%d"; empty when the version exchange failed
    wxString platform;
    std::vector<TwTaskRow> tasks;
    std::vector<TwProjectRow> projects;
    std::vector<TwTransferRow> transfers;
    TwSharedRows<TwMessageRow> messages;  // kept messages, oldest first
    std::vector<TwHistoryRow> history;    // finished tasks not handed on before
    std::vector<TwNoticeRow> notices;
    std::vector<TwStatSeries> stats;
};
