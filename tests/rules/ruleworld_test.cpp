// What a rule pass gathers from the snapshots.
#include "rules/tw_ruleworld.h"

#include <gtest/gtest.h>

namespace {

// Gives the snapshot one task row and one project row per name, in the order given. The project
// row carries the same name, so the test can tell which task it belongs with.
std::shared_ptr<TwSnapshot> Snapshot(const wxString& computer, bool connected,
                                     std::initializer_list<const char*> tasks) {
    auto snapshot = std::make_shared<TwSnapshot>();
    snapshot->computer = computer;
    snapshot->connected = connected;
    for (const char* name : tasks) {
        TwTaskRow task;
        task.computer = computer;
        task.name = name;
        snapshot->tasks.push_back(task);
        TwProjectRow project;
        project.computer = computer;
        project.project = name;
        snapshot->projects.push_back(project);
    }
    return snapshot;
}

// Turns tasks into "computer/name" strings, so one comparison checks both the order of computers
// and the order of tasks within each computer.
std::vector<wxString> Names(const std::vector<TwTaskRow>& tasks) {
    std::vector<wxString> names;
    for (const TwTaskRow& task : tasks) {
        names.push_back(task.computer + "/" + task.name);
    }
    return names;
}

// The expectations show that the gather walks snapshots in key order ("a" before "b") and keeps
// each snapshot's own task order (b2 before b1). A null snapshot is recorded as disconnected, and
// only connected computers are added to `ever`, which keeps its existing keys.
TEST(RuleWorld, GathersEverySnapshotInNameOrderAndRemembersConnections) {
    std::map<wxString, std::shared_ptr<TwSnapshot>> snapshots = {
        {"b", Snapshot("b", true, {"b2", "b1"})},
        {"a", Snapshot("a", true, {"a1"})},
        {"c", Snapshot("c", false, {})},
        {"gone", nullptr},
    };
    std::map<wxString, bool> ever = {{"old", true}};
    // The buffer starts with five default rows, so expecting exactly three names afterwards shows
    // that the earlier contents do not survive the gather.
    std::vector<TwTaskRow> tasks(5);
    std::vector<TwProjectRow> projects;
    TwRuleEngine::World world = TwGatherRuleWorld(snapshots, 1000, ever, tasks, projects);
    EXPECT_EQ(world.now, 1000);
    EXPECT_EQ(world.tasks, &tasks);
    EXPECT_EQ(world.projects, &projects);
    EXPECT_EQ(Names(tasks), (std::vector<wxString>{"a/a1", "b/b2", "b/b1"}));
    EXPECT_EQ(projects.size(), 3u);
    EXPECT_EQ(projects[1].project, "b2");
    EXPECT_EQ(world.connected,
              (std::map<wxString, bool>{{"a", true}, {"b", true}, {"c", false}, {"gone", false}}));
    EXPECT_EQ(ever, (std::map<wxString, bool>{{"a", true}, {"b", true}, {"old", true}}));
    EXPECT_EQ(world.ever_connected, ever);

    // A later pass: b lost its connection and stays in ever_connected; more
    // rows than before are appended over the old ones.
    snapshots["b"] = Snapshot("b", false, {});
    snapshots["c"] = Snapshot("c", true, {"c1", "c2", "c3"});
    // The same buffers and map are reused. b, now with no tasks, adds no rows but stays true in
    // `ever`. c becomes connected and is added, which brings `ever` to four keys: old, a, b and c.
    world = TwGatherRuleWorld(snapshots, 1030, ever, tasks, projects);
    EXPECT_EQ(Names(tasks), (std::vector<wxString>{"a/a1", "c/c1", "c/c2", "c/c3"}));
    EXPECT_FALSE(world.connected.at("b"));
    EXPECT_EQ(ever.size(), 4u);
    EXPECT_TRUE(world.ever_connected.at("b"));
}

}  // namespace
