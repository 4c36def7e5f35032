/*
 * Checks the command layer without a window. TwModeOfId turns a menu id into a mode kind and a
 * level. Each command builder turns rows, project pairs or computer names into jobs, plus a
 * summary whose status and log texts take the queued count they are given. TwPostJobs hands those
 * jobs to pollers looked up by computer name and returns how many it posted. The tests fix the id
 * layout, the exact wording, and the rule that a job goes only where the map holds a non-null
 * poller.
 */
#include "app/tw_commandjobs.h"

#include <gtest/gtest.h>

#include <memory>

TEST(CommandJobsTest, ModeIdsGiveKindAndMode) {
    struct Case {
        int id;
        TwModeKind kind;
        int mode;
    };
    // Ids come in blocks of three from 6031: network, then run, then GPU, each with modes 1 to 3
    // in menu order; e.g. 6035 is the second id of the run block, so kind run, mode 2.
    const Case cases[] = {
        {6031, TwModeKind::network, 1}, {6032, TwModeKind::network, 2},
        {6033, TwModeKind::network, 3}, {6034, TwModeKind::run, 1},
        {6035, TwModeKind::run, 2},     {6036, TwModeKind::run, 3},
        {6037, TwModeKind::gpu, 1},     {6038, TwModeKind::gpu, 2},
        {6039, TwModeKind::gpu, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::optional<TwModeChoice> choice = TwModeOfId(c.id);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->kind, c.kind);
        EXPECT_EQ(choice->mode, c.mode);
    }
    // The range bound to the mode handler reaches 6040, which has no item.
    EXPECT_FALSE(TwModeOfId(6030));
    EXPECT_FALSE(TwModeOfId(6040));
}

TEST(CommandJobsTest, SummaryTexts) {
    struct Case {
        TwCommand command;
        int queued;
        const char* status;
        const char* log;
    };
    // The count in each text comes from summary's argument, not from the targets the command was
    // built from, so empty lists are enough here.
    const std::vector<wxString> none;
    // Benchmarks and the config re-read give an empty log text, and the transfer log ends at the
    // bare count; the mode texts read 6031 as always, 6035 as preferences and 6039 as never, with
    // GPU in capitals.
    const Case cases[] = {
        {TwTaskCommand({}, "suspend"), 3, "suspend: 3 task(s)", "task suspend: 3 task(s)"},
        {TwTaskCommand({}, "abort"), 0, "abort: 0 task(s)", "task abort: 0 task(s)"},
        {TwProjectCommand({}, "nomorework"), 2, "nomorework: 2 project(s)",
         "project nomorework: 2 project(s)"},
        {TwTransferCommand({}, "retry"), 4, "retry: 4 transfer(s)", "transfer retry: 4"},
        {TwReportAllCommand({}), 2, "reporting completed tasks: 2 project(s)",
         "report all completed tasks: updating 2 project(s)"},
        {TwBenchmarksCommand(none), 5, "benchmarks started on 5 computer(s)", ""},
        {TwReadConfigCommand(none), 1, "re-read config on 1 computer(s)", ""},
        {TwModeCommand(*TwModeOfId(6035), none), 3, "run mode -> preferences on 3 computer(s)",
         "run mode -> preferences on 3 computer(s)"},
        {TwModeCommand(*TwModeOfId(6031), none), 1, "network mode -> always on 1 computer(s)",
         "network mode -> always on 1 computer(s)"},
        {TwModeCommand(*TwModeOfId(6039), none), 0, "GPU mode -> never on 0 computer(s)",
         "GPU mode -> never on 0 computer(s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const TwCommandSummary summary = c.command.summary(c.queued);
        EXPECT_EQ(summary.status, c.status);
        EXPECT_EQ(summary.log, c.log);
    }
}

TEST(CommandJobsTest, OneJobPerTargetOnlyToComputersWithAPoller) {
    TwPoller alpha, beta;
    const std::map<wxString, TwPoller*> poller_by_name = {
        {"alpha", &alpha}, {"beta", &beta}, {"stopped", nullptr}};

    // Five rows: alpha twice, beta once, one computer missing from the map and one mapped to a
    // null poller; only the three rows with a poller get a job, so the result is 3 and alpha
    // queues 2.
    std::vector<TwTaskRow> rows(5);
    const char* computers[] = {"alpha", "gone", "beta", "alpha", "stopped"};
    for (size_t i = 0; i < rows.size(); i++)
        rows[i].computer = computers[i];
    EXPECT_EQ(TwPostJobs(TwTaskCommand(rows, "suspend").jobs, poller_by_name), 3);
    EXPECT_EQ(alpha.commands.size(), 2u);
    EXPECT_EQ(beta.commands.size(), 1u);

    // Two ready tasks of one project make one pair, so one update.
    const std::set<std::pair<wxString, wxString>> ready = {{"alpha", "https://a.example/"},
                                                           {"alpha", "https://a.example/"},
                                                           {"alpha", "https://b.example/"},
                                                           {"gone", "https://a.example/"}};
    // The set holds three distinct pairs because the duplicate collapses; the pair of gone has no
    // poller, leaving 2 jobs, both for alpha, which takes its queue from 2 to 4.
    EXPECT_EQ(TwPostJobs(TwReportAllCommand(ready).jobs, poller_by_name), 2);
    EXPECT_EQ(alpha.commands.size(), 4u);

    // Client-wide commands make one job per name: beta and alpha post, gone does not.
    EXPECT_EQ(TwPostJobs(TwBenchmarksCommand({"beta", "gone", "alpha"}).jobs, poller_by_name), 2);
    // No rows give no jobs, so nothing is posted and the count is 0.
    EXPECT_EQ(TwPostJobs(TwTaskCommand({}, "resume").jobs, poller_by_name), 0);
}
