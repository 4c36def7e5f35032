// The state and list operations against the fake client.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "rpc/gui_rpc_client.h"
#include "tests/support/fake_client.h"
#include "tests/support/fake_state.h"

namespace {

// Each test gets a fake client that serves a generated state and asks for password "pw". rpc is
// connected and authorised before the test body runs.
class StateOps : public ::testing::Test {
  protected:
    FakeServer server;
    FakeClient& fake = *server.add();
    // The model is held by shared_ptr because serve_fake_state keeps it too. A change made here
    // therefore shows in the fake's next reply.
    std::shared_ptr<FakeState> state;
    RPC_CLIENT rpc;

    void SetUp() override {
        state = std::make_shared<FakeState>(make_fake_state({.projects = 3,
                                                             .tasks = 3 * kFakeTaskKinds,
                                                             .transfers = 8,
                                                             .old_results = 6,
                                                             .messages = 12,
                                                             .notices = 4,
                                                             .days = 3},
                                                            1.7e9));
        serve_fake_state(fake, state);
        fake.set_password("pw");
        ASSERT_EQ(rpc.init("127.0.0.1", fake.port()), 0);
        ASSERT_EQ(rpc.authorize("pw"), 0);
        // The init and authorize exchanges are cleared, so the request log holds only what the
        // test itself sends.
        fake.clear_requests();
    }

