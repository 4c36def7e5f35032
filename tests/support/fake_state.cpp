/*
 * Builds a deterministic fake client state and renders it as the XML reply texts a client sends,
 * then registers handlers that serve those texts. make_fake_state fills a FakeState from counts,
 * spreading tasks, transfers and old results across projects by index modulo the project count and
 * cycling tasks through the TaskKind values. The render functions only read the state, appending
 * one element per line through Writer, and cross-reference projects by the integer index each item
 * holds, so every such index must lie within projects. serve_fake_state shares one FakeState among
 * all handlers, so edits made to it after setup show up in later replies.
 */
#include "tests/support/fake_state.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "rpc/parse.h"
#include "tests/support/fake_client.h"

// ---- Making a state

namespace {

// The format attribute lets the compiler check the variadic arguments against fmt, as it does for
// printf.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Formats into a 1024-byte stack buffer; vsnprintf always terminates it, so a longer result is cut
// to 1023 characters.
std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    char buffer[1024];
    vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

// The task kinds, in the order the tasks of a project cycle through them.
enum TaskKind {
    kNew,
    kDownloading,
    kRunning,
    kRunningHighPriority,
    kRunningGpu,
    kSuspendedByUser,
    kSuspendedByClient,
    kActiveWaiting,
    kReadyToStart,
    kPreempted,
    kComputationError,
    kUploading,
    kReadyToReport,
    kUploaded,
    kAborted,
    kUploadFailed,
    kUnknownState,
};
// Keeps the enum and the header's kind count in step, since make_fake_state takes kinds modulo
// kFakeTaskKinds.
static_assert(kUnknownState + 1 == kFakeTaskKinds);

// Both numbers are used for the app versions and again for the workunits and tasks, so each task's
// version number matches an app version of its project.
const int kCpuVersion = 712;
const int kGpuVersion = 105;

void add_project(FakeState& s, int p, int days) {
    FakeProject project;
    project.url = format("http://project%d.example.com/", p);
    project.name = format("Project %d", p);
    project.user = format("user%d", p);
    // Odd projects have no team; venue "home" goes to p = 1, 4, 7 and so on, and no_new_work to p
    // = 2, 6, 10.
    project.team = p % 2 ? "" : format("Team %d", p);
    project.venue = p % 3 == 1 ? "home" : "";
    project.hostid = 1000 + p;
    project.resource_share = 100 + 10 * p;
    project.user_total_credit = 100000.0 * (p + 1);
    project.user_expavg_credit = 500.0 * (p + 1);
    project.host_total_credit = 20000.0 * (p + 1);
    project.host_expavg_credit = 100.0 * (p + 1);
    project.sched_priority = -0.5 * p;
    project.no_new_work = p % 4 == 2;
    // Only projects with p % 5 == 3 get a backoff that ends 3725 seconds after now; the rest write
    // 0.
    project.min_rpc_time = p % 5 == 3 ? s.now + 3725 : 0;
    // Start of the UTC day holding now, so each statistics entry falls on a whole day.
    double today = std::floor(s.now / 86400) * 86400;
    for (int d = 0; d < days; d++) {
        // Entries run oldest first and the last one, age 0, is today with the current totals. With
        // days = 5 the first entry is dated today - 4 * 86400 and has user_total_credit lowered by
        // 4000.
        double age = days - 1 - d;
        project.days.push_back({today - age * 86400, project.user_total_credit - age * 1000,
                                project.user_expavg_credit - age * 5,
                                project.host_total_credit - age * 200,
                                project.host_expavg_credit - age});
    }
    s.projects.push_back(project);

    // Every project gets the same two app names, one CPU and one GPU; the app versions take 1 CPU,
    // or 0.2 CPUs with one CUDA coprocessor.
    s.apps.push_back({p, "cpu_app", format("CPU App %d", p)});
    s.apps.push_back({p, "gpu_app", format("GPU App %d", p)});
    s.app_versions.push_back({p, "cpu_app", kCpuVersion, "", 1, "", 0});
    s.app_versions.push_back({p, "gpu_app", kGpuVersion, "cuda", 0.2, "CUDA", 1});
}

// Adds one workunit and one task named after it, so every task's wu_name has a matching workunit
// in the same project.
void add_task(FakeState& s, int i, int project, TaskKind kind) {
    bool gpu = kind == kRunningGpu;
    FakeWorkunit wu;
    wu.project = project;
    wu.name = format("wu_%d_%d", project, i);
    wu.app_name = gpu ? "gpu_app" : "cpu_app";
    wu.version_num = gpu ? kGpuVersion : kCpuVersion;
    wu.rsc_fpops_est = 1e13;
    s.workunits.push_back(wu);

    FakeTask t;
    t.project = project;
    t.name = wu.name + "_0";
    t.wu_name = wu.name;
    // New tasks name no version: they are joined through their workunit.
    t.version_num = kind == kNew ? 0 : wu.version_num;
    t.plan_class = gpu ? "cuda" : "";
    if (gpu)
        t.resources = "0.2 CPUs + 1 NVIDIA GPU";
    // Subtracting i keeps received times distinct and gives later tasks earlier times.
    t.received_time = s.now - 86400 - i;
    t.report_deadline = s.now + 7 * 86400;
    t.estimated_cpu_time_remaining = 7200 + i % 100;
    t.state = 2;
    // Started kinds are kRunning through kPreempted except kReadyToStart; they get progress and
    // memory figures, and kPreempted alone takes scheduler_state 1 instead of 2.
    bool started = kind >= kRunning && kind <= kPreempted && kind != kReadyToStart;
    if (started) {
        t.scheduler_state = kind == kPreempted ? 1 : 2;
        t.fraction_done = 0.25 + (i % 50) / 100.0;
        t.elapsed_time = 3600 + i % 100;
        t.current_cpu_time = t.elapsed_time * 0.95;
        t.checkpoint_cpu_time = t.current_cpu_time - 60;
        t.swap_size = 200e6;
        t.working_set_size_smoothed = 150e6;
    }
    // Finished kinds are kComputationError through kUploadFailed; they report final times and no
    // remaining estimate.
    bool finished = kind >= kComputationError && kind <= kUploadFailed;
    if (finished) {
        t.final_elapsed_time = 7200 + i % 100;
        t.final_cpu_time = t.final_elapsed_time * 0.95;
        t.estimated_cpu_time_remaining = 0;
    }
    switch (kind) {
        case kNew:
            t.state = 0;
            break;
        case kDownloading:
            t.state = 1;
            break;
        case kRunning:
        case kRunningGpu:
            t.active = true;
            t.active_task_state = 1;
            break;
        case kRunningHighPriority:
            t.active = true;
            t.active_task_state = 1;
            t.edf_scheduled = true;
            t.report_deadline = s.now + 11 * 3600;  // close enough to warn
            break;
        case kSuspendedByUser:
            t.suspended = true;
            t.active = true;
            t.active_task_state = 9;
            break;
        case kSuspendedByClient:
            t.active = true;
            t.active_task_state = 9;
            break;
        case kActiveWaiting:
            t.active = true;
            t.active_task_state = 0;
            break;
        case kReadyToStart:
            break;
        case kPreempted:
            // This leaves the preempted task's deadline an hour before now.
            t.report_deadline = s.now - 3600;
            break;  // past its deadline
        case kComputationError:
            t.state = 3;
            t.exit_status = -177;
            break;
        case kUploading:
            t.state = 4;
            break;
        case kReadyToReport:
            t.state = 5;
            t.ready_to_report = true;
            break;
        case kUploaded:
            t.state = 5;
            break;
        case kAborted:
            t.state = 6;
            t.exit_status = -221;
            break;
        case kUploadFailed:
            t.state = 7;
            break;
        case kUnknownState:
            t.state = 8;
            break;
    }
    s.tasks.push_back(t);
}

void add_transfer(FakeState& s, int i, int project) {
    FakeTransfer t;
    t.project = project;
    t.name = format("file_%d_%d.dat", project, i);
    // Even indices are uploads, odd ones downloads; sizes cycle from 1 to 7 MB.
    t.is_upload = i % 2 == 0;
    t.nbytes = 1e6 * (1 + i % 7);
    // Indices 0 and 1 modulo 4 are moving and half done, 2 waits to retry ten minutes after now,
    // and 3 carries a nonzero status.
    switch (i % 4) {
        case 0:
        case 1:
            t.active = true;
            t.last_bytes_xferred = t.nbytes / 2;
            t.xfer_speed = 50000;
            break;
        case 2:
            t.next_request_time = int(s.now) + 600;  // retry pending
            t.num_retries = 2;
            break;
        case 3:
            t.status = -161;
            break;
    }
    s.transfers.push_back(t);
}

}  // namespace

