/*
 * Gives a FakeClient a working set of client commands. `serve_fake_commands` registers handlers
 * that edit a shared FakeState (projects, tasks, transfers, messages) and a FakeControl (run
 * modes, listed projects and managers, accounts, pending jobs). Request fields are found by plain
 * text search and then unescaped. Account lookup, attach and account-manager requests start a
 * FakeJob whose outcome is decided at request time. Polling reports -204 for the configured number
 * of rounds and then the result, and a job's on_done runs only at that first result. The handlers
 * hold the shared_ptrs to state and control.
 */
#include "tests/support/fake_commands.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "rpc/md5_file.h"
#include "rpc/parse.h"
#include "rpc/rpc_request.h"
#include "rpc/util.h"
#include "tests/support/fake_client.h"
#include "tests/support/fake_state.h"

// A non-zero temporary mode overrides the permanent one only while `now` is before `until`. For
// example, with perm 2, temp 3 and until 100, the result is 3 at time 50 and 2 at time 100.
int FakeRunMode::current(double now) const {
    return temp && now < until ? temp : perm;
}

// The seconds the temporary mode still has to run, for example 60 with until 100 and now 40. The
// result is 0 when there is no temporary mode or it has expired.
double FakeRunMode::delay(double now) const {
    return temp && now < until ? until - now : 0;
}

// The catalogue includes a lower-case twin of "Einstein@Home" at a different URL, and one entry
// with no platforms. Both accounts share one email: one is at a listed project's URL and one at a
// listed manager's URL.
FakeControl make_fake_control() {
    FakeControl c;
    c.listed_projects = {
        {"rosetta@home",
         "https://rosetta.example/",
         "Biology",
         "Proteins",
         "Protein folding",
         "University A",
         "https://rosetta.example/logo.png",
         {"x86_64-pc-linux-gnu"}},
        {"Einstein@Home",
         "https://einstein.example/",
         "Physics",
         "Gravitational waves",
         "Pulsar search",
         "Institute B",
         "",
         {"x86_64-pc-linux-gnu", "windows_x86_64"}},
        {"Asteroids@home",
         "https://asteroids.example/",
         "Astronomy",
         "Asteroids",
         "Shapes of asteroids",
         "University C",
         "",
         {"windows_x86_64"}},
        {"einstein@home",
         "https://einstein2.example/",
         "Physics",
         "Test",
         "Lower-case twin",
         "Institute B",
         "",
         {}},
    };
    c.listed_managers = {
        {"Science United", "https://su.example/", "Joins projects for you", ""},
        {"BAM!", "https://bam.example/", "Account manager", ""},
    };
    c.accounts = {
        {"https://rosetta.example/", "ann@example.org", "ann", "annpw", "rosetta-key-ann"},
        {"https://bam.example/", "ann@example.org", "ann", "bampw", "bam-key-ann"},
    };
    return c;
}