    // back() requires at least one request since the last clear; each caller sends one first.
    std::string last_request() const { return fake.requests().back().text; }
};

// The request texts differ in small ways that must be kept: active_only is 0 or 1, translatable
// appears only when asked for, and the seqno lines are indented by two spaces under get_messages
// and three under get_notices.
TEST_F(StateOps, RequestTexts) {
    CC_STATE cc;
    RESULTS results;
    PROJECTS projects;
    FILE_TRANSFERS transfers;
    std::vector<OLD_RESULT> old;
    MESSAGES messages;
    NOTICES notices;
    struct Case {
        std::function<int()> call;
        const char* text;
    } cases[] = {
        {[&] { return rpc.get_state(cc); }, "<get_state/>\n"},
        {[&] { return rpc.get_results(results, false); },
         "<get_results>\n<active_only>0</active_only>\n</get_results>\n"},
        {[&] { return rpc.get_results(results, true); },
         "<get_results>\n<active_only>1</active_only>\n</get_results>\n"},
        {[&] { return rpc.get_project_status(projects); }, "<get_project_status/>\n"},
        {[&] { return rpc.get_file_transfers(transfers); }, "<get_file_transfers/>\n"},
        {[&] { return rpc.get_old_results(old); }, "<get_old_results/>\n"},
        {[&] { return rpc.get_messages(0, messages, false); },
         "<get_messages>\n  <seqno>0</seqno>\n</get_messages>\n"},
        {[&] { return rpc.get_messages(-5, messages, true); },
         "<get_messages>\n  <seqno>-5</seqno>\n  <translatable/>\n</get_messages>\n"},
        {[&] { return rpc.get_statistics(projects); }, "<get_statistics/>\n"},
        {[&] { return rpc.get_notices(7, notices); },
         "<get_notices>\n   <seqno>7</seqno>\n</get_notices>\n"},
        {[&] { return rpc.get_notices_public(0, notices); },
         "<get_notices_public>\n   <seqno>0</seqno>\n</get_notices_public>\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), 0) << c.text;
        EXPECT_EQ(last_request(), c.text);
    }
}

// The status rows the task list tells apart (first matching row).
int status_row(const RESULT& r) {
    if (r.suspended_via_gui)
        return 1;
    if (r.project_suspended_via_gui)
        return 2;
    switch (r.state) {
        case 0:
            return 3;
        case 1:
            return 4;
        case 2:
            if (r.active_task) {
                if (r.active_task_state == 1)
                    return r.edf_scheduled ? 5 : 6;
                return r.active_task_state == 9 ? 7 : 8;
            }
            return r.scheduler_state == 0 ? 9 : 10;
        case 3:
            return 11;
        case 4:
            return 12;
        case 5:
            return r.ready_to_report ? 13 : 14;
        case 6:
            return 15;
        case 7:
            return 16;
        default:
            return 17;
    }
}

TEST_F(StateOps, GeneratedStateJoinsEveryTask) {
    CC_STATE cc;
    ASSERT_EQ(rpc.get_state(cc), 0);
    EXPECT_EQ(cc.projects.size(), 3u);
    EXPECT_EQ(cc.apps.size(), 6u);
    ASSERT_EQ(cc.results.size(), 3u * kFakeTaskKinds);  // none dropped by the joins
    EXPECT_STREQ(cc.host_info.domain_name, "fakehost");
    EXPECT_EQ(cc.platforms.front(), "x86_64-pc-linux-gnu");

    RESULTS results;
    ASSERT_EQ(rpc.get_results(results), 0);
    ASSERT_EQ(results.results.size(), cc.results.size());
    std::set<int> rows;
    bool gpu = false;
    // Every result must resolve through project, workunit and app. An app version is required only
    // when version_num is non-zero, since version 0 may match none. The set must reach all 17
    // rows, and at least one version must use CUDA.
    for (const RESULT* r : results.results) {
        rows.insert(status_row(*r));
        PROJECT* p = cc.lookup_project(r->project_url);
        ASSERT_NE(p, nullptr);
        WORKUNIT* wu = cc.lookup_wu(p, r->wu_name);
        ASSERT_NE(wu, nullptr);
        APP* app = cc.lookup_app(p, wu->app_name);
        ASSERT_NE(app, nullptr);
        APP_VERSION* v = cc.lookup_app_version(p, app, r->version_num, r->plan_class);
        if (r->version_num) {
            ASSERT_NE(v, nullptr) << r->name;
        }
        gpu |= v && v->cuda_count > 0;
    }
    EXPECT_EQ(rows.size(), 17u);
    EXPECT_TRUE(gpu);

    RESULTS active;
    ASSERT_EQ(rpc.get_results(active, true), 0);
    // The active-only list must be a strict subset, holding only results with an active task.
    EXPECT_LT(active.results.size(), results.results.size());
    for (const RESULT* r : active.results)
        EXPECT_TRUE(r->active_task);
}

TEST_F(StateOps, GeneratedLists) {
    PROJECTS projects;
    ASSERT_EQ(rpc.get_project_status(projects), 0);
    ASSERT_EQ(projects.projects.size(), 3u);
    EXPECT_TRUE(projects.projects[2]->suspended_via_gui);
    EXPECT_EQ(projects.projects[0]->gui_urls.size(), 1u);

    FILE_TRANSFERS transfers;
    ASSERT_EQ(rpc.get_file_transfers(transfers), 0);
    ASSERT_EQ(transfers.file_transfers.size(), 8u);
    EXPECT_TRUE(transfers.file_transfers[0]->transfer_active);
    EXPECT_TRUE(transfers.file_transfers[0]->is_upload);
    EXPECT_EQ(transfers.file_transfers[3]->status, -161);

    std::vector<OLD_RESULT> old;
    ASSERT_EQ(rpc.get_old_results(old), 0);
    EXPECT_EQ(old.size(), 6u);

    MESSAGES messages;
    ASSERT_EQ(rpc.get_messages(0, messages), 0);
    ASSERT_EQ(messages.messages.size(), 12u);
    ASSERT_EQ(rpc.get_messages(10, messages), 0);  // appended: 11 and 12 again
    ASSERT_EQ(messages.messages.size(), 14u);
    // Order is checked only across the first twelve, because entries 12 and 13 repeat seqnos 11
    // and 12 from the second call.
    for (size_t i = 1; i < 12; i++)
        EXPECT_GT(messages.messages[i]->seqno, messages.messages[i - 1]->seqno);
    EXPECT_EQ(messages.messages[12]->seqno, 11);
    EXPECT_EQ(messages.messages[3]->body, "Message 4\nsecond line\n");

    PROJECTS stats;
    ASSERT_EQ(rpc.get_statistics(stats), 0);
    ASSERT_EQ(stats.projects.size(), 3u);
    EXPECT_EQ(stats.projects[1]->statistics.size(), 3u);

    NOTICES notices;
    ASSERT_EQ(rpc.get_notices(0, notices), 0);
    ASSERT_EQ(notices.notices.size(), 4u);
    EXPECT_EQ(notices.notices[0]->seqno, 4);
    // The reply carries the description escaped, and the parsed field holds it back in plain text.
    EXPECT_EQ(notices.notices[0]->description, "News <b>4</b> & more");  // unescaped
}

// Commands act on the model; the next reply shows it.
TEST_F(StateOps, RepliesFollowTheModel) {
    // The model is changed inside fake.locked rather than directly, since the fake reads the same
    // FakeState to build each reply.
    fake.locked([&] {
        state->tasks[0].suspended = true;
        state->projects[0].no_new_work = true;
        state->tasks.pop_back();
    });
    RESULTS results;
    ASSERT_EQ(rpc.get_results(results), 0);
    // pop_back removed one task. The suspended task reads back as suspended_via_gui, and the
    // project's no_new_work as dont_request_more_work.
    EXPECT_EQ(results.results.size(), 3u * kFakeTaskKinds - 1);
    EXPECT_TRUE(results.results[0]->suspended_via_gui);
    PROJECTS projects;
    ASSERT_EQ(rpc.get_project_status(projects), 0);
    EXPECT_TRUE(projects.projects[0]->dont_request_more_work);
}

TEST_F(StateOps, FailuresDoNotReadAsSuccess) {
    // Replies that stop before their closing tags fail with -112, yet the one result parsed before
    // the failure stays in the list.
    fake.expect("<get_state/>\n",
                FakeReply::body("<client_state>\n<project>\n<master_url>u</master_url>\n"
                                "</project>\n"));
    CC_STATE cc;
    EXPECT_EQ(rpc.get_state(cc), -112);

    fake.expect([](const FakeRequest& r) { return r.element == "get_results"; },
                FakeReply::body("<results>\n<result>\n<name>a</name>\n</result>\n"));
    RESULTS results;
    EXPECT_EQ(rpc.get_results(results), -112);
    EXPECT_EQ(results.results.size(), 1u);

    // A reply that stops mid-way and a client that closes the connection.
    fake.expect([](const FakeRequest& r) { return r.element == "get_results"; },
                FakeReply::body(fake_results_text(*state, false)).cut(2000));
    EXPECT_EQ(rpc.get_results(results), -102);
    EXPECT_TRUE(results.results.empty());

    // A client that never authorised gets -155 from get_state and get_results. get_statistics and
    // get_notices still return 0, with an empty list.
    RPC_CLIENT stranger;  // connected, never authorised
    ASSERT_EQ(stranger.init("127.0.0.1", fake.port()), 0);
    EXPECT_EQ(stranger.get_state(cc), -155);
    EXPECT_TRUE(cc.projects.empty());
    EXPECT_EQ(stranger.get_results(results), -155);
    // The list reads that do not judge their reply give an empty list and 0.
    PROJECTS projects;
    EXPECT_EQ(stranger.get_statistics(projects), 0);
    EXPECT_TRUE(projects.projects.empty());
    NOTICES notices;
    EXPECT_EQ(stranger.get_notices(0, notices), 0);
    EXPECT_TRUE(notices.notices.empty());
}

}  // namespace
