// The main window's rule timer and the programs rules start, without
// pollers.
#include <filesystem>

#include "rules/tw_rulestore.h"
#include "tests/app/fake_frame_fixture.h"

namespace {

class RuleRunTest : public FakeFrameTest {
  protected:
    static TwRule Rule(int event) {
        TwRule rule;
        rule.name = "r";
        rule.enabled = true;
        rule.event = event;
        return rule;
    }

    // mktemp makes a new file each time it runs, so the file count equals the number of programs
    // that ran.
    size_t FilesIn(const std::filesystem::path& folder) {
        return size_t(std::distance(std::filesystem::directory_iterator(folder),
                                    std::filesystem::directory_iterator()));
    }
};

TEST_F(RuleRunTest, TheTimerRunsTheStoredRulesWithoutARebuild) {
    TwRule rule = Rule(TwEventSnooze);
    // x never connects, so this Connection condition holds and appears in the log as Connection: x
    // not connected.
    rule.conditions[0] = {TwRuleConnection, 4, 0, 0};
    // The rules are saved before Open, so the frame loads them from the store when it starts.
    TwSaveRules({rule});
    Open({Computer("x", "", false)});
    ASSERT_EQ(frame->rule_engine.rules.size(), 1u);
    EXPECT_TRUE(frame->rule_engine.rules[0] == rule);
    // The timer has its own id and fires every 30 s.
    EXPECT_EQ(frame->rules_timer.GetId(), 6199);
    EXPECT_TRUE(frame->rules_timer.IsRunning());
    EXPECT_EQ(frame->rules_timer.GetInterval(), 30000);

    auto snapshot = std::make_shared<TwSnapshot>();
    snapshot->computer = "x";
    // x is disabled and has no poller, so its snapshot is added by hand for the pass to see.
    frame->snapshots["x"] = snapshot;
    frame->SetStatusText("untouched", 0);
    ASSERT_FALSE(frame->rebuild_pending);
    // A tick is sent by hand instead of waiting 30 s; Settle lets whatever the pass queued finish.
    wxTimerEvent tick(frame->rules_timer);
    frame->ProcessWindowEvent(tick);
    Settle();

    EXPECT_EQ(LastLine(*frame->rules_log_view),
              std::make_pair(wxString("x"), wxString("r: Snooze - Connection: x not connected")));
    EXPECT_EQ(LastLog(), std::make_pair(wxString("x"), wxString("rule r: Snooze")));
    EXPECT_EQ(Status(), "rule \"r\": Snooze on 0 computer(s)");  // x has no poller
    // The rule's report goes only to the status field that Status reads; field 0 and
    // rebuild_pending are left alone.
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "untouched");
    EXPECT_FALSE(frame->rebuild_pending);
}

TEST_F(RuleRunTest, RunProgramStartsItOncePerActionAndShowsNothingElse) {
    Open({Computer("x", "", false)});
    const std::filesystem::path folder = home.Path() / "ran";
    std::filesystem::create_directory(folder);
    frame->SetStatusText("before", 1);
    const size_t log_lines = frame->log_view->Entries().size();

    TwRuleAction action;
    action.name = "r";
    action.computer = "nobody";
    action.event = TwEventRunProgram;
    // The target names no known computer; it still shows in the rules log line.
    action.program = "mktemp " + wxString((folder / "ran.XXXXXX").string());
    action.text = "Wall-clock interval";
    frame->DispatchRule(action);
    frame->DispatchRule(action);
    action.program = "   ";  // no words: nothing to start
    // A blank program starts nothing, but it is still logged.
    frame->DispatchRule(action);

    EXPECT_TRUE(PumpUntil([&] { return FilesIn(folder) >= 2; }));
    Settle();
    // Exactly two files: the two real programs each ran once, and the blank one ran nothing.
    EXPECT_EQ(FilesIn(folder), 2u);
    // Three lines, one for each dispatch, including the blank program.
    EXPECT_EQ(frame->rules_log_view->Entries().size(), 3u);
    EXPECT_EQ(LastLine(*frame->rules_log_view),
              std::make_pair(wxString("nobody"), wxString("r: Run program - Wall-clock interval")));
    // Run program leaves both the status bar and the main log untouched.
    EXPECT_EQ(Status(), "before");
    EXPECT_EQ(frame->log_view->Entries().size(), log_lines);
}

}  // namespace