namespace {

// "<tag>value</tag>" on a line of its own.
std::string element(const char* tag, const std::string& value, const char* indent = "    ") {
    // Only the value is escaped; tag and indent are used as given.
    return std::string(indent) + "<" + tag + ">" + xml_escaped(value) + "</" + tag + ">\n";
}

std::string element(const char* tag, int value, const char* indent = "    ") {
    return element(tag, std::to_string(value), indent);
}

std::string element(const char* tag, double value, const char* indent = "    ") {
    // std::to_string prints doubles with six decimals, so 1.5 becomes "1.500000".
    return element(tag, std::to_string(value), indent);  // "%f"
}

// The decoded text of "<tag>...</tag>" in a request, or empty.
std::string field(const FakeRequest& request, const char* tag) {
    const std::string open = std::string("<") + tag + ">";
    const size_t start = request.text.find(open);
    if (start == std::string::npos) {
        return "";
    }
    const size_t from = start + open.size();
    const size_t end = request.text.find(std::string("</") + tag + ">", from);
    // When the closing tag is missing the length is 0, so the result is empty rather than the rest
    // of the text.
    std::string text = request.text.substr(from, end == std::string::npos ? 0 : end - from);
    xml_unescape(text);
    return text;
}

// A plain substring test anywhere in the request text, not tied to any element.
bool has(const FakeRequest& request, const char* text) {
    return request.text.find(text) != std::string::npos;
}

FakeReply success() {
    return FakeReply::body("<success/>\n");
}

FakeReply error(const std::string& text) {
    return FakeReply::body("<error>" + xml_escaped(text) + "</error>\n");
}

// Matching is by exact URL. The returned index is what the `project` field of every record refers
// to, and -1 means not attached.
int find_project(const FakeState& s, const std::string& url) {
    for (size_t i = 0; i < s.projects.size(); i++) {
        if (s.projects[i].url == url) {
            return int(i);
        }
    }
    return -1;
}

// ---- Project, task and transfer commands

// The records of a detached project go; later projects' indexes move down.
template <class Record>
void drop_project_records(std::vector<Record>& records, int project) {
    // After the detached project's records go, every higher index moves down by one to match
    // erasing that project. For example, detaching project 1 of 3 removes project 1's records and
    // renumbers project 2's records to 1.
    std::erase_if(records, [project](const Record& r) { return r.project == project; });
    for (Record& r : records) {
        if (r.project > project) {
            r.project--;
        }
    }
}

// Each record list is renumbered while `p` still names the detached project, and the project
// itself is erased last.
void detach(FakeState& s, int p) {
    drop_project_records(s.apps, p);
    drop_project_records(s.app_versions, p);
    drop_project_records(s.workunits, p);
    drop_project_records(s.tasks, p);
    drop_project_records(s.transfers, p);
    drop_project_records(s.old_results, p);
    s.projects.erase(s.projects.begin() + p);
}

// A reset drops the project's work and files but keeps the project.
void reset(FakeState& s, int p) {
    // Apps, app versions and old results stay. Indexes do not shift because the project itself
    // remains.
    std::erase_if(s.tasks, [p](const FakeTask& t) { return t.project == p; });
    std::erase_if(s.workunits, [p](const FakeWorkunit& w) { return w.project == p; });
    std::erase_if(s.transfers, [p](const FakeTransfer& t) { return t.project == p; });
}

// Finds the app through the task's workunit in the same project, and gives empty text when there
// is none.
std::string app_of(const FakeState& s, const FakeTask& t) {
    for (const FakeWorkunit& w : s.workunits) {
        if (w.project == t.project && w.name == t.wu_name) {
            return w.app_name;
        }
    }
    return "";
}

// An update contacts the scheduler, which takes the tasks ready to report.
void update(FakeState& s, int p) {
    // Each task ready to report is copied into old_results with the current time as its completion
    // time. The tasks are removed only after the loop, so the vector is not changed while it is
    // being iterated.
    s.projects[p].sched_rpc_pending = 1;
    for (const FakeTask& t : s.tasks) {
        if (t.project == p && t.ready_to_report) {
            FakeOldResult old;
            old.project = p;
            old.name = t.name;
            old.app_name = app_of(s, t);
            old.exit_status = t.exit_status;
            old.elapsed_time = t.final_elapsed_time;
            old.cpu_time = t.final_cpu_time;
            old.completed_time = dtime();
            old.create_time = t.received_time;
            s.old_results.push_back(old);
        }
    }
    std::erase_if(s.tasks, [p](const FakeTask& t) { return t.project == p && t.ready_to_report; });
}

FakeReply project_command(FakeState& s, const std::string& op, const FakeRequest& request) {
    // An unknown URL is rejected before any op runs. A known URL with an op that none of these
    // names matches still returns success and changes nothing.
    const int p = find_project(s, field(request, "project_url"));
    if (p < 0) {
        return error("no such project");
    }
    FakeProject& project = s.projects[p];
    if (op == "suspend")
        project.suspended = true;
    if (op == "resume")
        project.suspended = false;
    if (op == "nomorework")
        project.no_new_work = true;
    if (op == "allowmorework")
        project.no_new_work = false;
    if (op == "detach_when_done")
        project.detach_when_done = true;
    if (op == "dont_detach_when_done")
        project.detach_when_done = false;
    if (op == "update")
        update(s, p);
    if (op == "reset")
        reset(s, p);
    if (op == "detach")
        detach(s, p);
    return success();
}

FakeReply task_command(FakeState& s, const std::string& op, const FakeRequest& request) {
    const int p = find_project(s, field(request, "project_url"));
    const std::string name = field(request, "name");
    auto t = std::find_if(s.tasks.begin(), s.tasks.end(),
                          [&](const FakeTask& t) { return t.project == p && t.name == name; });
    if (t == s.tasks.end()) {
        return error("no such result");
    }
    if (op == "suspend")
        t->suspended = true;
    if (op == "resume")
        t->suspended = false;
    // An aborted task stays in the list with a changed state and exit status. It is not removed.
    if (op == "abort") {
        t->state = 6;
        t->exit_status = -221;  // aborted by the user
        t->active = false;
        t->active_task_state = 0;
    }
    return success();
}

FakeReply transfer_command(FakeState& s, const std::string& op, const FakeRequest& request) {
    const int p = find_project(s, field(request, "project_url"));
    const std::string name = field(request, "filename");
    auto t = std::find_if(s.transfers.begin(), s.transfers.end(),
                          [&](const FakeTransfer& t) { return t.project == p && t.name == name; });
    if (t == s.transfers.end()) {
        return error("no such file");
    }
    // "retry" makes the transfer due at once and resets its status; any other op removes the
    // transfer.
    if (op == "retry") {
        t->next_request_time = 0;
        t->status = 0;
    } else {
        s.transfers.erase(t);
    }
    return success();
}

// ---- Modes, benchmarks

FakeReply set_mode(FakeRunMode& mode, const FakeRequest& request) {
    // Modes are numbered by position plus one: always 1, auto 2, never 3, restore 4. If a request
    // holds several of these tags, the last one in this list wins.
    static const char* const kNames[] = {"<always/>", "<auto/>", "<never/>", "<restore/>"};
    int value = 0;
    for (int i = 0; i < 4; i++) {
        if (has(request, kNames[i])) {
            value = i + 1;
        }
    }
    if (!value) {
        return error("Missing mode");
    }
    // atof gives 0 for a missing or non-numeric duration, which makes the change permanent.
    const double duration = atof(field(request, "duration").c_str());
    // "restore" only ends the temporary mode and leaves perm alone. A positive duration sets a
    // temporary mode; for example, never for 60 s at time 1000 gives temp 3 until 1060. Anything
    // else sets perm and clears any temporary mode.
    if (value == 4) {
        mode.temp = 0;
    } else if (duration > 0) {
        mode.temp = value;
        mode.until = dtime() + duration;
    } else {
        mode.perm = value;
        mode.temp = 0;
    }
    return success();
}

void add_message(FakeState& s, const std::string& body) {
    FakeMessage m;
    // Sequence numbers start at 1 and go one past the last message's number.
    m.seqno = s.messages.empty() ? 1 : s.messages.back().seqno + 1;
    m.time = int(dtime());
    m.body = body;
    s.messages.push_back(m);
}

// ---- Jobs: a request starts one, its poll reports it.

void start(FakeJob& job, int poll_rounds) {
    // Resetting the whole job keeps an earlier job's result, messages and on_done out of the new
    // one.
    job = FakeJob();
    job.started = true;
    job.polls_left = poll_rounds;
}

// The error number a poll reports: -204 while the job runs, then its
// result (the job's effect happens once, at the first such report).
int poll(FakeJob& job) {
    // Returns -1 for a job never started. For example, with two poll rounds the replies are -204,
    // -204, then `error_num`. Clearing on_done lets later polls repeat the result without
    // repeating its effect.
    if (!job.started) {
        return -1;
    }
    if (job.polls_left > 0) {
        job.polls_left--;
        return -204;
    }
    if (job.on_done) {
        job.on_done();
        job.on_done = nullptr;
    }
    return job.error_num;
}

FakeReply lookup_account(FakeControl& c, const FakeRequest& request) {
    const std::string url = field(request, "url");
    if (url.empty()) {
        return error("Missing URL");
    }
    const std::string email = field(request, "email_addr");
    // The job starts before the checks, so a failed lookup also reports "running" for its rounds.
    // The password is checked by hashing the stored password with the email and comparing that to
    // the request's hash.
    start(c.lookup, c.poll_rounds.lookup);
    auto it = std::find_if(c.accounts.begin(), c.accounts.end(),
                           [&](const FakeAccount& a) { return a.url == url && a.email == email; });
    if (it == c.accounts.end()) {
        c.lookup.error_num = -136;
        c.lookup.error_msg = "No account with that address";
    } else if (get_passwd_hash(it->password, email) != field(request, "passwd_hash")) {
        c.lookup.error_num = -206;
        c.lookup.error_msg = "Wrong password";
    } else {
        c.lookup.authenticator = it->authenticator;
    }
    return success();
}

FakeReply lookup_account_poll(FakeJob& job) {
    const int error_num = poll(job);
    std::string text = "<account_out>\n" + element("error_num", error_num);
    // The message and authenticator are added only once a started job has finished; while it runs,
    // or if it never started, only error_num is sent.
    if (error_num != -204 && job.started) {
        if (!job.error_msg.empty())
            text += element("error_msg", job.error_msg);
        if (!job.authenticator.empty())
            text += element("authenticator", job.authenticator);
    }
    return FakeReply::body(text + "</account_out>\n");
}

std::string listed_name(const FakeControl& c, const std::string& url) {
    for (const FakeListedProject& p : c.listed_projects) {
        if (p.url == url) {
            return p.name;
        }
    }
    // Falls back to the URL itself when no listed project has that URL.
    return url;
}

// A known project takes only its own accounts' keys; an unknown one any key.
const FakeAccount* account_for_key(const FakeControl& c, const std::string& url,
                                   const std::string& key, bool& known_url) {
    // `known_url` is set when any account has this URL, and the result is non-null only when the
    // key equals one of those accounts' authenticators. For an unknown URL the result is null with
    // `known_url` false.
    known_url = false;
    for (const FakeAccount& a : c.accounts) {
        if (a.url == url) {
            known_url = true;
            if (a.authenticator == key) {
                return &a;
            }
        }
    }
    return nullptr;
}

FakeReply project_attach(FakeState& s, FakeControl& c, const FakeRequest& request) {
    const std::string url = field(request, "project_url");
    const std::string key = field(request, "authenticator");
    if (url.empty()) {
        return error("Missing URL");
    }
    if (key.empty()) {
        return error("Missing authenticator");
    }
    // Here the error comes at once and no job is started, unlike the other failures, which are
    // reported through the poll.
    if (find_project(s, url) >= 0) {
        return error("Already attached to project");
    }
    start(c.attach, c.poll_rounds.attach);
    bool known_url;
    const FakeAccount* account = account_for_key(c, url, key, known_url);
    // A wrong key for a known URL fails the job with -155 when it is polled, and no project is
    // added.
    if (known_url && !account) {
        c.attach.error_num = -155;
        c.attach.messages = {"Invalid account key"};
        return success();
    }
    FakeProject project;
    project.url = url;
    project.name = field(request, "project_name");
    if (project.name.empty()) {
        project.name = listed_name(c, url);
    }
    // An attach to an unknown URL goes ahead with an empty user name.
    project.user = account ? account->user_name : "";
    c.attach.messages = {"Attached to " + project.name};
    // The project joins the state when the poll reports the job done.
    c.attach.on_done = [&s, project] {
        if (find_project(s, project.url) < 0) {
            s.projects.push_back(project);
        }
    };
    return success();
}

FakeReply job_reply(const char* tag, FakeJob& job) {
    const int error_num = poll(job);
    std::string text = std::string("<") + tag + ">\n" + element("error_num", error_num);
    // A job's messages are sent only once it has finished.
    if (error_num != -204) {
        for (const std::string& m : job.messages) {
            text += element("message", m);
        }
    }
    return FakeReply::body(text + "</" + tag + ">\n");
}

FakeReply acct_mgr_rpc(FakeControl& c, const FakeRequest& request) {
    start(c.acct_mgr, c.poll_rounds.acct_mgr);
    // A request to use the configuration file always fails, with -108, when the job is polled.
    if (has(request, "<use_config_file/>")) {
        c.acct_mgr.error_num = -108;
        c.acct_mgr.messages = {"No account manager configuration file"};
        return success();
    }
    const std::string url = field(request, "url");
    const std::string name = field(request, "name");
    const std::string password = field(request, "password");
    if (url.empty()) {
        // An empty URL leaves the account manager.
        c.acct_mgr.messages = {"Left " + c.acct_mgr_name};
        c.acct_mgr.on_done = [&c] { c.acct_mgr_name.clear(), c.acct_mgr_url.clear(); };
        return success();
    }
    auto manager = std::find_if(c.listed_managers.begin(), c.listed_managers.end(),
                                [&](const FakeListedManager& m) { return m.url == url; });
    // The name may be the account's user name or its email, and the password is compared as plain
    // text. The manager must also be listed at the same URL.
    auto account = std::find_if(c.accounts.begin(), c.accounts.end(), [&](const FakeAccount& a) {
        return a.url == url && (a.user_name == name || a.email == name) && a.password == password;
    });
    if (manager == c.listed_managers.end() || account == c.accounts.end()) {
        c.acct_mgr.error_num = -206;
        c.acct_mgr.messages = {"Invalid name or password"};
        return success();
    }
    c.acct_mgr.messages = {"Welcome to " + manager->name};
    // The manager is copied into the lambda, so on_done does not rely on the iterator when it runs
    // later.
    c.acct_mgr.on_done = [&c, joined = *manager] {
        c.acct_mgr_name = joined.name;
        c.acct_mgr_url = joined.url;
    };
    return success();
}

std::string acct_mgr_info_text(const FakeControl& c) {
    std::string text = "<acct_mgr_info>\n";
    text += element("acct_mgr_url", c.acct_mgr_url, "   ");
    text += element("acct_mgr_name", c.acct_mgr_name, "   ");
    // Credentials are reported only while a manager is joined, that is, while its URL is not
    // empty.
    if (!c.acct_mgr_url.empty()) {
        text += "   <have_credentials/>\n";
    }
    return text + "</acct_mgr_info>\n";
}

}  // namespace

