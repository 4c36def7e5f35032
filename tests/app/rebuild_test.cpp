// The main window's rebuild: what the status bar, the report-all item and
// the pages show for injected snapshots, and that finished tasks reach the
// history store whatever the window shows.
#include <wx/menuitem.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/treectrl.h>

#include "core/tw_config.h"
#include "tests/app/frame_fixture.h"
#include "views/tw_historyview.h"
#include "views/tw_taskmodel.h"
#include "views/tw_tasksview.h"

namespace {

class RebuildTest : public FrameTest {
  protected:
    // A frame over alpha and beta (group lab) whose pollers are stopped, so
    // only the snapshots a test hands in arrive.
    MainFrame& OpenQuiet() {
        MainFrame& main = Open({Computer("alpha"), Computer("beta", "lab")});
        // Stopping the pollers, settling, and then clearing the map drops whatever the pollers
        // delivered before they stopped.
        main.StopPollers();
        Settle();
        main.snapshots.clear();
        return main;
    }

    // The first ready_to_report tasks are ReadyToReport and the rest ReadyToStart. Each snapshot
    // carries one Einstein project, and each name in finished becomes one history row.
    static std::shared_ptr<TwSnapshot> Snapshot(const wxString& computer, int tasks,
                                                int ready_to_report,
                                                std::initializer_list<const char*> finished = {}) {
        auto snapshot = std::make_shared<TwSnapshot>();
        snapshot->connected = true;
        snapshot->computer = computer;
        for (int i = 0; i < tasks; ++i) {
            TwTaskRow task;
            task.computer = computer;
            task.project = "Einstein";
            task.project_url = "https://einstein.example/";
            task.name = wxString::Format("task_%d", i);
            task.status_category =
                i < ready_to_report ? TwCategoryReadyToReport : TwCategoryReadyToStart;
            snapshot->tasks.push_back(task);
        }
        TwProjectRow project;
        project.computer = computer;
        project.project = "Einstein";
        project.master_url = "https://einstein.example/";
        snapshot->projects.push_back(project);
        for (const char* name : finished) {
            TwHistoryRow row;
            row.computer = computer;
            row.project = "Einstein";
            row.name = name;
            row.completed_at = 1.7e9;
            snapshot->history.push_back(row);
        }
        return snapshot;
    }

    static std::string Status(MainFrame& main, int field) {
        return main.GetStatusBar()->GetStatusText(field).ToStdString();
    }

    // This is a stack-based search of the whole tree that selects the first item whose label
    // matches exactly. Selecting the item fires the selection event that the tests rely on to
    // rebuild.
    static void Select(MainFrame& main, const wxString& text) {
        wxTreeCtrl& tree = *main.computer_tree;
        std::vector<wxTreeItemId> todo{tree.GetRootItem()};
        while (!todo.empty()) {
            const wxTreeItemId item = todo.back();
            todo.pop_back();
            if (tree.GetItemText(item) == text) {
                tree.SelectItem(item);
                return;
            }
            wxTreeItemIdValue cookie;
            for (auto child = tree.GetFirstChild(item, cookie); child.IsOk();
                 child = tree.GetNextChild(item, cookie)) {
                todo.push_back(child);
            }
        }
        FAIL() << "no tree item " << text;
    }