FakeState make_fake_state(const FakeStateCounts& counts, double now) {
    FakeState s;
    // A zero now takes the current wall-clock time; a fixed nonzero now makes the whole state,
    // times included, reproducible.
    s.now = now ? now : double(time(nullptr));
    // At least one project is always made, so the modulo n below never divides by zero and every
    // index it gives names a project.
    int n = counts.projects > 0 ? counts.projects : 1;
    for (int p = 0; p < n; p++)
        add_project(s, p, counts.days);
    // The last project is suspended only when another one is left running; its tasks render with
    // project_suspended_via_gui.
    if (n >= 2)
        s.projects.back().suspended = true;
    for (int i = 0; i < counts.tasks; i++) {
        // Tasks go round-robin over projects and each project's share steps through the kinds in
        // enum order. With n = 3, task 7 goes to project 1 with kind 7 / 3 = 2, kRunning; every
        // project holds every kind once tasks reach 17 * n.
        add_task(s, i, i % n, TaskKind(i / n % kFakeTaskKinds));
    }
    for (int i = 0; i < counts.transfers; i++)
        add_transfer(s, i, i % n);
    for (int i = 0; i < counts.old_results; i++) {
        FakeOldResult r;
        r.project = i % n;
        r.name = format("old_%d_0", i);
        r.app_name = "cpu_app";
        // Every fifth old result, i = 4, 9, ..., has a nonzero exit status.
        r.exit_status = i % 5 == 4 ? -197 : 0;
        r.elapsed_time = 5000 + i;
        r.cpu_time = 4800 + i;
        // Completion times are 60 seconds apart and the last one is 60 seconds before now.
        r.completed_time = s.now - 60.0 * (counts.old_results - i);
        r.create_time = r.completed_time - 86400;
        s.old_results.push_back(r);
    }
    for (int i = 1; i <= counts.messages; i++) {
        FakeMessage m;
        // Message seqnos start at 1; every third message has an empty project, the client's own,
        // and every tenth gets priority 2.
        m.project = i % 3 ? s.projects[i % n].name : "";
        m.priority = i % 10 ? 1 : 2;
        m.seqno = i;
        // Messages are 10 seconds apart and the last one is stamped at now.
        m.time = int(s.now) - 10 * (counts.messages - i);
        // Every fourth message spans two lines, as in "Message 4\nsecond line\n"; every body ends
        // in a newline.
        m.body = i % 4 ? format("Message %d\n", i) : format("Message %d\nsecond line\n", i);
        s.messages.push_back(m);
    }
    for (int i = 1; i <= counts.notices; i++) {
        FakeNotice notice;
        notice.seqno = i;
        notice.title = format("Notice %d", i);
        // The description holds markup on purpose; fake_notices_text passes it unescaped inside
        // CDATA.
        notice.description = format("News <b>%d</b> &amp; more", i);
        notice.project_name = i % 2 ? s.projects[i % n].name : "";
        notice.link = format("http://news.example.com/%d", i);
        // Notices are an hour apart with the last created at now, and each arrives a minute after
        // it was created.
        notice.create_time = s.now - 3600.0 * (counts.notices - i);
        notice.arrival_time = notice.create_time + 60;
        s.notices.push_back(notice);
    }
    return s;
}

