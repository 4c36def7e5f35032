// Rules through the main window against fake clients: a pass over the live
// snapshots, and what each event asks of the clients.
#include "rules/tw_rulestore.h"
#include "tests/app/fake_frame_fixture.h"

namespace {

class RuleRunFrameTest : public FakeFrameTest {
  protected:
    // Computers a and b served by fakes, off disabled; returns once a and b
    // have shown their tasks.
    void OpenOnFakes() {
        fakes.Add("a");
        fakes.Add("b");
        gSettings.poll_interval_ms = 200;
        // off is disabled, so it gets no poller, and ever_connected later lists only a and b.
        Open({Fake("a"), Fake("b"), Computer("off", "", false)});
        // The rule pass needs tasks in the snapshots, so the test waits until both fakes have
        // delivered some.
        ASSERT_TRUE(PumpUntil(
            [&] { return !Snapshot("a").tasks.empty() && !Snapshot("b").tasks.empty(); }));
    }

    // The rules log, which is kept separately from the main log that LastLog reads.
    std::pair<wxString, wxString> LastRulesLog() { return LastLine(*frame->rules_log_view); }
};

TEST_F(RuleRunFrameTest, APassOverLiveSnapshotsActsOnTheFirstMatchingTask) {
    OpenOnFakes();
    TwRule rule;
    rule.name = "stuck";
    rule.enabled = true;
    // The 4 and -1 appear in the log below as Progress % <> -1.00 %.
    rule.conditions[0] = {TwRuleProgress, 4, -1, 0};  // holds for every task
    rule.event = TwEventSuspendTask;
    frame->rule_engine.rules = {rule};
    // The first task in World order: computer a's first.
    const TwTaskRow task = Snapshot("a").tasks.front();

    frame->RunRules();
    // The log line names the task, its computer and the condition that held.
    EXPECT_EQ(LastRulesLog(),
              std::make_pair(wxString("a"), "stuck: Suspend task - " + task.name +
                                                " on a: Progress % <> -1.00 % -> Suspend task"));
    EXPECT_EQ(LastLog(), std::make_pair(wxString("a"), wxString("rule stuck: Suspend task")));
    // Only one computer is counted because the suspend goes only to the computer of the matching
    // task.
    EXPECT_EQ(Status(), "rule \"stuck\": Suspend task on 1 computer(s)");
    EXPECT_EQ(frame->ever_connected, (std::map<wxString, bool>{{"a", true}, {"b", true}}));
    // Firing sets a rearm time, which is why the second pass below adds no log line.
    EXPECT_GT(frame->rule_engine.rules[0].rearm_at, 0);
    EXPECT_EQ(frame->rule_engine.samples.size(), frame->rule_tasks.size());

    // The request carries the task's project URL and name exactly as the snapshot reported them.
    EXPECT_EQ(fakes["a"].AwaitRequest("suspend_result"),
              "<suspend_result>\n   <project_url>" + task.project_url.utf8_string() +
                  "</project_url>\n   <name>" + task.name.utf8_string() +
                  "</name>\n</suspend_result>\n");
    // The suspension must show up in a later snapshot of a, not just in the request sent.
    EXPECT_TRUE(PumpUntil([&] {
        for (const TwTaskRow& row : Snapshot("a").tasks)
            if (row.name == task.name)
                return row.status_category == TwCategorySuspended;
        return false;
    }));
    EXPECT_EQ(fakes["b"].Received("suspend_result"), 0u);

    // Resting: the next pass does nothing.
    const size_t lines = frame->rules_log_view->Entries().size();
    frame->RunRules();
    EXPECT_EQ(frame->rules_log_view->Entries().size(), lines);
}

TEST_F(RuleRunFrameTest, EachEventSendsItsRequestToEveryComputerWithAPoller) {
    OpenOnFakes();
    const TwProjectRow project = Snapshot("a").projects.front();
    const std::string url = project.master_url.utf8_string();
    // Builds the expected body of a request that names only the project.
    auto projectOp = [&](const std::string& element) {
        return "<" + element + ">\n  <project_url>" + url + "</project_url>\n</" + element + ">\n";
    };
    // Builds the expected body of a mode request: the mode element, then its duration in seconds
    // with six decimals.
    auto mode = [](const std::string& element, const char* mode, const char* duration) {
        return "<" + element + ">\n" + mode + "\n  <duration>" + duration + "</duration>\n</" +
               element + ">\n";
    };
    // snooze is in minutes: 60 gives 3600 s, 2 gives 120 s, and 0 gives 0; the events that send
    // <auto/> always send 0.
    const struct {
        int event;
        int snooze;
        std::string element;
        std::string text;
    } cases[] = {
        {1, 60, "project_suspend", projectOp("project_suspend")},
        {2, 60, "project_resume", projectOp("project_resume")},
        {3, 60, "set_run_mode", mode("set_run_mode", "<never/>", "3600.000000")},
        {3, 0, "set_run_mode", mode("set_run_mode", "<never/>", "0.000000")},
        {4, 60, "set_run_mode", mode("set_run_mode", "<auto/>", "0.000000")},
        {5, 2, "set_gpu_mode", mode("set_gpu_mode", "<never/>", "120.000000")},
        {5, 0, "set_gpu_mode", mode("set_gpu_mode", "<never/>", "0.000000")},
        {6, 60, "set_gpu_mode", mode("set_gpu_mode", "<auto/>", "0.000000")},
        {7, 60, "project_nomorework", projectOp("project_nomorework")},
        {8, 60, "project_allowmorework", projectOp("project_allowmorework")},
        {11, 60, "set_network_mode", mode("set_network_mode", "<never/>", "3600.000000")},
        {11, 0, "set_network_mode", mode("set_network_mode", "<never/>", "0.000000")},
        {12, 60, "set_network_mode", mode("set_network_mode", "<auto/>", "0.000000")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::map<wxString, size_t> before;
        // Counts are taken first because earlier cases may already have sent the same element.
        for (const wxString name : {"a", "b"})
            before[name] = fakes[name].Received(c.element);
        TwRuleAction action;
        action.name = "r";
        action.project = project.master_url;
        action.event = c.event;
        action.snooze = c.snooze;
        // The action has no computer, so it goes to all three; off has no poller, hence 2 in the
        // status.
        frame->DispatchRule(action);
        EXPECT_EQ(Status(),
                  wxString::Format("rule \"r\": %s on 2 computer(s)", TwRuleEventName(c.event)));
        // The log line has an empty computer because no single computer was targeted.
        EXPECT_EQ(LastLog(),
                  std::make_pair(wxString(), "rule r: " + wxString(TwRuleEventName(c.event))));
        for (const wxString name : {"a", "b"}) {
            // Waiting for the count to rise makes sure the request checked next is the one from
            // this case.
            ASSERT_TRUE(fakes[name].AwaitCount(c.element, before[name] + 1)) << name;
            EXPECT_EQ(fakes[name].AwaitRequest(c.element), c.text) << name;
        }
    }

    // An event from outside the vocabulary is counted but asks nothing.
    TwRuleAction unknown;
    unknown.name = "r";
    unknown.event = 13;
    frame->DispatchRule(unknown);
    // The unknown event has an empty name, which leaves two spaces in the status text.
    EXPECT_EQ(Status(), "rule \"r\":  on 2 computer(s)");
}

}  // namespace
