/*
 * Tests how the task model orders its groups and tasks. They cover the order with no sort column,
 * the click cycle of SortBy (ascending, then descending, then ascending again, with a new column
 * starting ascending) and groups ranked by their summary values. They also cover text compared
 * without case, the Name column ranking groups by task count, the configurable status order,
 * values that are not numbers, and whether sorting inside Update matches sorting afterwards.
 * Settings in gSettings, changed directly or through SetCombine, are set before NewModel and
 * Update so that grouping uses them.
 */
#include <cmath>
#include <random>

#include "tests/views/task_fixture.h"

namespace {

using SortTest = TaskTest;

// Header rows of collapsed groups, by their Name column text.
std::vector<wxString> Names(const TwTaskModel& model) {
    // Column 2 is the Name column: a task row shows its task name, and an expanded group's header
    // shows a text such as "- 2 [Tasks], double click to collapse".
    return ColumnTexts(model, 2);
}

// Named tasks share one computer, so with default combining they all fall into a single group; the
// CPU value is the only difference the sort tests use.
TwTaskRow WithCpu(const wxString& name, double cpu_pct) {
    TwTaskRow task = Named(name);
    task.cpu_pct = cpu_pct;
    return task;
}

TEST_F(SortTest, UnsortedModelOrdersGroupsByKeyAndTasksByName) {
    ModelPtr model = NewModel();
    model->Update({MakeTask("b", "P", "A", "t2"), MakeTask("a", "P", "A", "t1"),
                   MakeTask("B", "P", "A", "t0"), Named("z"), Named("Y")});
    // Case-sensitive by character code: "B" < "a" < "b" < "host", "Y" < "z".
    EXPECT_EQ(ColumnTexts(*model, 10), (std::vector<wxString>{"B", "a", "b", "host"}));
    // Row 3 is the "host" group holding z and Y; expanding it shows its tasks by name after the
    // header, while the single-task groups before it show their task names directly.
    ASSERT_TRUE(model->ToggleRow(3));
    EXPECT_EQ(Names(*model),
              (std::vector<wxString>{"t0", "t1", "t2", "- 2 [Tasks], double click to collapse", "Y",
                                     "z"}));
}

TEST_F(SortTest, SortingTwiceReversesAndAThirdTimeRestores) {
    ModelPtr model = NewModel();
    model->Update({WithCpu("d", 5), WithCpu("b", 1), WithCpu("c", 5), WithCpu("a", 9)});
    ASSERT_TRUE(model->ToggleRow(0));
    // Drops the first row, the expanded group's header, so that only task rows are compared.
    const auto tasks = [&] {
        std::vector<wxString> names = Names(*model);
        names.erase(names.begin());
        return names;
    };
    // CPU ascending is b(1), c(5), d(5), a(9); c and d tie at 5 and keep name order.
    model->SortBy(3);
    EXPECT_EQ(model->SortColumn(), 3);
    EXPECT_TRUE(model->Ascending());
    EXPECT_EQ(tasks(), (std::vector<wxString>{"b", "c", "d", "a"}));
    // Descending gives a(9), then c and d still in name order rather than reversed, then b(1).
    model->SortBy(3);
    EXPECT_FALSE(model->Ascending());
    EXPECT_EQ(tasks(), (std::vector<wxString>{"a", "c", "d", "b"}));  // equal values stay by name
    model->SortBy(3);
    EXPECT_EQ(tasks(), (std::vector<wxString>{"b", "c", "d", "a"}));
    model->SortBy(5);  // another column starts ascending
    EXPECT_TRUE(model->Ascending());
}

TEST_F(SortTest, GroupsSortByTheirSummaryValues) {
    gSettings.combine_computer = false;  // groups by project
    ModelPtr model = NewModel();
    model->Update({MakeTask("h1", "P1", "A", "x"), MakeTask("h2", "P2", "A", "y")});
    auto setCpu = [](const wxString& project, double a, double b) {
        TwTaskRow one = MakeTask("h1", project, "A", "t1");
        one.cpu_pct = a;
        TwTaskRow two = MakeTask("h2", project, "A", "t2");
        two.cpu_pct = b;
        return std::vector<TwTaskRow>{one, two};
    };
    // With P1 averaging 20 and P2 averaging 15, ascending gives P2 before P1 and the second click
    // gives the reverse, so the group's CPU summary is compared here as the mean of its tasks.
    std::vector<TwTaskRow> tasks = setCpu("P1", 10, 30);  // average 20
    for (TwTaskRow& task : setCpu("P2", 0, 30)) {         // average 15
        tasks.push_back(task);
    }
    // The sort column is chosen before the update, so this update must sort as it groups.
    model->SortBy(3);
    model->Update(std::move(tasks));
    EXPECT_EQ(ColumnTexts(*model, 0), (std::vector<wxString>{"P2", "P1"}));
    model->SortBy(3);
    EXPECT_EQ(ColumnTexts(*model, 0), (std::vector<wxString>{"P1", "P2"}));
}

TEST_F(SortTest, TextColumnsIgnoreCase) {
    SetCombine(false, false, false, false);
    ModelPtr model = NewModel();
    model->Update({MakeTask("h", "beta", "A", "1"), MakeTask("h", "Alpha", "A", "2"),
                   MakeTask("h", "gamma", "A", "3")});
    model->SortBy(0);
    EXPECT_EQ(ColumnTexts(*model, 0), (std::vector<wxString>{"Alpha", "beta", "gamma"}));
    model->SortBy(0);
    EXPECT_EQ(ColumnTexts(*model, 0), (std::vector<wxString>{"gamma", "beta", "Alpha"}));
}

// Groups of 10, 9, 1 and 1 tasks; ascending is solo-a, solo-b, nine, ten, so the counts compare as
// numbers (a text compare would put "10" before "9").
TEST_F(SortTest, NameColumnOrdersGroupsByTaskCount) {
    std::vector<TwTaskRow> tasks;
    for (int i = 0; i < 10; ++i) {
        tasks.push_back(MakeTask("ten", "P", "A", wxString::Format("t%d", i)));
    }
    for (int i = 0; i < 9; ++i) {
        tasks.push_back(MakeTask("nine", "P", "A", wxString::Format("t%d", i)));
    }
    tasks.push_back(MakeTask("solo-b", "P", "A", "x"));
    tasks.push_back(MakeTask("solo-a", "P", "A", "y"));
    ModelPtr model = NewModel();
    model->Update(std::vector<TwTaskRow>(tasks));
    model->SortBy(2);
    EXPECT_EQ(ColumnTexts(*model, 10), (std::vector<wxString>{"solo-a", "solo-b", "nine", "ten"}));
    model->SortBy(2);
    // Equal counts stay in key order in both directions.
    EXPECT_EQ(ColumnTexts(*model, 10), (std::vector<wxString>{"ten", "nine", "solo-a", "solo-b"}));
}

// Without combining, every row is a single task, and the Name column keeps the list order c, a, b
// on both clicks.
TEST_F(SortTest, NameColumnWithoutCombiningKeepsTheListOrder) {
    SetCombine(false, false, false, false);
    ModelPtr model = NewModel();
    model->Update({Named("c"), Named("a"), Named("b")});
    model->SortBy(2);
    EXPECT_EQ(Names(*model), (std::vector<wxString>{"c", "a", "b"}));
    model->SortBy(2);
    EXPECT_EQ(Names(*model), (std::vector<wxString>{"c", "a", "b"}));
}

TEST_F(SortTest, StatusColumnFollowsTheStatusOrder) {
    ModelPtr model = NewModel();
    model->Update({MakeTask("h", "P", "A", "1", "Ready to start"),
                   MakeTask("h", "P", "A", "2", "Running"),
                   MakeTask("h", "P", "A", "3", "Something else"),
                   MakeTask("h", "P", "A", "4", "Running High P.")});
    // With the default status order, listed statuses rank by their place in the list and the
    // unlisted "Something else" comes last; descending reverses all four.
    model->SortBy(9);
    EXPECT_EQ(ColumnTexts(*model, 9), (std::vector<wxString>{"Running High P.", "Running",
                                                             "Ready to start", "Something else"}));
    model->SortBy(9);
    EXPECT_EQ(ColumnTexts(*model, 9), (std::vector<wxString>{"Something else", "Ready to start",
                                                             "Running", "Running High P."}));

    // The new order takes effect at the next SortBy without an update, so sorting reads gSettings
    // when it runs.
    gSettings.status_order = {"Ready to start", "Running"};
    model->SortBy(9);  // ascending again
    EXPECT_EQ(ColumnTexts(*model, 9),
              (std::vector<wxString>{"Ready to start", "Running", "Running High P.",
                                     "Something else"}));  // unlisted ones tie: by key
}

// Computer m holds tasks with two statuses, so its group shows "(mixed)", which ranks after
// "Aborted".
TEST_F(SortTest, MixedStatusRanksAfterListedStatuses) {
    gSettings.combine_status = false;
    ModelPtr model = NewModel();
    model->Update({MakeTask("m", "P", "A", "1", "Running"), MakeTask("m", "P", "A", "2", "New"),
                   MakeTask("r", "P", "A", "3", "Aborted")});
    model->SortBy(9);
    EXPECT_EQ(ColumnTexts(*model, 9), (std::vector<wxString>{"Aborted", "(mixed)"}));
}

// Column 16 is Memory, which gives no sort key: working sets 5 and 1 leave the rows a, b on both
// clicks.
TEST_F(SortTest, ColumnsWithoutKeysKeepKeyAndNameOrder) {
    SetCombine(false, false, false, false);
    ModelPtr model = NewModel();
    TwTaskRow a = Named("a");
    a.working_set = 5;
    TwTaskRow b = Named("b");
    b.working_set = 1;
    model->Update({a, b});
    for (int click = 0; click < 2; ++click) {
        model->SortBy(16);
        EXPECT_EQ(Names(*model), (std::vector<wxString>{"a", "b"}));
    }
}

// Values a client may send that are not numbers must leave a valid order:
// std::sort with a broken comparison reads outside the array (ASan).
TEST_F(SortTest, NotANumberSortsFirstAscendingAndLastDescending) {
    // A fixed seed keeps the run repeatable; about one value in four is NaN, and the others are
    // whole numbers 0 to 49, so ties are frequent.
    std::mt19937 random(7);
    std::vector<TwTaskRow> tasks;
    for (int i = 0; i < 300; ++i) {
        const double value = random() % 4 == 0 ? std::nan("") : random() % 50;
        tasks.push_back(WithCpu(wxString::Format("t%03d", i), value));
    }
    ModelPtr model = NewModel();
    model->Update(std::vector<TwTaskRow>(tasks));
    // All tasks are Named, so there is one group; expanding it puts its 300 sorted tasks in rows.
    model->ToggleRow(0);
    for (const bool ascending : {true, false}) {
        model->SortBy(3);
        ASSERT_EQ(model->Ascending(), ascending);
        const std::vector<TwTaskRow>& rows = model->Groups().front()->rows;
        ASSERT_EQ(rows.size(), tasks.size());
        for (std::size_t i = 1; i < rows.size(); ++i) {
            // Swapping the neighbours in the descending pass lets one set of checks cover both
            // directions: a NaN may never follow a number in ascending terms.
            const TwTaskRow& before = ascending ? rows[i - 1] : rows[i];
            const TwTaskRow& after = ascending ? rows[i] : rows[i - 1];
            const bool beforeNan = std::isnan(before.cpu_pct);
            const bool afterNan = std::isnan(after.cpu_pct);
            ASSERT_FALSE(afterNan && !beforeNan) << i;
            if (!beforeNan && !afterNan) {
                ASSERT_LE(before.cpu_pct, after.cpu_pct) << i;
            }
            // A tie means both are NaN or both hold the same number; names t000 to t299 are
            // unique, so strictly rising names prove the tie order.
            if (beforeNan == afterNan && (beforeNan || before.cpu_pct == after.cpu_pct)) {
                // Ties go by name ascending in both directions.
                ASSERT_LT(rows[i - 1].name, rows[i].name) << i;
            }
        }
    }
}

// Every group in order with its summary and its tasks in order.
std::vector<wxString> Layout(const TwTaskModel& model) {
    // Writes each group's key, fields and summary values, then its tasks with computer, name and
    // CPU, into one line, so that two layouts compare equal only when grouping, summaries and
    // order all match.
    std::vector<wxString> layout;
    for (const auto& group : model.Groups()) {
        wxString line = group->key + "|" + group->computer + "|" + group->project + "|" +
                        group->application + "|" + group->status +
                        wxString::Format(
                            "|%d %d %d|%g %g %g %g %g %g %g|", group->gpu, group->deadline_warning,
                            group->status_category, group->cpu_pct, group->elapsed, group->cpu_time,
                            group->time_left, group->progress_pct, group->deadline, group->cpus);
        for (const TwTaskRow& task : group->rows) {
            line += task.computer + "/" + task.name + wxString::Format(" %g;", task.cpu_pct);
        }
        layout.push_back(line);
    }
    return layout;
}

// Tasks of three computers, two projects, two applications and three
// statuses with few distinct values, so that every column has ties. Names
// are unique but not in list order; `seed` varies the values.
std::vector<TwTaskRow> Mixture(unsigned seed, int first, int count) {
    std::mt19937 random(seed);
    const char* statuses[] = {"Running", "Ready to start", "running"};
    std::vector<TwTaskRow> tasks;
    // Names use i*37 % 101, distinct for any 101 consecutive i, so i=1 gives t037 and i=3 gives
    // t010, out of list order. Projects and applications differ between "Alpha"/"beta" and
    // "A"/"a", and statuses include "Running"/"running", to test case handling.
    for (int i = first; i < first + count; ++i) {
        TwTaskRow task = MakeTask(wxString::Format("h%d", i % 3), i % 4 < 2 ? "Alpha" : "beta",
                                  i % 5 < 3 ? "A" : "a", wxString::Format("t%03d", i * 37 % 101),
                                  statuses[random() % 3]);
        task.cpu_pct = random() % 3;
        task.elapsed = random() % 3;
        task.time_left = random() % 3;
        task.progress_pct = random() % 3;
        task.deadline = random() % 3;
        task.cpus = random() % 2;
        task.gpu = random() % 2 == 0;
        task.deadline_warning = random() % 5 == 0;
        task.status_category = static_cast<int>(random() % 9);
        tasks.push_back(task);
    }
    return tasks;
}

// An update into a sorted model sorts the tasks as it groups them; it must
// give what sorting the same groups afterwards gives, also when the groups
// and values change from one update to the next.
TEST_F(SortTest, SortingWhileGroupingMatchesSortingAfterwards) {
    const struct {
        bool computer, project, application, status;
    } combines[] = {{true, true, true, true},
                    {false, true, true, true},
                    {false, false, true, false},
                    {false, false, false, false}};
    for (const auto& combine : combines) {
        SetCombine(combine.computer, combine.project, combine.application, combine.status);
        // Column -1 stands for no SortBy call, the unsorted order, which is run once only.
        for (int col = -1; col < static_cast<int>(TwTaskModel::kColumnCount); ++col) {
            for (const bool ascending : {true, false}) {
                if (col < 0 && !ascending) {
                    continue;
                }
                // One SortBy sorts ascending; a second call on the same column turns it to
                // descending.
                const auto sort = [&](TwTaskModel& model) {
                    if (col >= 0) {
                        model.SortBy(col);
                        if (!ascending) {
                            model.SortBy(col);
                        }
                    }
                };
                ModelPtr whileGrouping = NewModel();
                sort(*whileGrouping);
                // Ranges 0–59 then 20–79: 40 tasks stay with new values, 20 leave and 20 arrive,
                // so groups change between the two updates.
                whileGrouping->Update(Mixture(1, 0, 60));
                whileGrouping->Update(Mixture(2, 20, 60));
                ModelPtr afterwards = NewModel();
                // The reference model gets only the final list and is sorted after grouping.
                afterwards->Update(Mixture(2, 20, 60));
                sort(*afterwards);
                const auto where = [&] {
                    return wxString::Format("column %d %s, combine %d%d%d%d", col,
                                            ascending ? "ascending" : "descending",
                                            combine.computer, combine.project, combine.application,
                                            combine.status);
                };
                EXPECT_EQ(Layout(*whileGrouping), Layout(*afterwards)) << where();
                // The same list again, as most updates bring it.
                whileGrouping->Update(Mixture(2, 20, 60));
                EXPECT_EQ(Layout(*whileGrouping), Layout(*afterwards)) << where();
            }
        }
    }
}

}  // namespace
