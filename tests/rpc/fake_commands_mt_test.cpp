// One round trip per command group through the fake client: the command,
// then the next read shows the changed state.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "rpc/account.h"
#include "rpc/cc_state.h"
#include "rpc/cc_status.h"
#include "rpc/file_transfer.h"
#include "rpc/gui_rpc_client.h"
#include "rpc/message.h"
#include "rpc/old_result.h"
#include "rpc/project.h"
#include "rpc/project_list.h"
#include "rpc/result.h"
#include "tests/support/fake_client.h"
#include "tests/support/fake_commands.h"
#include "tests/support/fake_state.h"

namespace {

// Each test gets a fresh server with one fake serving a generated state of 3 projects and 3 *
// kFakeTaskKinds tasks, plus command handlers that change it. Members initialise in declaration
// order, so server exists before fake is taken from server.add(), and state and control exist
// before SetUp hands them over.
class FakeCommandsTest : public ::testing::Test {
  protected:
    FakeServer server;
    FakeClient& fake = *server.add();
    std::shared_ptr<FakeState> state =
        std::make_shared<FakeState>(make_fake_state({.projects = 3, .tasks = 3 * kFakeTaskKinds}));
    std::shared_ptr<FakeControl> control = std::make_shared<FakeControl>(make_fake_control());
    RPC_CLIENT rpc;

    // Handlers and password are set before rpc.init connects, so every test starts with a
    // connected, authorised client.
    void SetUp() override {
        serve_fake_state(fake, state);
        serve_fake_commands(fake, state, control);
        fake.set_password("pw");
        ASSERT_EQ(rpc.init("127.0.0.1", fake.port()), 0);
        ASSERT_EQ(rpc.authorize("pw"), 0);
    }

    std::string url(int project) {
        // Reads through fake.locked because the command handlers change this same shared state.
        return fake.locked([&] { return state->projects[project].url; });
    }

    const RESULT* find_task(const RESULTS& results, const std::string& name) {
        // Returns null when no task has that name; the update check relies on this to see a task
        // leave the list.
        for (const RESULT* r : results.results) {
            if (r->name == name)
                return r;
        }
        return nullptr;
    }

    const PROJECT* find_project(const PROJECTS& projects, const std::string& master_url) {
        for (const PROJECT* p : projects.projects) {
            if (p->master_url == master_url)
                return p;
        }
        return nullptr;
    }

