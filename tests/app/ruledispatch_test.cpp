// What a firing rule does, decided without windows: the texts, the target
// computers and how many jobs are counted.
#include "app/tw_ruledispatch.h"

#include <gtest/gtest.h>

namespace {

// Only the name and host are set; rule targets are matched against the name.
TwComputer Computer(const wxString& name) {
    TwComputer computer;
    computer.name = name;
    computer.host = "127.0.0.1";
    return computer;
}

// Everything except the event and the target is fixed, so the expected log and status texts can be
// spelled out literally.
TwRuleAction Action(int event, const wxString& computer = {}) {
    TwRuleAction action;
    action.name = "night";
    action.computer = computer;
    action.project = "https://p.example/";
    action.event = event;
    action.snooze = 60;
    // A show value of 2 does not notify; OnlyShowInNoticesNotifies checks that only 1 does.
    action.show = 2;
    action.text = "Wall-clock interval";
    return action;
}

// a and c have pollers (never started: posting only queues), b has none.
class RuleDispatchTest : public ::testing::Test {
  protected:
    // a2 starts with a, which lets TheComputerIsMatchedByItsWholeName check that target a does not
    // also pick a2.
    std::vector<TwComputer> computers = {Computer("a"), Computer("b"), Computer("c"),
                                         Computer("a2")};
    TwPoller a, c, a2;
    // b is left out on purpose: its jobs are still made but are not counted when posted.
    std::map<wxString, TwPoller*> poller_by_name = {{"a", &a}, {"c", &c}, {"a2", &a2}};

    // Queues the decision's jobs; the summary of how many went out.
    TwCommandSummary Post(TwRuleDispatch& dispatch) {
        // TwPostJobs takes the jobs by move, so each dispatch is posted only once, and the summary
        // counts only the jobs that found a poller.
        return dispatch.command.summary(
            TwPostJobs(std::move(dispatch.command.jobs), poller_by_name));
    }
};

TEST_F(RuleDispatchTest, EveryEventButRunProgramQueuesJobsAndSaysSo) {
    const struct {
        int event;
        const char* name;
    } events[] = {
        {1, "Suspend project"},
        {2, "Resume project"},
        {3, "Snooze"},
        {4, "X Snooze"},
        {5, "Snooze GPU"},
        {6, "X Snooze GPU"},
        {7, "No more work"},
        {8, "Allow new work"},
        {9, "Suspend task"},
        {11, "Suspend network"},
        {12, "Resume network"},
        {13, ""},
        {0, ""},
    };
    // Each event, including 13 and 0, which have no name, makes one job per computer in list order
    // (4 jobs), and the summary counts 3 because b has no poller.
    for (const auto& e : events) {
        SCOPED_TRACE(e.event);
        TwRuleDispatch dispatch = TwRuleDispatchOf(Action(e.event), computers);
        EXPECT_EQ(dispatch.rules_log, wxString("night: ") + e.name + " - Wall-clock interval");
        EXPECT_FALSE(dispatch.runs_program);
        ASSERT_EQ(dispatch.command.jobs.size(), 4u);
        EXPECT_EQ(dispatch.command.jobs[1].computer, "b");
        const TwCommandSummary summary = Post(dispatch);
        EXPECT_EQ(summary.status, wxString("rule \"night\": ") + e.name + " on 3 computer(s)");
        EXPECT_EQ(summary.log, wxString("rule night: ") + e.name);
    }
    // a's queue is read under its mutex; each of the 13 iterations queued one job there and
    // nothing ran it, so it holds 13.
    std::lock_guard lock(a.mutex);
    EXPECT_EQ(a.commands.size(), 13u);  // the unknown events' jobs too
}

TEST_F(RuleDispatchTest, TheComputerIsMatchedByItsWholeName) {
    const struct {
        const char* computer;
        std::vector<wxString> targets;
        int counted;
    } cases[] = {
        {"a", {"a"}, 1},
        {"b", {"b"}, 0},  // no poller: not counted
        {"A", {}, 0},
        {"epyc", {}, 0},  // a partial filter text from a wall-clock firing
        {"", {"a", "b", "c", "a2"}, 3},
    };
    // Matching is case sensitive and exact: A matches nothing, while an empty target picks all
    // four computers, of which three have pollers.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.computer);
        TwRuleDispatch dispatch = TwRuleDispatchOf(Action(9, c.computer), computers);
        std::vector<wxString> targets;
        for (const TwCommandJob& job : dispatch.command.jobs) {
            targets.push_back(job.computer);
        }
        EXPECT_EQ(targets, c.targets);
        EXPECT_EQ(Post(dispatch).status,
                  wxString::Format("rule \"night\": Suspend task on %d computer(s)", c.counted));
    }
}

TEST_F(RuleDispatchTest, RunProgramStartsTheProgramInsteadOfJobs) {
    const struct {
        const char* program;
        const char* started;
    } cases[] = {
        {"touch /tmp/ran", "touch /tmp/ran"},
        {"", ""},
        {"   ", ""},  // no words: nothing to start
        {" \t ", ""},
    };
    // Event 10 yields no jobs whatever the target, and a program made only of blanks becomes an
    // empty command.
    for (const auto& c : cases) {
        TwRuleAction action = Action(10, "a");
        action.program = c.program;
        const TwRuleDispatch dispatch = TwRuleDispatchOf(action, computers);
        EXPECT_TRUE(dispatch.runs_program);
        EXPECT_EQ(dispatch.program, c.started) << c.program;
        EXPECT_TRUE(dispatch.command.jobs.empty());
        EXPECT_EQ(dispatch.rules_log, "night: Run program - Wall-clock interval");
    }
}

TEST_F(RuleDispatchTest, OnlyShowInNoticesNotifies) {
    // Whatever show is, the title is always set; only notify depends on it.
    for (int show : {0, 1, 2, 3}) {
        TwRuleAction action = Action(3);
        action.show = show;
        const TwRuleDispatch dispatch = TwRuleDispatchOf(action, computers);
        EXPECT_EQ(dispatch.notify, show == 1) << show;
        EXPECT_EQ(dispatch.notify_title, "Quellmark rule: night");
    }
}

TEST_F(RuleDispatchTest, NotificationBodyIsEscapedForMarkup) {
    TwRuleAction action = Action(3);
    action.show = 1;
    action.name = "a<b>&c";
    action.text = "task <i>x</i> & y";
    const TwRuleDispatch dispatch = TwRuleDispatchOf(action, computers);
    EXPECT_EQ(dispatch.rules_log, "a<b>&c: Snooze - task <i>x</i> & y");
    // Only the notification body is escaped for markup; rules_log keeps the raw text.
    EXPECT_EQ(dispatch.notify_body, "a&lt;b&gt;&amp;c: Snooze - task &lt;i&gt;x&lt;/i&gt; &amp; y");
}

}  // namespace