std::string fake_cc_status_text(const FakeControl& c, double now) {
    // Each mode is resolved at `now`. Mode 3 (never) sets the matching suspend reason to 4 and the
    // network status to 2; otherwise they are 0. The delays come from `delay`, so they are 0 once
    // a temporary mode has expired.
    const int run = c.run.current(now), gpu = c.gpu.current(now), net = c.network.current(now);
    const char* in = "   ";
    return "<cc_status>\n" + element("network_status", net == 3 ? 2 : 0, in) +
           element("ams_password_error", 0, in) +
           element("task_suspend_reason", run == 3 ? 4 : 0, in) + element("task_mode", run, in) +
           element("task_mode_perm", c.run.perm, in) +
           element("task_mode_delay", c.run.delay(now), in) +
           element("gpu_suspend_reason", gpu == 3 ? 4 : 0, in) + element("gpu_mode", gpu, in) +
           element("gpu_mode_perm", c.gpu.perm, in) +
           element("gpu_mode_delay", c.gpu.delay(now), in) +
           element("network_suspend_reason", net == 3 ? 4 : 0, in) +
           element("network_mode", net, in) + element("network_mode_perm", c.network.perm, in) +
           element("network_mode_delay", c.network.delay(now), in) +
           element("disallow_attach", 0, in) + element("simple_gui_only", 0, in) + "</cc_status>\n";
}

