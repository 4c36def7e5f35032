// A consistent client state for the fake client: projects with their
// applications, versions and workunits, tasks in every state the task
// rows tell apart, file transfers, old results, an event log, daily
// statistics and notices. A plain in-memory model: tests, benchmarks and
// command handlers change its fields, and every reply is rendered from it.
//
//   auto state = std::make_shared<FakeState>(make_fake_state({.projects = 3, .tasks = 40}));
//   serve_fake_state(fake, state);   // handlers for the state and list requests
//
// Replies are laid out one element per line, as a client writes them.
#pragma once

#include <memory>
#include <string>
#include <vector>

class FakeClient;

struct FakeDay {
    double day = 0;  // start of the day
    double user_total_credit = 0, user_expavg_credit = 0;
    double host_total_credit = 0, host_expavg_credit = 0;
};

struct FakeProject {
    std::string url, name, user, team, venue;
    int hostid = 0;
    double resource_share = 100;
    double user_total_credit = 0, user_expavg_credit = 0;
    double host_total_credit = 0, host_expavg_credit = 0;
    double sched_priority = 0;
    bool suspended = false;    // its tasks read as suspended with it
    bool no_new_work = false;  // dont_request_more_work
    bool ended = false, detach_when_done = false, non_cpu_intensive = false;
    bool scheduler_rpc_in_progress = false, master_url_fetch_pending = false;
    bool trickle_up_pending = false;
    int sched_rpc_pending = 0;
    double min_rpc_time = 0, download_backoff = 0, upload_backoff = 0;
    std::vector<FakeDay> days;
};

struct FakeApp {
    int project = 0;  // index into FakeState::projects
    std::string name, user_friendly_name;
};

struct FakeAppVersion {
    int project = 0;
    std::string app_name;
    int version_num = 0;
    std::string plan_class;
    double avg_ncpus = 1;
    std::string coproc_type;  // "CUDA", "ATI" or empty
    double coproc_count = 0;
};

struct FakeWorkunit {
    int project = 0;
    std::string name, app_name;
    int version_num = 0;
    double rsc_fpops_est = 0;
};

struct FakeTask {
    int project = 0;
    std::string name, wu_name;
    int version_num = 0;  // 0: the client names no version (the workunit's counts)
    std::string plan_class;
    int state = 2;  // 0 new ... 7 upload failed
    int scheduler_state = 0;
    bool active = false;  // has an active-task block
    int active_task_state = 0;
    bool edf_scheduled = false;
    bool suspended = false;  // suspended_via_gui
    bool ready_to_report = false;
    int exit_status = 0;
    double report_deadline = 0, received_time = 0;
    double fraction_done = 0, elapsed_time = 0, current_cpu_time = 0, checkpoint_cpu_time = 0;
    double final_cpu_time = 0, final_elapsed_time = 0;
    double estimated_cpu_time_remaining = 0, swap_size = 0, working_set_size_smoothed = 0;
    std::string resources = "1 CPU";
};

struct FakeTransfer {
    int project = 0;
    std::string name;
    double nbytes = 0, last_bytes_xferred = 0, xfer_speed = 0;
    bool is_upload = false;
    bool active = false;  // bytes moving: a "<file_xfer>" block
    int status = 0;
    int next_request_time = 0;
    int num_retries = 0;
};

struct FakeOldResult {
    int project = 0;
    std::string name, app_name;
    int exit_status = 0;
    double elapsed_time = 0, cpu_time = 0, completed_time = 0, create_time = 0;
};

struct FakeMessage {
    std::string project;  // empty for the client's own messages
    int priority = 1;
    int seqno = 0;
    int time = 0;
    std::string body;  // one or more lines
};

struct FakeNotice {
    int seqno = 0;
    std::string title, description, project_name, link, category = "client";
    double create_time = 0, arrival_time = 0;
};

struct FakeState {
    std::vector<FakeProject> projects;
    std::vector<FakeApp> apps;
    std::vector<FakeAppVersion> app_versions;
    std::vector<FakeWorkunit> workunits;
    std::vector<FakeTask> tasks;
    std::vector<FakeTransfer> transfers;
    std::vector<FakeOldResult> old_results;
    std::vector<FakeMessage> messages;  // seqno increasing
    std::vector<FakeNotice> notices;    // seqno increasing, oldest first
    std::vector<std::string> platforms = {"x86_64-pc-linux-gnu", "i686-pc-linux-gnu"};
    std::string domain_name = "fakehost";
    std::string host_cpid = "0123456789abcdef0123456789abcdef";
    double now = 0;  // the time the state was made; deadlines are relative to it
};

struct FakeStateCounts {
    int projects = 3;
    int tasks = 40;
    int transfers = 6;
    int old_results = 10;
    int messages = 50;
    int notices = 5;
    int days = 5;  // statistics entries per project
};

// The number of task kinds make_fake_state cycles through; any tasks
// count of at least this many holds every kind in every project's share.
constexpr int kFakeTaskKinds = 17;

// A deterministic state with the given counts. Two applications per
// project, one of them with a CUDA version; tasks cycle through the
// kinds: new, downloading, running (also high priority and GPU),
// suspended by the user or the client, waiting, ready to start,
// computation error, uploading, uploaded, ready to report (one past its
// deadline), aborted, upload failed and an unknown state number. With two
// projects or more the last one is suspended. now 0 means the current time.
FakeState make_fake_state(const FakeStateCounts& counts, double now = 0);

// The reply texts, without the reply envelope.
std::string fake_state_text(const FakeState& state);
std::string fake_results_text(const FakeState& state, bool active_only);
std::string fake_project_status_text(const FakeState& state);
std::string fake_file_transfers_text(const FakeState& state);
std::string fake_old_results_text(const FakeState& state);
std::string fake_messages_text(const FakeState& state, int after_seqno);
std::string fake_statistics_text(const FakeState& state);
std::string fake_notices_text(const FakeState& state, int after_seqno);

// Answers get_state, get_results, get_project_status, get_file_transfers,
// get_old_results, get_messages, get_statistics, get_notices and
// get_notices_public from state. Handlers read it on the serving thread
// under the fake's lock: change it from elsewhere inside fake.locked().
void serve_fake_state(FakeClient& fake, std::shared_ptr<FakeState> state);