// ---- Rendering

namespace {

std::string escaped(const std::string& text) {
    // Leaves room for six output characters per input character plus spare; the zero fill lets the
    // resize below cut the string at the first NUL, dropping the unused tail.
    std::string out(text.size() * 6 + 8, '\0');
    xml_escape(text.c_str(), out.data(), int(out.size()));
    out.resize(strlen(out.c_str()));
    return out;
}

// Appends "<tag>value</tag>\n" lines with an indentation.
class Writer {
  public:
    // Holds a reference, so a Writer must not outlive its string; writes through it and direct
    // appends to the same string keep their order.
    explicit Writer(std::string& out) : out_(out) {}
    void line(const char* text) {
        out_ += text;
        out_ += '\n';
    }
    // Only text values are escaped; number writes six decimals through %f, and line writes its
    // text raw with no indentation added.
    void text(const char* tag, const std::string& value) {
        out_ += format("    <%s>", tag);
        out_ += escaped(value);
        out_ += format("</%s>\n", tag);
    }
    void number(const char* tag, double value) {
        out_ += format("    <%s>%f</%s>\n", tag, value, tag);
    }
    void integer(const char* tag, long value) {
        out_ += format("    <%s>%ld</%s>\n", tag, value, tag);
    }
    // Flags are written only when set, as empty elements.
    void flag(const char* tag, bool value) {
        if (value)
            out_ += format("    <%s/>\n", tag);
    }