// One <projects> element holds every listed project, with its platform names nested, followed by
// every account manager.
std::string fake_all_projects_text(const FakeControl& c) {
    std::string text = "<projects>\n";
    for (const FakeListedProject& p : c.listed_projects) {
        text += "<project>\n" + element("name", p.name) + element("url", p.url) +
                element("general_area", p.general_area) +
                element("specific_area", p.specific_area) + element("description", p.description) +
                element("home", p.home) + element("image", p.image) + "    <platforms>\n";
        for (const std::string& platform : p.platforms) {
            text += element("name", platform, "        ");
        }
        text += "    </platforms>\n</project>\n";
    }
    for (const FakeListedManager& m : c.listed_managers) {
        text += "<account_manager>\n" + element("name", m.name) + element("url", m.url) +
                element("description", m.description) + element("image", m.image) +
                "</account_manager>\n";
    }
    return text + "</projects>\n";
}

void serve_fake_commands(FakeClient& fake, std::shared_ptr<FakeState> state,
                         std::shared_ptr<FakeControl> control) {
    using Command = FakeReply (*)(FakeState&, const std::string&, const FakeRequest&);
    // Registers one handler per op under prefix + op + suffix; for example, "project_" and
    // "update" give "project_update". Each handler keeps its own copy of the op string along with
    // the state pointer.
    auto commands = [&fake, state](const char* prefix, const char* suffix, Command command,
                                   std::initializer_list<const char*> ops) {
        for (const char* op : ops) {
            fake.handle(prefix + std::string(op) + suffix,
                        [state, command, op = std::string(op)](const FakeRequest& r) {
                            return command(*state, op, r);
                        });
        }
    };
    // "suspend" and "resume" are used for both tasks and projects, but under different element
    // names: "suspend_result" and "project_suspend".
    commands("", "_result", task_command, {"suspend", "resume", "abort"});
    commands("project_", "", project_command,
             {"reset", "detach", "update", "suspend", "resume", "allowmorework", "nomorework",
              "detach_when_done", "dont_detach_when_done"});
    commands("", "_file_transfer", transfer_command, {"retry", "abort"});

    // Handlers receive only the control. Those that also need the state capture the shared_ptr
    // themselves.
    auto on = [&fake, control](const char* element, auto handler) {
        fake.handle(element,
                    [control, handler](const FakeRequest& r) { return handler(*control, r); });
    };
    using R = const FakeRequest&;
    on("set_run_mode", [](FakeControl& c, R r) { return set_mode(c.run, r); });
    on("set_gpu_mode", [](FakeControl& c, R r) { return set_mode(c.gpu, r); });
    on("set_network_mode", [](FakeControl& c, R r) { return set_mode(c.network, r); });
    // Uses the current wall-clock time, so temporary modes expire in real time between polls.
    on("get_cc_status",
       [](FakeControl& c, R) { return FakeReply::body(fake_cc_status_text(c, dtime())); });
    on("run_benchmarks", [state](FakeControl& c, R) {
        c.benchmarks_run++;
        add_message(*state, "Running CPU benchmarks\n");
        return success();
    });
    on("quit", [](FakeControl& c, R) {
        c.quit_requested = true;
        return success();
    });
    on("get_all_projects_list",
       [](FakeControl& c, R) { return FakeReply::body(fake_all_projects_text(c)); });
    on("lookup_account", [](FakeControl& c, R r) { return lookup_account(c, r); });
    // Each poll request moves its job on by one round; the poll handlers start nothing themselves.
    on("lookup_account_poll", [](FakeControl& c, R) { return lookup_account_poll(c.lookup); });
    on("project_attach", [state](FakeControl& c, R r) { return project_attach(*state, c, r); });
    on("project_attach_poll",
       [](FakeControl& c, R) { return job_reply("project_attach_reply", c.attach); });
    on("acct_mgr_rpc", [](FakeControl& c, R r) { return acct_mgr_rpc(c, r); });
    on("acct_mgr_rpc_poll",
       [](FakeControl& c, R) { return job_reply("acct_mgr_rpc_reply", c.acct_mgr); });
    on("acct_mgr_info", [](FakeControl& c, R) { return FakeReply::body(acct_mgr_info_text(c)); });
}
