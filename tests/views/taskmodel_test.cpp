/*
 * Checks how TwTaskModel gathers task rows into groups and lays them out as visible rows. Update
 * builds the groups, keyed by the combined fields and ordered by key, and each group holds its
 * tasks sorted by name plus a summary. ToggleRow expands or collapses the header of a group with
 * several tasks, and TasksForRows maps selected rows back to tasks. Around each change the model
 * tells its notifiers and calls the onRowsChanging and onRowsChanged hooks. ExpectConsistent
 * checks after each step that the flat rows still match the groups.
 */
#include "views/tw_taskmodel.h"

#include <set>

#include "tests/views/task_fixture.h"

namespace {

using GroupingTest = TaskTest;

// The separator expected between the fields of a group key.
const wxString kSep(wxUniChar(0x1F));

// The visible rows must be each group's header followed, for an expanded
// group of several tasks, by one row per task; the control's count agrees.
void ExpectConsistent(const TwTaskModel& model) {
    // A FlatRow names its group and a task index within it, with -1 meaning the group's own header
    // row.
    std::vector<TwTaskModel::FlatRow> expected;
    std::set<wxString> keys;
    for (const auto& group : model.Groups()) {
        EXPECT_FALSE(group->rows.empty()) << group->key;
        EXPECT_TRUE(keys.insert(group->key).second) << "duplicate key " << group->key;
        expected.push_back({group.get(), -1});
        // An expanded group of a single task still shows only its header.
        if (group->expanded && group->rows.size() > 1) {
            for (std::size_t i = 0; i < group->rows.size(); ++i) {
                expected.push_back({group.get(), static_cast<int>(i)});
            }
        }
    }
    ASSERT_EQ(model.Rows().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(model.Rows()[i].group, expected[i].group) << "row " << i;
        EXPECT_EQ(model.Rows()[i].child, expected[i].child) << "row " << i;
    }
    // GetCount, which the control reads, must match the flat rows.
    EXPECT_EQ(model.GetCount(), expected.size());
}

std::vector<wxString> GroupKeys(const TwTaskModel& model) {
    std::vector<wxString> keys;
    for (const auto& group : model.Groups()) {
        keys.push_back(group->key);
    }
    return keys;
}

const TwGroupNode& OnlyGroup(const TwTaskModel& model) {
    EXPECT_EQ(model.Groups().size(), 1u);
    return *model.Groups().front();
}

TEST_F(GroupingTest, KeysJoinTheCombinedFieldsWithAllSeparators) {
    struct Case {
        bool computer, project, application, status;
        wxString key;
    };
    // A field left out of the key leaves an empty slot, but all three separators stay. With only
    // the computer combined, the key is c followed by three separators.
    const Case cases[] = {
        {true, true, true, true, "c" + kSep + "p" + kSep + "a" + kSep + "s"},
        {true, false, true, true, "c" + kSep + kSep + "a" + kSep + "s"},
        {false, false, false, true, kSep + kSep + kSep + "s"},
        {true, false, false, false, "c" + kSep + kSep + kSep},
    };
    for (const Case& c : cases) {
        SetCombine(c.computer, c.project, c.application, c.status);
        ModelPtr model = NewModel();
        model->Update({MakeTask("c", "p", "a", "t", "s")});
        EXPECT_EQ(GroupKeys(*model), std::vector<wxString>{c.key}) << c.key;
    }
}

TEST_F(GroupingTest, WithEveryCombineOffEachTaskIsItsOwnGroupInListOrder) {
    SetCombine(false, false, false, false);
    ModelPtr model = NewModel();
    model->Update({Named("z"), Named("a"), Named("m")});
    // With nothing combined, each key is the task's list index in eight digits, so key order is
    // list order (z, a, m) and not name order.
    EXPECT_EQ(GroupKeys(*model), (std::vector<wxString>{"00000000", "00000001", "00000002"}));
    EXPECT_EQ(ColumnTexts(*model, 2), (std::vector<wxString>{"z", "a", "m"}));
    for (unsigned row = 0; row < 3; ++row) {
        // Each group holds one task, so no row can be toggled.
        EXPECT_FALSE(model->ToggleRow(row));
    }
    ExpectConsistent(*model);
}

TEST_F(GroupingTest, TasksWithEqualFieldsShareAGroupOrderedByName) {
    TwTaskRow first = Named("b");
    first.gpu = true;
    first.status_category = TwCategoryRunning;
    TwTaskRow later = Named("a");
    later.status_category = TwCategoryError;
    ModelPtr model = NewModel();
    model->Update({first, MakeTask("other", "Proj", "1.00 app", "x"), later});

    ASSERT_EQ(model->Groups().size(), 2u);
    const TwGroupNode& group = *model->Groups().front();  // "host" sorts before "other"
    ASSERT_EQ(group.rows.size(), 2u);
    // Rows within the group are sorted by name, so a comes first although it was listed last.
    EXPECT_EQ(group.rows[0].name, "a");
    EXPECT_EQ(group.rows[1].name, "b");
    // The first task of the list, not of the sorted rows, gives the flags.
    EXPECT_TRUE(group.gpu);
    EXPECT_EQ(group.status_category, TwCategoryRunning);
    ExpectConsistent(*model);
}

TEST_F(GroupingTest, FieldsOutsideTheKeyShowMixedWhereTasksDiffer) {
    SetCombine(false, true, true, true);
    ModelPtr model = NewModel();
    model->Update({MakeTask("alpha", "P", "A", "t1"), MakeTask("beta", "P", "A", "t2")});
    // The computer is not part of the key, so differing computers show as (mixed). Each Update
    // recomputes this, so once alpha's task leaves, the group shows beta alone.
    EXPECT_EQ(OnlyGroup(*model).computer, "(mixed)");

    model->Update({MakeTask("beta", "P", "A", "t2")});  // alpha's task has gone
    EXPECT_EQ(OnlyGroup(*model).computer, "beta");

    model->Update({MakeTask("beta", "P", "A", "t2"), MakeTask("gamma", "P", "A", "t3")});
    EXPECT_EQ(OnlyGroup(*model).computer, "(mixed)");
    EXPECT_EQ(OnlyGroup(*model).project, "P");
}

TEST_F(GroupingTest, StatusTextsDifferingInCaseAreDifferent) {
    const std::vector<TwTaskRow> tasks = {MakeTask("h", "P", "A", "t1", "Running"),
                                          MakeTask("h", "P", "A", "t2", "running")};
    ModelPtr model = NewModel();
    model->Update(std::vector<TwTaskRow>(tasks));
    // Status is compared exactly, so Running and running form two groups. With status left out of
    // the key, the two tasks share one group whose status reads (mixed).
    EXPECT_EQ(model->Groups().size(), 2u);

    gSettings.combine_status = false;
    model->Update(std::vector<TwTaskRow>(tasks));
    EXPECT_EQ(OnlyGroup(*model).status, "(mixed)");
}

TEST_F(GroupingTest, SummaryHoldsAveragesAndTheEarliestRealDeadline) {
    TwTaskRow a = Named("a");
    a.cpu_pct = 10;
    a.elapsed = 100;
    a.cpu_time = 50;
    a.time_left = 30;
    a.progress_pct = 20;
    a.cpus = 1;
    a.deadline = 0;  // none: must not win the minimum
    TwTaskRow b = Named("b");
    b.cpu_pct = 30;
    b.elapsed = 300;
    b.cpu_time = 150;
    b.time_left = 90;
    b.progress_pct = 60;
    b.cpus = 2;
    b.deadline = 5000;
    b.deadline_warning = true;
    TwTaskRow c = Named("c");
    c.cpus = 3;
    c.deadline = 4000;

    ModelPtr model = NewModel();
    model->Update({a, b, c});
    const TwGroupNode& group = OnlyGroup(*model);
    // The averages count all three tasks, zeros included: CPU % is (10 + 30 + 0) / 3, time left is
    // (30 + 90 + 0) / 3 = 40 and CPU use is (1 + 2 + 3) / 3 = 2. The deadline is the smallest
    // non-zero one, c's 4000. One task's warning marks the whole group.
    EXPECT_DOUBLE_EQ(group.cpu_pct, 40.0 / 3);
    EXPECT_DOUBLE_EQ(group.elapsed, 400.0 / 3);
    EXPECT_DOUBLE_EQ(group.cpu_time, 200.0 / 3);
    EXPECT_DOUBLE_EQ(group.time_left, 40);
    EXPECT_DOUBLE_EQ(group.progress_pct, 80.0 / 3);
    EXPECT_DOUBLE_EQ(group.cpus, 2);
    EXPECT_EQ(group.deadline, 4000);
    EXPECT_TRUE(group.deadline_warning);

    model->Update({a});
    // With only a left, which has no deadline, the group's deadline is 0 and its values are a's
    // own.
    EXPECT_EQ(OnlyGroup(*model).deadline, 0);
    EXPECT_EQ(OnlyGroup(*model).elapsed, 100);
    EXPECT_FALSE(OnlyGroup(*model).deadline_warning);
}

TEST_F(GroupingTest, ExpandedStateSurvivesUpdatesWhileTheKeyLives) {
    ModelPtr model = NewModel();
    model->Update({Named("a"), Named("b"), MakeTask("zz", "P", "A", "solo")});
    ASSERT_TRUE(model->ToggleRow(0));
    EXPECT_EQ(model->GetCount(), 4u);  // header, two tasks, the other group

    model->Update({Named("a"), Named("b"), Named("c"), MakeTask("zz", "P", "A", "solo")});
    EXPECT_TRUE(model->Groups().front()->expanded);
    // The expanded state is kept by key, so the new task c shows at once as the fourth row, after
    // the header, a and b.
    EXPECT_EQ(ColumnTexts(*model, 2)[3], "c");
    ExpectConsistent(*model);

    // Down to one task: a single row, not togglable, but still expanded.
    model->Update({Named("a"), MakeTask("zz", "P", "A", "solo")});
    EXPECT_EQ(model->GetCount(), 2u);
    EXPECT_FALSE(model->ToggleRow(0));
    EXPECT_TRUE(model->Groups().front()->expanded);

    model->Update({Named("a"), Named("d"), MakeTask("zz", "P", "A", "solo")});
    // Back to two tasks, the group lists them at once because its expanded flag stayed set.
    EXPECT_EQ(ColumnTexts(*model, 2),
              (std::vector<wxString>{"- 2 [Tasks], double click to collapse", "a", "d", "solo"}));

    // A group that vanished comes back collapsed.
    model->Update({MakeTask("zz", "P", "A", "solo")});
    model->Update({Named("a"), Named("d"), MakeTask("zz", "P", "A", "solo")});
    EXPECT_FALSE(model->Groups().front()->expanded);
    EXPECT_EQ(model->GetCount(), 2u);
    ExpectConsistent(*model);
}

TEST_F(GroupingTest, ToggleRowChangesOnlyHeadersOfLargerGroups) {
    ModelPtr model = NewModel();
    model->Update({Named("a"), Named("b"), MakeTask("zz", "P", "A", "solo")});
    EXPECT_FALSE(model->ToggleRow(1));  // single-task header
    EXPECT_FALSE(model->ToggleRow(2));  // beyond the rows
    EXPECT_FALSE(model->ToggleRow(~0u));
    EXPECT_EQ(model->GetCount(), 2u);

    EXPECT_TRUE(model->ToggleRow(0));
    EXPECT_FALSE(model->ToggleRow(1));  // a task row
    EXPECT_EQ(model->GetCount(), 4u);
    // A second toggle collapses the group again.
    EXPECT_TRUE(model->ToggleRow(0));
    EXPECT_EQ(model->GetCount(), 2u);
    ExpectConsistent(*model);
}

std::vector<wxString> Names(const std::vector<TwTaskRow>& tasks) {
    std::vector<wxString> names;
    for (const TwTaskRow& task : tasks) {
        names.push_back(task.computer + "/" + task.name);
    }
    return names;
}

TEST_F(GroupingTest, TasksForRowsExpandsHeadersAndTakesEachTaskOnce) {
    ModelPtr model = NewModel();
    model->Update({Named("b"), Named("a"), Named("c"), MakeTask("zz", "P", "A", "solo")});
    // Collapsed: row 0 is the group of three, row 1 the single task.
    EXPECT_EQ(Names(model->TasksForRows({1, 0})),
              (std::vector<wxString>{"zz/solo", "host/a", "host/b", "host/c"}));
    // Row 1 is given first, so solo comes first, and the collapsed header brings all three of its
    // tasks in name order. An empty selection gives no tasks.
    EXPECT_TRUE(model->TasksForRows({}).empty());
    // Rows past the end, 7 and 2, are skipped.
    EXPECT_EQ(Names(model->TasksForRows({7, 1, 2})), (std::vector<wxString>{"zz/solo"}));

    ASSERT_TRUE(model->ToggleRow(0));
    // After expansion, row 2 is b and row 0 is the header. So b comes first, the header adds a and
    // c, and the repeated 2 adds nothing: tasks follow the order of the given rows, each taken
    // once.
    EXPECT_EQ(Names(model->TasksForRows({2, 0, 2})),
              (std::vector<wxString>{"host/b", "host/a", "host/c"}));
}

TEST_F(GroupingTest, TaskIdentityKeepsComputerAndNameApart) {
    // "ab" + "c" and "a" + "bc" are different tasks.
    gSettings.combine_computer = false;
    ModelPtr model = NewModel();
    model->Update({MakeTask("ab", "P", "A", "c"), MakeTask("a", "P", "A", "bc")});
    // With the computer left out of the key, both tasks fall into the single group, and both come
    // back, bc before c by name.
    EXPECT_EQ(Names(model->TasksForRows({0})), (std::vector<wxString>{"a/bc", "ab/c"}));
}

TEST_F(GroupingTest, ReflattenResetsOnCountChangesAndRefreshesOtherwise) {
    ModelPtr model = NewModel();
    auto* counter = new NotifyCounter;  // owned by the model
    model->AddNotifier(counter);

    model->Update({});
    // There are no rows before or after, so no notification is sent.
    EXPECT_EQ(counter->cleared + counter->changed, 0);  // nothing before, nothing after

    model->Update({Named("a"), MakeTask("zz", "P", "A", "b")});
    // Going from zero rows to two resets the control once, through Cleared.
    EXPECT_EQ(counter->cleared, 1);
    EXPECT_EQ(counter->changed, 0);

    model->Update({Named("x"), MakeTask("zz", "P", "A", "y")});
    EXPECT_EQ(counter->cleared, 1);
    // With the same count of rows, each of the two rows is refreshed by its own ItemChanged.
    EXPECT_EQ(counter->changed, 2);

    model->Update({});
    // Dropping to zero rows is a count change, so the control is reset again.
    EXPECT_EQ(counter->cleared, 2);
    EXPECT_EQ(model->GetCount(), 0u);
    EXPECT_TRUE(model->Groups().empty());
    ExpectConsistent(*model);
}

// A view reads the old rows before a change and the new ones after the
// control was told: once per operation, also when it calls others.
TEST_F(GroupingTest, RowHooksBracketEachOperationOnce) {
    ModelPtr model = NewModel();
    auto* counter = new NotifyCounter;  // owned by the model
    model->AddNotifier(counter);
    std::vector<wxString> seen;
    // The name of the first task of the first visible row, or - when there are no rows.
    const auto firstName = [&model] {
        return model->Rows().empty() ? wxString("-") : model->Rows()[0].group->rows[0].name;
    };
    model->onRowsChanging = [&] { seen.push_back("before " + firstName()); };
    model->onRowsChanged = [&] {
        seen.push_back(
            wxString::Format("after %s told %d", firstName(), counter->cleared + counter->changed));
    };

    model->Update({MakeTask("h", "P", "A", "b"), MakeTask("h", "Q", "A", "a")});
    model->SortBy(0);
    model->SortBy(0);
    EXPECT_FALSE(model->ToggleRow(0));  // a single task: no change, no hooks
    model->Update({});
    // The first Update resets the control (told 1), and b's group, in project P, comes first by
    // key. Each SortBy keeps the count and so refreshes two rows; the second SortBy on the same
    // column puts a first. The last Update resets to no rows. Each operation runs each hook
    // exactly once.
    EXPECT_EQ(seen,
              (std::vector<wxString>{"before -", "after b told 1", "before b", "after b told 3",
                                     "before b", "after a told 5", "before a", "after - told 6"}));
}

}  // namespace