  private:
    std::string& out_;
};

void write_project(std::string& out, const FakeProject& p) {
    Writer w(out);
    w.line("<project>");
    w.text("master_url", p.url);
    w.text("project_name", p.name);
    w.text("user_name", p.user);
    w.text("team_name", p.team);
    w.text("host_venue", p.venue);
    w.integer("hostid", p.hostid);
    w.number("user_total_credit", p.user_total_credit);
    w.number("user_expavg_credit", p.user_expavg_credit);
    w.number("host_total_credit", p.host_total_credit);
    w.number("host_expavg_credit", p.host_expavg_credit);
    w.number("resource_share", p.resource_share);
    w.number("sched_priority", p.sched_priority);
    w.number("min_rpc_time", p.min_rpc_time);
    w.number("download_backoff", p.download_backoff);
    w.number("upload_backoff", p.upload_backoff);
    w.integer("sched_rpc_pending", p.sched_rpc_pending);
    w.line(
        "    <rsc_backoff_time>\n        <name>CPU</name>\n        <value>0</value>\n"
        "    </rsc_backoff_time>");
    w.line("    <gui_urls>\n        <gui_url>\n            <name>Your account</name>");
    // Written directly because the URL is the escaped master URL with "home.php" appended.
    out += "            <url>" + escaped(p.url) + "home.php</url>\n";
    w.line("        </gui_url>\n    </gui_urls>");
    w.flag("suspended_via_gui", p.suspended);
    w.flag("dont_request_more_work", p.no_new_work);
    w.flag("ended", p.ended);
    w.flag("detach_when_done", p.detach_when_done);
    w.flag("non_cpu_intensive", p.non_cpu_intensive);
    w.flag("scheduler_rpc_in_progress", p.scheduler_rpc_in_progress);
    w.flag("master_url_fetch_pending", p.master_url_fetch_pending);
    w.flag("trickle_up_pending", p.trickle_up_pending);
    w.line("</project>");
}

// t must be an element of s.tasks itself, not a copy: slot, pid and slot path come from its
// position in that vector. The task at index 5 gets slot 5, pid 10005 and slot path .../slots/5.
void write_task(std::string& out, const FakeState& s, const FakeTask& t) {
    Writer w(out);
    w.line("<result>");
    w.text("name", t.name);
    w.text("wu_name", t.wu_name);
    w.text("platform", s.platforms.empty() ? "" : s.platforms[0]);
    w.integer("version_num", t.version_num);
    w.text("plan_class", t.plan_class);
    // t.project must index s.projects; the project's suspension flag is copied into every task of
    // it.
    w.text("project_url", s.projects[t.project].url);
    w.number("final_cpu_time", t.final_cpu_time);
    w.number("final_elapsed_time", t.final_elapsed_time);
    w.integer("exit_status", t.exit_status);
    w.integer("state", t.state);
    w.number("report_deadline", t.report_deadline);
    w.number("received_time", t.received_time);
    w.number("estimated_cpu_time_remaining", t.estimated_cpu_time_remaining);
    w.flag("ready_to_report", t.ready_to_report);
    w.flag("suspended_via_gui", t.suspended);
    w.flag("project_suspended_via_gui", s.projects[t.project].suspended);
    if (t.active) {
        w.line("    <active_task>");
        w.integer("active_task_state", t.active_task_state);
        w.integer("app_version_num", t.version_num);
        w.integer("slot", &t - s.tasks.data());
        w.integer("pid", 10000 + (&t - s.tasks.data()));
        w.integer("scheduler_state", t.scheduler_state);
        w.number("checkpoint_cpu_time", t.checkpoint_cpu_time);
        w.number("fraction_done", t.fraction_done);
        w.number("current_cpu_time", t.current_cpu_time);
        w.number("elapsed_time", t.elapsed_time);
        w.number("swap_size", t.swap_size);
        w.number("working_set_size", t.working_set_size_smoothed);
        // The smoothed size is written for both working-set elements.
        w.number("working_set_size_smoothed", t.working_set_size_smoothed);
        w.number("page_fault_rate", 0);
        w.number("progress_rate", 0.0001);
        w.flag("edf_scheduled", t.edf_scheduled);
        w.text("slot_path", format("/var/lib/boinc-client/slots/%d", int(&t - s.tasks.data())));
        w.line("    </active_task>");
    } else if (t.scheduler_state) {
        w.integer("scheduler_state", t.scheduler_state);
    }
    w.text("resources", t.resources);
    w.line("</result>");
}

// Host and time figures are fixed apart from domain name, CPU id and client start time, which is a
// day before now.
void write_host(std::string& out, const FakeState& s) {
    Writer w(out);
    w.line("<host_info>");
    w.integer("timezone", 0);
    w.text("domain_name", s.domain_name);
    w.text("ip_addr", "127.0.0.1");
    w.text("host_cpid", s.host_cpid);
    w.integer("p_ncpus", 8);
    w.text("p_vendor", "GenuineFake");
    w.text("p_model", "Fake CPU @ 3.00GHz");
    w.number("p_fpops", 4e9);
    w.number("p_iops", 12e9);
    w.number("m_nbytes", 16e9);
    w.number("d_total", 500e9);
    w.number("d_free", 200e9);
    w.text("os_name", "Linux");
    w.text("os_version", "6.1.0");
    w.line("</host_info>");
    w.line("<time_stats>");
    w.number("on_frac", 0.99);
    w.number("connected_frac", 1);
    w.number("cpu_and_network_available_frac", 0.98);
    w.number("active_frac", 0.97);
    w.number("gpu_active_frac", 0.9);
    w.number("client_start_time", s.now - 86400);
    w.number("previous_uptime", 86400);
    w.line("</time_stats>");
}

}  // namespace