    // Polls as the attach and account-manager jobs do, while the job runs.
    template <class Reply, class Poll>
    int poll_until_done(Reply& reply, Poll poll_op, int& rounds) {
        rounds = 0;
        for (;;) {
            const int retval = poll_op(reply);
            if (retval || reply.error_num != -204)
                return retval;
            rounds++;
        }
    }
};

TEST_F(FakeCommandsTest, TaskCommands) {
    RESULTS results;
    ASSERT_EQ(rpc.get_results(results, false), 0);
    const RESULT* running = nullptr;
    for (const RESULT* r : results.results) {
        // Takes the first task with active_task_state 1 that is not already suspended via the GUI,
        // so the suspend below visibly flips the flag.
        if (r->active_task_state == 1 && !r->suspended_via_gui) {
            running = r;
            break;
        }
    }
    ASSERT_NE(running, nullptr);
    // Only project URL and name are filled in, and that is enough for the fake to find the task.
    RESULT target;
    target.project_url = running->project_url;
    target.name = running->name;

    EXPECT_EQ(rpc.result_op(target, "suspend"), 0);
    ASSERT_EQ(rpc.get_results(results, false), 0);
    EXPECT_TRUE(find_task(results, target.name)->suspended_via_gui);

    EXPECT_EQ(rpc.result_op(target, "resume"), 0);
    ASSERT_EQ(rpc.get_results(results, false), 0);
    EXPECT_FALSE(find_task(results, target.name)->suspended_via_gui);

    EXPECT_EQ(rpc.result_op(target, "abort"), 0);
    ASSERT_EQ(rpc.get_results(results, false), 0);
    // Abort keeps the task listed, now with state 6 and no active task.
    EXPECT_EQ(find_task(results, target.name)->state, 6);
    EXPECT_FALSE(find_task(results, target.name)->active_task);
}

TEST_F(FakeCommandsTest, ProjectCommands) {
    const std::string first = url(0);
    PROJECT p;
    p.master_url = first;
    PROJECTS projects;

    // Both ops run before one status read, so the read checks the two flags together.
    ASSERT_EQ(rpc.project_op(p, "suspend"), 0);
    ASSERT_EQ(rpc.project_op(p, "nomorework"), 0);
    ASSERT_EQ(rpc.get_project_status(projects), 0);
    EXPECT_TRUE(find_project(projects, first)->suspended_via_gui);
    EXPECT_TRUE(find_project(projects, first)->dont_request_more_work);

    ASSERT_EQ(rpc.project_op(p, "resume"), 0);
    ASSERT_EQ(rpc.project_op(p, "allowmorework"), 0);
    ASSERT_EQ(rpc.get_project_status(projects), 0);
    EXPECT_FALSE(find_project(projects, first)->suspended_via_gui);
    EXPECT_FALSE(find_project(projects, first)->dont_request_more_work);

    // An update reports the tasks ready to report: they leave the task list
    // and show among the old results.
    RESULTS results;
    ASSERT_EQ(rpc.get_results(results, false), 0);
    std::vector<std::string> ready;
    for (const RESULT* r : results.results) {
        // Names are collected before the update, because afterwards these tasks are gone from the
        // task list.
        if (r->project_url == first && r->ready_to_report)
            ready.push_back(r->name);
    }
    ASSERT_FALSE(ready.empty());
    ASSERT_EQ(rpc.project_op(p, "update"), 0);
    ASSERT_EQ(rpc.get_results(results, false), 0);
    std::vector<OLD_RESULT> old;
    ASSERT_EQ(rpc.get_old_results(old), 0);
    for (const std::string& name : ready) {
        EXPECT_EQ(find_task(results, name), nullptr);
        // Each reported task is matched among the old results by result_name.
        EXPECT_TRUE(std::any_of(old.begin(), old.end(),
                                [&](const OLD_RESULT& o) { return name == o.result_name; }));
    }

    ASSERT_EQ(rpc.project_op(p, "reset"), 0);
    ASSERT_EQ(rpc.get_results(results, false), 0);
    // Reset leaves no task of the first project, ready or not.
    EXPECT_FALSE(std::any_of(results.results.begin(), results.results.end(),
                             [&](const RESULT* r) { return r->project_url == first; }));

    // A detach drops the project and its records; the others still join.
    CC_STATE before;
    ASSERT_EQ(rpc.get_state(before), 0);
    size_t other_tasks = 0;
    // Uses the project pointer get_state links to each result; the bool adds 1 per task of another
    // project.
    for (const RESULT* r : before.results)
        other_tasks += r->project->master_url != first;
    ASSERT_EQ(rpc.project_op(p, "detach"), 0);
    CC_STATE after;
    ASSERT_EQ(rpc.get_state(after), 0);
    EXPECT_EQ(after.lookup_project(first), nullptr);
    // Three projects minus the detached one leave 2, and the task count falls to exactly the other
    // projects' tasks.
    EXPECT_EQ(after.projects.size(), 2u);
    EXPECT_EQ(after.results.size(), other_tasks);

    PROJECT gone;
    gone.master_url = "https://nowhere.example/";
    EXPECT_EQ(rpc.project_op(gone, "update"), -1);  // the client's error, judged
}

TEST_F(FakeCommandsTest, TransferCommands) {
    FILE_TRANSFERS transfers;
    ASSERT_EQ(rpc.get_file_transfers(transfers), 0);
    const FILE_TRANSFER* waiting = nullptr;
    for (const FILE_TRANSFER* t : transfers.file_transfers) {
        // Keeps the last transfer with a positive next_request_time, so retry has a wait to clear.
        if (t->next_request_time > 0)
            waiting = t;
    }
    ASSERT_NE(waiting, nullptr);
    FILE_TRANSFER target;
    target.project_url = waiting->project_url;
    target.name = waiting->name;
    const size_t count = transfers.file_transfers.size();

    EXPECT_EQ(rpc.file_transfer_op(target, "retry"), 0);
    ASSERT_EQ(rpc.get_file_transfers(transfers), 0);
    // Scans transfers afresh on each call, so it sees the list as last reloaded.
    auto find = [&]() -> const FILE_TRANSFER* {
        for (const FILE_TRANSFER* t : transfers.file_transfers) {
            if (t->name == target.name)
                return t;
        }
        return nullptr;
    };
    ASSERT_NE(find(), nullptr);
    EXPECT_EQ(find()->next_request_time, 0);

    EXPECT_EQ(rpc.file_transfer_op(target, "abort"), 0);
    ASSERT_EQ(rpc.get_file_transfers(transfers), 0);
    EXPECT_EQ(find(), nullptr);
    // The count taken before the ops confirms that abort removed exactly one transfer.
    EXPECT_EQ(transfers.file_transfers.size(), count - 1);
}

TEST_F(FakeCommandsTest, ModesWithDurations) {
    CC_STATUS status;
    ASSERT_EQ(rpc.get_cc_status(status), 0);
    EXPECT_EQ(status.task_mode, 2);

    // Run mode 3 for 3600 seconds is temporary: the permanent mode stays 2 and the delay counts
    // down. A value in (3590, 3600] allows for seconds passed between the calls.
    ASSERT_EQ(rpc.set_run_mode(3, 3600), 0);  // snooze for an hour
    // With zero duration the mode is also the permanent one, so gpu and network modes equal their
    // _perm values and gpu_mode_delay is 0.
    ASSERT_EQ(rpc.set_gpu_mode(1, 0), 0);
    ASSERT_EQ(rpc.set_network_mode(3, 0), 0);
    ASSERT_EQ(rpc.get_cc_status(status), 0);
    EXPECT_EQ(status.task_mode, 3);
    EXPECT_EQ(status.task_mode_perm, 2);
    EXPECT_GT(status.task_mode_delay, 3590);
    EXPECT_LE(status.task_mode_delay, 3600);
    EXPECT_EQ(status.task_suspend_reason, 4);
    EXPECT_EQ(status.gpu_mode, 1);
    EXPECT_EQ(status.gpu_mode_perm, 1);
    EXPECT_EQ(status.gpu_mode_delay, 0);
    EXPECT_EQ(status.network_mode, 3);
    EXPECT_EQ(status.network_mode_perm, 3);

    // Mode 4 with no duration brings task_mode back to its permanent value 2 and clears the delay.
    ASSERT_EQ(rpc.set_run_mode(4, 0), 0);  // restore
    ASSERT_EQ(rpc.get_cc_status(status), 0);
    EXPECT_EQ(status.task_mode, 2);
    EXPECT_EQ(status.task_mode_delay, 0);
}

TEST_F(FakeCommandsTest, BenchmarksAndQuit) {
    MESSAGES messages;
    ASSERT_EQ(rpc.get_messages(0, messages, false), 0);
    // Takes the newest seqno, so the next get_messages returns only later messages, and the
    // benchmark run must have added exactly one.
    const int last = messages.messages.back()->seqno;
    ASSERT_EQ(rpc.run_benchmarks(), 0);
    MESSAGES fresh;
    ASSERT_EQ(rpc.get_messages(last, fresh, false), 0);
    ASSERT_EQ(fresh.messages.size(), 1u);
    EXPECT_NE(fresh.messages[0]->body.find("Running CPU benchmarks"), std::string::npos);

    ASSERT_EQ(rpc.quit(), 0);
    // quit only sets a flag in the shared control, read under the fake's lock.
    EXPECT_TRUE(fake.locked([&] { return control->quit_requested; }));
}

TEST_F(FakeCommandsTest, AllProjectsListIsSortedByBytes) {
    ALL_PROJECTS_LIST list;
    ASSERT_EQ(rpc.get_all_projects_list(list), 0);
    std::vector<std::string> names;
    for (const PROJECT_LIST_ENTRY* e : list.projects)
        names.push_back(e->name);
    // Byte order puts upper case first: "Asteroids@home" and "Einstein@Home" precede
    // "einstein@home", and "rosetta@home" is last.
    EXPECT_EQ(names, (std::vector<std::string>{"Asteroids@home", "Einstein@Home", "einstein@home",
                                               "rosetta@home"}));
    EXPECT_EQ(list.projects[1]->platforms,
              (std::vector<std::string>{"x86_64-pc-linux-gnu", "windows_x86_64"}));
    ASSERT_EQ(list.account_managers.size(), 2u);
    EXPECT_EQ(list.account_managers[0]->name, "BAM!");
}

TEST_F(FakeCommandsTest, AccountLookupPollsUntilTheResult) {
    // Makes the lookup job take three in-progress polls before its result.
    fake.locked([&] { return control->poll_rounds.lookup = 3; });
    ACCOUNT_IN in;
    in.url = "https://rosetta.example/";
    // The address is given in mixed case and still yields the account's key below.
    in.email_addr = "Ann@Example.ORG";
    in.passwd = "annpw";
    ASSERT_EQ(rpc.lookup_account(in), 0);
    ACCOUNT_OUT out;
    int rounds;
    ASSERT_EQ(poll_until_done(
                  out, [&](ACCOUNT_OUT& o) { return rpc.lookup_account_poll(o); }, rounds),
              0);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(out.error_num, 0);
    EXPECT_EQ(out.authenticator, "rosetta-key-ann");

    in.passwd = "wrong";
    // A wrong password still starts the job with 0. The failure arrives only through polling, as
    // -206 with an empty authenticator.
    ASSERT_EQ(rpc.lookup_account(in), 0);
    ASSERT_EQ(poll_until_done(
                  out, [&](ACCOUNT_OUT& o) { return rpc.lookup_account_poll(o); }, rounds),
              0);
    EXPECT_EQ(out.error_num, -206);
    EXPECT_EQ(out.authenticator, "");
}

TEST_F(FakeCommandsTest, AttachAddsTheProjectWhenTheJobIsDone) {
    const std::string rosetta = "https://rosetta.example/";
    ASSERT_EQ(rpc.project_attach(rosetta.c_str(), "rosetta-key-ann", ""), 0);
    PROJECTS projects;
    ASSERT_EQ(rpc.get_project_status(projects), 0);
    // project_attach returns 0 at once, and the project appears only once the job is polled to
    // completion.
    EXPECT_EQ(find_project(projects, rosetta), nullptr);  // still running

    PROJECT_ATTACH_REPLY reply;
    int rounds;
    ASSERT_EQ(
        poll_until_done(
            reply, [&](PROJECT_ATTACH_REPLY& r) { return rpc.project_attach_poll(r); }, rounds),
        0);
    // With control as make_fake_control built it, the attach job takes 2 in-progress polls.
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(reply.error_num, 0);
    EXPECT_EQ(reply.messages, std::vector<std::string>{"Attached to rosetta@home"});
    ASSERT_EQ(rpc.get_project_status(projects), 0);
    ASSERT_NE(find_project(projects, rosetta), nullptr);
    EXPECT_EQ(find_project(projects, rosetta)->project_name, "rosetta@home");

    // Attaching the same URL again is rejected at once with -130, and an attach with an empty
    // authenticator with -155.
    EXPECT_EQ(rpc.project_attach(rosetta.c_str(), "rosetta-key-ann", ""), -130);
    EXPECT_EQ(rpc.project_attach("https://einstein.example/", "", ""), -155);
}

TEST_F(FakeCommandsTest, AccountManagerJoinShowsInItsInfo) {
    ASSERT_EQ(rpc.acct_mgr_rpc("https://bam.example/", "ann", "bampw", false), 0);
    ACCT_MGR_RPC_REPLY reply;
    int rounds;
    ASSERT_EQ(poll_until_done(
                  reply, [&](ACCT_MGR_RPC_REPLY& r) { return rpc.acct_mgr_rpc_poll(r); }, rounds),
              0);
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(reply.error_num, 0);
    EXPECT_EQ(reply.messages, std::vector<std::string>{"Welcome to BAM!"});
    ACCT_MGR_INFO info;
    ASSERT_EQ(rpc.acct_mgr_info(info), 0);
    EXPECT_EQ(info.acct_mgr_name, "BAM!");
    EXPECT_EQ(info.acct_mgr_url, "https://bam.example/");
    EXPECT_TRUE(info.have_credentials);

    // A join with another URL fails through polling with -206, and the info still names the first
    // manager.
    ASSERT_EQ(rpc.acct_mgr_rpc("https://su.example/", "ann", "bampw", false), 0);
    ASSERT_EQ(poll_until_done(
                  reply, [&](ACCT_MGR_RPC_REPLY& r) { return rpc.acct_mgr_rpc_poll(r); }, rounds),
              0);
    EXPECT_EQ(reply.error_num, -206);
    ACCT_MGR_INFO unchanged;
    ASSERT_EQ(rpc.acct_mgr_info(unchanged), 0);
    EXPECT_EQ(unchanged.acct_mgr_name, "BAM!");
}

}  // namespace