    // The count is the rows in every model group, meaning the tasks left after the filters.
    std::size_t TaskRows() const {
        std::size_t tasks = 0;
        for (const auto& group : frame->tasks_view->model->Groups()) {
            tasks += group->rows.size();
        }
        return tasks;
    }
};

TEST_F(RebuildTest, StatusBarAndReportAllFollowTheTreeSelection) {
    MainFrame& main = OpenQuiet();
    main.OnSnapshot("alpha", Snapshot("alpha", 3, 1));
    main.OnSnapshot("beta", Snapshot("beta", 4, 2));
    auto lost = std::make_shared<TwSnapshot>();  // what a poller that cannot connect hands over
    lost->computer = "gamma";
    main.OnSnapshot("gamma", lost);  // no longer configured, but "All computers" takes it

    main.Rebuild();
    // gamma's bare snapshot counts as a third computer that is not connected, which gives 2 of 3.
    EXPECT_EQ(Status(main, 0), "2 of 3 computers connected");
    // The 3 + 4 tasks make 7, and alpha and beta give one project each. gamma's empty snapshot
    // adds nothing.
    EXPECT_EQ(Status(main, 1), "7 Tasks, 2 Projects, 0 Transfers");
    EXPECT_EQ(TaskRows(), 7u);
    // The 1 + 2 ready-to-report tasks give 3. The set holds one computer-and-URL pair for each of
    // alpha and beta.
    EXPECT_EQ(main.report_all_item->GetItemLabel(), "Report all completed tasks 3");
    EXPECT_TRUE(main.report_all_item->IsEnabled());
    EXPECT_EQ(main.report_all_set.size(), 2u);

    Select(main, "lab");  // beta's group; the selection event rebuilds
    EXPECT_EQ(Status(main, 0), "1 of 1 computers connected");
    EXPECT_EQ(Status(main, 1), "4 Tasks, 1 Projects, 0 Transfers");
    EXPECT_EQ(main.report_all_item->GetItemLabel(), "Report all completed tasks 2");

    gSettings.filter_only_active = true;  // ready-to-report tasks stay
    main.Rebuild();
    // Of beta's 4 tasks, the 2 ready to report stay and the 2 ready to start are filtered out.
    EXPECT_EQ(Status(main, 1), "2 Tasks, 1 Projects, 0 Transfers");
    EXPECT_EQ(TaskRows(), 2u);

    main.OnSnapshot("beta", Snapshot("beta", 1, 0));
    main.Rebuild();
    // With no ready-to-report task, the label loses its number, the item is disabled and the set
    // is emptied.
    EXPECT_EQ(main.report_all_item->GetItemLabel(), "Report all completed tasks");
    EXPECT_FALSE(main.report_all_item->IsEnabled());
    EXPECT_TRUE(main.report_all_set.empty());
}

// While hidden, Rebuild only records that a rebuild is owed. No sample is taken, and the status
// keeps its first text.
TEST_F(RebuildTest, HiddenWindowOwesTheRebuild) {
    MainFrame& main = OpenQuiet();
    main.OnSnapshot("alpha", Snapshot("alpha", 2, 0));
    main.Hide();
    main.Rebuild();
    EXPECT_TRUE(main.rebuild_owed);
    EXPECT_TRUE(main.task_samples.empty());
    EXPECT_EQ(Status(main, 0), "Connecting...");
}

TEST_F(RebuildTest, NoFinishedTaskIsLostWhileHiddenOrUnselected) {
    MainFrame& main = OpenQuiet();
    ASSERT_EQ(main.history.Count(), 0);

    Select(main, "alpha");
    // Although alpha is selected, beta's finished rows are stored on arrival and removed from the
    // kept snapshot, so a later rebuild cannot store them twice.
    main.OnSnapshot("beta", Snapshot("beta", 0, 0, {"b1", "b2"}));
    EXPECT_EQ(main.history.Count(), 2);
    EXPECT_TRUE(main.snapshots["beta"]->history.empty());

    main.Hide();
    main.OnSnapshot("alpha", Snapshot("alpha", 0, 0, {"a1"}));
    main.OnSnapshot("beta", Snapshot("beta", 0, 0, {"b3"}));
    main.Rebuild();
    // While hidden, the rows still reach the store, giving 2 + 1 + 1 = 4.
    EXPECT_EQ(main.history.Count(), 4);

    // A store that cannot take rows keeps them for the computer's next snapshot.
    main.history.Close();
    // With the store closed, a2 and a3 cannot be written, so the count stays at 4 after reopening.
    // Alpha's next snapshot has no finished tasks of its own, yet it brings the two kept rows,
    // giving 6.
    main.OnSnapshot("alpha", Snapshot("alpha", 0, 0, {"a2", "a3"}));
    ASSERT_TRUE(main.history.Open(TwHistoryPath()));
    EXPECT_EQ(main.history.Count(), 4);
    main.OnSnapshot("alpha", Snapshot("alpha", 0, 0));
    EXPECT_EQ(main.history.Count(), 6);

    main.Show();
    Select(main, "All computers");
    main.notebook->SetSelection(TwPageHistory);  // the page change rebuilds
    Settle();
    // The history page then shows all six stored rows.
    EXPECT_EQ(main.history_view->Data().Table().cells.size(), 6u);
}

}  // namespace