std::string fake_state_text(const FakeState& s) {
    std::string out = "<client_state>\n";
    Writer w(out);
    write_host(out, s);
    for (const std::string& platform : s.platforms)
        w.text("platform", platform);
    // Each project's apps, app versions, workunits and tasks are written right after that project,
    // so every item follows the project it belongs to. Each item list is scanned once per project.
    for (size_t p = 0; p < s.projects.size(); p++) {
        write_project(out, s.projects[p]);
        for (const FakeApp& app : s.apps) {
            if (app.project != int(p))
                continue;
            w.line("<app>");
            w.text("name", app.name);
            w.text("user_friendly_name", app.user_friendly_name);
            w.line("</app>");
        }
        for (const FakeAppVersion& v : s.app_versions) {
            if (v.project != int(p))
                continue;
            w.line("<app_version>");
            w.text("app_name", v.app_name);
            w.integer("version_num", v.version_num);
            w.text("platform", s.platforms.empty() ? "" : s.platforms[0]);
            w.number("avg_ncpus", v.avg_ncpus);
            w.text("plan_class", v.plan_class);
            w.number("flops", 4e9);
            if (!v.coproc_type.empty()) {
                w.line("    <coproc>");
                w.text("type", v.coproc_type);
                w.number("count", v.coproc_count);
                w.line("    </coproc>");
            }
            w.line("</app_version>");
        }
        for (const FakeWorkunit& wu : s.workunits) {
            if (wu.project != int(p))
                continue;
            w.line("<workunit>");
            w.text("name", wu.name);
            w.text("app_name", wu.app_name);
            w.integer("version_num", wu.version_num);
            w.number("rsc_fpops_est", wu.rsc_fpops_est);
            w.number("rsc_fpops_bound", wu.rsc_fpops_est * 10);
            w.number("rsc_memory_bound", 500e6);
            w.number("rsc_disk_bound", 1e9);
            w.line("</workunit>");
        }
        for (const FakeTask& t : s.tasks) {
            if (t.project == int(p))
                write_task(out, s, t);
        }
    }
    w.line("<global_preferences>");
    w.integer("run_on_batteries", 0);
    w.integer("run_if_user_active", 1);
    w.number("max_ncpus_pct", 100);
    w.number("cpu_usage_limit", 100);
    w.number("work_buf_min_days", 0.1);
    w.line("</global_preferences>");
    w.line("<executing_as_daemon>1</executing_as_daemon>");
    w.line("<have_cuda>1</have_cuda>");
    w.line("</client_state>");
    return out;
}

// Tasks come in vector order, not grouped by project; active_only keeps just those with an
// active-task block.
std::string fake_results_text(const FakeState& s, bool active_only) {
    std::string out = "<results>\n";
    for (const FakeTask& t : s.tasks) {
        if (!active_only || t.active)
            write_task(out, s, t);
    }
    out += "</results>\n";
    return out;
}

std::string fake_project_status_text(const FakeState& s) {
    std::string out = "<projects>\n";
    for (const FakeProject& p : s.projects)
        write_project(out, p);
    out += "</projects>\n";
    return out;
}

std::string fake_file_transfers_text(const FakeState& s) {
    std::string out = "<file_transfers>\n";
    Writer w(out);
    for (const FakeTransfer& t : s.transfers) {
        const FakeProject& p = s.projects[t.project];
        w.line("<file_transfer>");
        w.text("project_url", p.url);
        w.text("project_name", p.name);
        w.text("name", t.name);
        w.number("nbytes", t.nbytes);
        w.integer("status", t.status);
        w.flag("is_upload", t.is_upload);
        w.line("    <persistent_file_xfer>");
        w.integer("num_retries", t.num_retries);
        // Every transfer reports a first request ten minutes before now; only active transfers add
        // the file_xfer block with speed and bytes moved.
        w.integer("first_request_time", long(s.now) - 600);
        w.integer("next_request_time", t.next_request_time);
        w.number("time_so_far", 30);
        w.number("last_bytes_xferred", t.last_bytes_xferred);
        w.line("    </persistent_file_xfer>");
        if (t.active) {
            w.line("    <file_xfer>");
            w.number("bytes_xferred", t.last_bytes_xferred);
            w.number("file_offset", 0);
            w.number("xfer_speed", t.xfer_speed);
            w.text("url", p.url + "upload/");
            w.line("    </file_xfer>");
        }
        w.line("</file_transfer>");
    }
    out += "</file_transfers>\n";
    return out;
}

std::string fake_old_results_text(const FakeState& s) {
    std::string out = "<old_results>\n";
    Writer w(out);
    for (const FakeOldResult& r : s.old_results) {
        w.line("<old_result>");
        w.text("project_url", s.projects[r.project].url);
        w.text("result_name", r.name);
        w.text("app_name", r.app_name);
        w.integer("exit_status", r.exit_status);
        w.number("elapsed_time", r.elapsed_time);
        w.number("cpu_time", r.cpu_time);
        w.number("completed_time", r.completed_time);
        w.number("create_time", r.create_time);
        w.line("</old_result>");
    }
    out += "</old_results>\n";
    return out;
}

// Only messages with seqno above after_seqno are sent; seqnos start at 1, so 0 returns them all.
std::string fake_messages_text(const FakeState& s, int after_seqno) {
    std::string out = "<msgs>\n";
    Writer w(out);
    for (const FakeMessage& m : s.messages) {
        if (m.seqno <= after_seqno)
            continue;
        w.line("<msg>");
        w.text("project", m.project);
        w.integer("pri", m.priority);
        w.integer("seqno", m.seqno);
        w.line("    <body>");
        // The body is not escaped, and since every generated body ends in a newline, "</body>"
        // starts its own line.
        out += m.body;  // sent as is, one or more lines
        w.line("</body>");
        w.integer("time", m.time);
        w.line("</msg>");
    }
    out += "</msgs>\n";
    return out;
}

std::string fake_statistics_text(const FakeState& s) {
    std::string out = "<statistics>\n";
    Writer w(out);
    for (const FakeProject& p : s.projects) {
        w.line("<project_statistics>");
        w.text("master_url", p.url);
        // Days are written in stored order, oldest first as make_fake_state builds them.
        for (const FakeDay& d : p.days) {
            w.line("    <daily_statistics>");
            w.number("day", d.day);
            w.number("user_total_credit", d.user_total_credit);
            w.number("user_expavg_credit", d.user_expavg_credit);
            w.number("host_total_credit", d.host_total_credit);
            w.number("host_expavg_credit", d.host_expavg_credit);
            w.line("    </daily_statistics>");
        }
        w.line("</project_statistics>");
    }
    out += "</statistics>\n";
    return out;
}

std::string fake_notices_text(const FakeState& s, int after_seqno) {
    std::string out = "<notices>\n";
    Writer w(out);
    for (const FakeNotice& n : s.notices) {
        if (n.seqno <= after_seqno)
            continue;
        w.line("<notice>");
        w.text("title", n.title);
        // The description goes unescaped inside CDATA, so its markup and entities reach the reader
        // as written.
        out += "    <description><![CDATA[\n" + n.description + "\n]]></description>\n";
        w.number("create_time", n.create_time);
        w.number("arrival_time", n.arrival_time);
        w.integer("is_private", 0);
        w.text("project_name", n.project_name);
        w.text("category", n.category);
        w.text("link", n.link);
        w.integer("seqno", n.seqno);
        w.line("</notice>");
    }
    out += "</notices>\n";
    return out;
}

// ---- Serving

namespace {

// The number in "<tag>n</tag>" of a request, or 0.
int request_number(const FakeRequest& request, const char* tag) {
    // Takes the first "<tag>" found; the offset skips the angle brackets and the tag name, and
    // atoi stops at the closing "<". "<seqno>42</seqno>" gives 42, and a missing tag gives 0.
    size_t at = request.text.find(std::string("<") + tag + ">");
    if (at == std::string::npos)
        return 0;
    return atoi(request.text.c_str() + at + strlen(tag) + 2);
}

}  // namespace

void serve_fake_state(FakeClient& fake, std::shared_ptr<FakeState> state) {
    // Each handler keeps its own copy of the shared pointer, so the state lives as long as any
    // handler, and it renders from *state on every request, so later edits to the state appear in
    // the next reply.
    auto serve = [&fake, state](const char* element, auto render) {
        fake.handle(element, [state, render](const FakeRequest& request) {
            return FakeReply::body(render(*state, request));
        });
    };
    serve("get_state", [](const FakeState& s, const FakeRequest&) { return fake_state_text(s); });
    serve("get_results", [](const FakeState& s, const FakeRequest& r) {
        return fake_results_text(s, request_number(r, "active_only") != 0);
    });
    serve("get_project_status",
          [](const FakeState& s, const FakeRequest&) { return fake_project_status_text(s); });
    serve("get_file_transfers",
          [](const FakeState& s, const FakeRequest&) { return fake_file_transfers_text(s); });
    serve("get_old_results",
          [](const FakeState& s, const FakeRequest&) { return fake_old_results_text(s); });
    serve("get_messages", [](const FakeState& s, const FakeRequest& r) {
        return fake_messages_text(s, request_number(r, "seqno"));
    });
    serve("get_statistics",
          [](const FakeState& s, const FakeRequest&) { return fake_statistics_text(s); });
    // One renderer serves both notice requests, so both honour the same seqno filter.
    auto notices = [](const FakeState& s, const FakeRequest& r) {
        return fake_notices_text(s, request_number(r, "seqno"));
    };
    serve("get_notices", notices);
    serve("get_notices_public", notices);
}
