#include "views/tw_tasksview.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <wx/dataview.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "core/tw_config.h"
#include "tests/support/dialog_answers.h"
#include "tests/support/temp_home.h"
#include "tests/views/task_fixture.h"
#include "views/tw_columns.h"
#include "views/tw_taskselection.h"

namespace {

std::vector<wxString> Names(const std::vector<TwTaskRow>& tasks) {
    std::vector<wxString> names;
    for (const TwTaskRow& task : tasks) {
        names.push_back(task.name);
    }
    return names;
}

// One task per computer "c000" ..., so every task is a group of its own.
std::vector<TwTaskRow> Spread(int count, const wxString& prefix = "c") {
    std::vector<TwTaskRow> tasks;
    for (int i = 0; i < count; ++i) {
        tasks.push_back(MakeTask(wxString::Format("%s%03d", prefix, i), "Proj", "1.00 app",
                                 wxString::Format("t%03d", i)));
    }
    return tasks;
}

// What each row stands for, top to bottom.
std::vector<TwTaskRowRef> RefsOf(const TwTaskModel& model, const std::vector<unsigned>& rows) {
    std::vector<TwTaskRowRef> refs;
    for (const unsigned row : rows) {
        refs.push_back(*TwTaskRowRefAt(model, row));
    }
    return refs;
}

using SelectionTest = TaskTest;

TEST_F(SelectionTest, RowsFollowTheirTasksAndGroupsThroughUpdates) {
    ModelPtr model = NewModel();
    // Two single tasks and a group of three, expanded: rows are
    // h:x, [header of a, b, c], a, b, c, z:y.
    model->Update({MakeTask("h", "A", "app", "x"), Named("c"), Named("a"), Named("b"),
                   MakeTask("z", "Z", "app", "y")});
    ASSERT_TRUE(model->ToggleRow(1));
    ASSERT_EQ(model->GetCount(), 6u);
    const std::vector<TwTaskRowRef> refs = RefsOf(*model, {0, 1, 3, 5});
    EXPECT_TRUE(refs[0].IsTask());
    EXPECT_FALSE(refs[1].IsTask());
    EXPECT_EQ(refs[2].name, "b");
    EXPECT_FALSE(TwTaskRowRefAt(*model, 6));

    // "x" leaves, a task sorts in front, "b" stays: its rows move.
    model->Update({MakeTask("a", "A", "app", "new"), Named("c"), Named("a"), Named("b"),
                   MakeTask("z", "Z", "app", "y")});
    EXPECT_EQ(TwTaskRowsOf(*model, refs), (std::vector<unsigned>{1, 3, 5}));

    // Folded, the group's tasks are not found; its header still is.
    ASSERT_TRUE(model->ToggleRow(1));
    EXPECT_EQ(TwTaskRowsOf(*model, refs), (std::vector<unsigned>{1, 2}));

    // The same task name on another computer is another task.
    EXPECT_TRUE(TwTaskRowsOf(*model, {{wxString(), "other", "y"}}).empty());
    EXPECT_TRUE(TwTaskRowsOf(*model, {}).empty());
}

TEST_F(SelectionTest, TheTopRowFallsBackToItsOldPlace) {
    ModelPtr model = NewModel();
    EXPECT_FALSE(TwTopRowAfter(*model, {wxString(), "h", "x"}, 3));
    model->Update(Spread(10));
    const struct {
        TwTaskRowRef top;
        unsigned oldRow;
        unsigned row;
    } cases[] = {
        {{wxString(), "c007", "t007"}, 2, 7},   // found: where it is now
        {{wxString(), "gone", "t007"}, 2, 2},   // gone: the old place
        {{wxString(), "gone", "t007"}, 40, 9},  // past the end: the last row
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TwTopRowAfter(*model, c.top, c.oldRow), c.row) << c.top.computer << c.oldRow;
    }
}

class TasksViewTest : public TaskTest {
  protected:
    void SetUp() override {
        if (!TwWxGuiReady()) {
            GTEST_SKIP() << "no display";
        }
        frame = new wxFrame(nullptr, wxID_ANY, "tasks", wxDefaultPosition, wxSize(900, 400));
        view = new TasksView(frame);
        frame->Show();
        view->onCommand = [this](const std::vector<TwTaskRow>& tasks, const wxString& op) {
            wxString line = op;
            for (const TwTaskRow& task : tasks) {
                line += " " + task.name;
            }
            sent.push_back(line);
        };
        view->confirm = [this](const wxString& text, const wxString& caption, long style) {
            questions.push_back(caption + "|" + text);
            questionStyle = style;
            return answer;
        };
        Settle();
    }
    void TearDown() override {
        if (frame != nullptr) {
            frame->Destroy();
            Settle();
        }
    }
    // The toolkit lays rows out and scrolls on its own clock: events are
    // handled for a while, not for a number of rounds.
    static void Settle(long ms = 100) {
        const wxStopWatch watch;
        do {
            wxYield();
            wxTheApp->ProcessIdle();
            wxMilliSleep(5);
        } while (watch.Time() < ms);
    }
    TwTaskModel& Model() { return *view->model; }
    void Update(std::vector<TwTaskRow> tasks) {
        Model().Update(std::move(tasks));
        Settle();
    }
    void SelectRows(const std::vector<unsigned>& rows) {
        wxDataViewItemArray items;
        for (const unsigned row : rows) {
            items.push_back(Model().GetItem(row));
        }
        view->DataView()->SetSelections(items);
    }
    std::vector<unsigned> SelectedRows() {
        wxDataViewItemArray items;
        view->DataView()->GetSelections(items);
        std::vector<unsigned> rows;
        for (const wxDataViewItem& item : items) {
            rows.push_back(Model().GetRow(item));
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Sends a data-view event as the control does; true when passed on.
    bool Send(wxEventType type, unsigned row, int column = -1) {
        wxDataViewColumn* named = column >= 0 ? view->DataView()->GetColumn(column) : nullptr;
        wxDataViewEvent event(type, view->DataView(), named, Model().GetItem(row));
        event.Skip(false);
        view->DataView()->GetEventHandler()->ProcessEvent(event);
        return event.GetSkipped();
    }
    // Scrolls the list as the user would: a fresh window may still settle
    // its row heights after the first scroll, so it is repeated until
    // `row` stands on top.
    std::optional<unsigned> ScrollTo(unsigned row) {
        for (int attempt = 0; attempt < 5 && view->TopRow() != row; ++attempt) {
            view->ScrollToTop(row);
            TopRowOnceAt(row);
        }
        return view->TopRow();
    }
    // Handles events until the control shows `row` on top, or a second
    // passed; the top row then.
    std::optional<unsigned> TopRowOnceAt(unsigned row) {
        const wxStopWatch watch;
        while (view->TopRow() != row && watch.Time() < 1000) {
            Settle(10);
        }
        return view->TopRow();
    }
    wxString TaskAt(unsigned row) { return Model().Rows()[row].group->rows.front().name; }

    TwTempHome home;
    wxFrame* frame = nullptr;
    TasksView* view = nullptr;
    std::vector<wxString> sent;
    std::vector<wxString> questions;
    long questionStyle = 0;
    bool answer = false;
};

TEST_F(TasksViewTest, ColumnsAndTheirDefaultVisibility) {
    const std::vector<wxString> expected = {
        "Project",    "Application", "Name", "CPU %",          "Elapsed Time", "Time Left",
        "Progress %", "Deadline",    "Use",  "Status",         "Computer",     "Account",
        "Checkpoint", "Received",    "Debt", "Virtual memory", "Memory"};
    EXPECT_EQ(view->ColumnNames(), expected);
    for (unsigned col = 0; col < 17; ++col) {
        const wxDataViewColumn* column = view->DataView()->GetColumn(col);
        EXPECT_EQ(view->Shown()[col], col <= 10) << col;
        EXPECT_EQ(column->IsHidden(), col > 10) << col;
        EXPECT_EQ(column->GetModelColumn(), col);
    }
    EXPECT_EQ(view->DataView()->GetColumn(6)->GetRenderer()->GetVariantType(), "long");
    EXPECT_EQ(view->DataView()->GetColumn(3)->GetAlignment(), wxALIGN_RIGHT);
}

TEST_F(TasksViewTest, ColumnChoicesApplyStoreAndComeBack) {
    view->SetColumnsShown(std::vector<bool>(16, true));  // wrong count
    EXPECT_TRUE(view->DataView()->GetColumn(11)->IsHidden());
    EXPECT_FALSE(TwOpenConfig()->HasGroup("/Columns"));

    view->OnColumnMenuChoice(kTaskColumnMenuId + 11);  // show "Account"
    view->OnColumnMenuChoice(kTaskColumnMenuId + 9);   // hide "Status"
    view->OnColumnMenuChoice(kTaskColumnMenuId + 17);  // no such column
    EXPECT_FALSE(view->DataView()->GetColumn(11)->IsHidden());
    EXPECT_TRUE(view->DataView()->GetColumn(9)->IsHidden());
    EXPECT_TRUE(TwOpenConfig()->ReadBool("/Columns/tasks/11", false));
    EXPECT_FALSE(TwOpenConfig()->ReadBool("/Columns/tasks/9", true));
    EXPECT_TRUE(TwOpenConfig()->ReadBool("/Columns/tasks/0", false));  // every column written

    TasksView* again = new TasksView(frame);
    again->SetSize(frame->GetClientSize());  // a view is never laid out at its tiny default size
    EXPECT_EQ(again->Shown(), view->Shown());
    EXPECT_TRUE(again->DataView()->GetColumn(9)->IsHidden());
}

TEST_F(TasksViewTest, MenuCountsTheTasksOfASelectedGroupOnce) {
    Update({Named("a"), Named("b"), Named("c")});
    ASSERT_EQ(Model().GetCount(), 1u);
    SelectRows({0});
    EXPECT_EQ(Names(view->Selected()), (std::vector<wxString>{"a", "b", "c"}));

    std::vector<wxString> labels;
    const std::unique_ptr<wxMenu> menu = TwTaskMenu(view->Selected().size());
    for (const wxMenuItem* item : menu->GetMenuItems()) {
        labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabel());
    }
    EXPECT_EQ(labels, (std::vector<wxString>{"&Suspend (3 tasks)", "&Resume (3 tasks)", "-",
                                             "&Abort (3 tasks)", "-", "&Properties"}));
    EXPECT_NE(TwTaskMenu(1)->FindItem(TasksView::kAbortId), nullptr);

    // The header and one of its own tasks: still three tasks.
    Send(wxEVT_DATAVIEW_ITEM_ACTIVATED, 0);
    ASSERT_EQ(Model().GetCount(), 4u);
    SelectRows({0, 2});
    view->OnMenuChoice(TasksView::kSuspendId, view->Selected());
    SelectRows({2});
    view->OnMenuChoice(TasksView::kResumeId, view->Selected());
    EXPECT_EQ(sent, (std::vector<wxString>{"suspend a b c", "resume b"}));
}

TEST_F(TasksViewTest, AbortAsksFirstAndNoSendsNothing) {
    const std::vector<TwTaskRow> tasks = {Named("a"), Named("b")};
    view->OnMenuChoice(TasksView::kAbortId, tasks);
    EXPECT_TRUE(sent.empty());
    answer = true;
    view->OnMenuChoice(TasksView::kAbortId, tasks);
    EXPECT_EQ(sent, (std::vector<wxString>{"abort a b"}));
    EXPECT_EQ(questions,
              (std::vector<wxString>(2,
                                     "Abort tasks|Abort 2 task(s)?\n\nAborted work is lost and "
                                     "cannot be resumed.")));
    EXPECT_EQ(questionStyle, wxICON_WARNING);
}

TEST_F(TasksViewTest, PropertiesShowTheFirstTaskAndSendNothing) {
    TwDialogAnswers ok;
    ok.Then(wxID_OK);
    view->OnMenuChoice(TasksView::kPropertiesId, {Named("first"), Named("second")});
    ASSERT_EQ(ok.seen.size(), 1u);
    EXPECT_EQ(ok.seen[0].title, "Task: first");
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(questions.empty());
}

TEST_F(TasksViewTest, RightClickWithoutSelectionOrCallbackIsPassedOn) {
    Update({Named("a")});
    EXPECT_TRUE(Send(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, 0));
    SelectRows({0});
    view->onCommand = nullptr;
    EXPECT_TRUE(Send(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, 0));
    view->OnMenuChoice(TasksView::kSuspendId, view->Selected());  // no callback: no call
}

TEST_F(TasksViewTest, DoubleClickFoldsOnlyGroupsOfSeveralTasks) {
    Update({MakeTask("a", "P", "app", "alone"), Named("a"), Named("b")});
    ASSERT_EQ(Model().GetCount(), 2u);
    ASSERT_EQ(TaskAt(0), "alone");
    EXPECT_TRUE(Send(wxEVT_DATAVIEW_ITEM_ACTIVATED, 0));  // passed on
    EXPECT_EQ(Model().GetCount(), 2u);
    EXPECT_TRUE(Send(wxEVT_DATAVIEW_ITEM_ACTIVATED, 1));
    EXPECT_EQ(Model().GetCount(), 4u);
    Send(wxEVT_DATAVIEW_ITEM_ACTIVATED, 1);
    EXPECT_EQ(Model().GetCount(), 2u);
}

TEST_F(TasksViewTest, HeaderClicksSortByTheModel) {
    std::vector<TwTaskRow> tasks = Spread(3);
    tasks[0].status = "Running";
    tasks[1].status = "Ready to start";
    tasks[2].status = "Waiting to run";
    Update(tasks);
    EXPECT_FALSE(Send(wxEVT_DATAVIEW_COLUMN_HEADER_CLICK, 0, 9));  // not passed on
    EXPECT_EQ(Model().SortColumn(), 9);
    EXPECT_TRUE(Model().Ascending());
    const std::vector<wxString> ascending = ColumnTexts(Model(), 9);
    Send(wxEVT_DATAVIEW_COLUMN_HEADER_CLICK, 0, 9);
    EXPECT_FALSE(Model().Ascending());
    std::vector<wxString> descending = ColumnTexts(Model(), 9);
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(descending, ascending);
}

TEST_F(TasksViewTest, SelectionStaysWithItsTasksWhenTheRowCountChanges) {
    Update(Spread(20));
    SelectRows({3, 7});  // t003, t007
    view->DataView()->SetCurrentItem(Model().GetItem(7));
    std::vector<TwTaskRow> more = Spread(20);
    more.erase(more.begin() + 5);  // t005 goes
    for (const TwTaskRow& task : Spread(4, "a")) {
        more.push_back(task);  // groups that sort in front
    }
    Update(std::move(more));
    ASSERT_EQ(Model().GetCount(), 23u);
    EXPECT_EQ(Names(view->Selected()), (std::vector<wxString>{"t003", "t007"}));
    EXPECT_EQ(SelectedRows(), (std::vector<unsigned>{7, 10}));
    EXPECT_EQ(Model().GetRow(view->DataView()->GetCurrentItem()), 10u);

    Update({});
    EXPECT_TRUE(view->Selected().empty());
}

TEST_F(TasksViewTest, SelectionStaysWithItsTasksThroughASortAndAFold) {
    std::vector<TwTaskRow> tasks = {Named("b"), Named("a"), Named("c")};
    tasks[0].cpu_pct = 3;
    tasks[1].cpu_pct = 1;
    tasks[2].cpu_pct = 2;
    Update(tasks);
    Send(wxEVT_DATAVIEW_ITEM_ACTIVATED, 0);  // unfold: header, a, b, c
    ASSERT_EQ(Model().GetCount(), 4u);
    SelectRows({1});  // "a"

    Send(wxEVT_DATAVIEW_COLUMN_HEADER_CLICK, 0, 3);
    Send(wxEVT_DATAVIEW_COLUMN_HEADER_CLICK, 0, 3);  // CPU % falling: b, c, a
    EXPECT_EQ(SelectedRows(), std::vector<unsigned>{3});
    EXPECT_EQ(Names(view->Selected()), std::vector<wxString>{"a"});

    // Folded away, the task is no longer selected: a command on the header
    // would act on all three.
    Send(wxEVT_DATAVIEW_ITEM_ACTIVATED, 0);
    EXPECT_TRUE(view->Selected().empty());
}

TEST_F(TasksViewTest, TheTopRowStaysOnTopThroughUpdatesAndSorts) {
    Update(Spread(300));
    ASSERT_EQ(ScrollTo(120), 120u);

    std::vector<TwTaskRow> more = Spread(300);
    for (const TwTaskRow& task : Spread(9, "a")) {
        more.push_back(task);  // nine rows in front
    }
    Update(more);
    EXPECT_EQ(TopRowOnceAt(129), 129u);
    Update(more);  // the same rows: the list does not creep
    Settle(200);
    EXPECT_EQ(view->TopRow(), 129u);

    Send(wxEVT_DATAVIEW_COLUMN_HEADER_CLICK, 0, 10);
    Send(wxEVT_DATAVIEW_COLUMN_HEADER_CLICK, 0, 10);  // computers falling: c120 is row 179
    EXPECT_EQ(TopRowOnceAt(179), 179u);
    EXPECT_EQ(TaskAt(179), "t120");

    // A list at its start stays there, so new rows on top show.
    ASSERT_EQ(ScrollTo(0), 0u);
    Update(Spread(310, "z"));
    Settle(200);
    EXPECT_EQ(TopRowOnceAt(0), 0u);
}

// The page as the user sees it, saved as tasksview.png in the test's
// working folder (the build folder): group rows in their status colour, a
// task with the deadline warning in the warning colour.
TEST_F(TasksViewTest, ScreenshotShowsRowColours) {
    gSettings.cpu_colours[2] = wxColour(40, 160, 40);
    std::vector<TwTaskRow> tasks = {Named("a"), Named("b"), MakeTask("late", "P", "app", "x")};
    tasks[0].status_category = 2;
    tasks[1].status_category = 2;
    tasks[0].progress_pct = 40;
    tasks[1].progress_pct = 60;
    tasks[2].deadline_warning = true;
    Update(tasks);
    Send(wxEVT_DATAVIEW_ITEM_ACTIVATED, 0);  // expanded: header, a, b, late
    frame->SetSize(wxSize(1270, 300));       // wide enough for the progress bars
    ASSERT_EQ(ScrollTo(0), 0u);
    Settle(200);

    wxDataViewCtrl& control = *view->DataView();
    const wxSize size = control.GetSize();
    wxBitmap shot(size);
    {
        wxScreenDC screen;
        wxMemoryDC memory(shot);
        const wxPoint origin = control.GetScreenPosition();
        memory.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y);
    }
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    const wxImage image = shot.ConvertToImage();
    EXPECT_TRUE(image.SaveFile("tasksview.png", wxBITMAP_TYPE_PNG));

    // Sampled right of the short project texts, inside the first column.
    const auto colourOfRow = [&](unsigned row) {
        const wxRect rect = control.GetItemRect(Model().GetItem(row));
        const int x = 140;
        const int y = rect.y + rect.height / 2;
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    ASSERT_EQ(Model().GetCount(), 4u);
    EXPECT_EQ(colourOfRow(0), gSettings.cpu_colours[2]);
    EXPECT_EQ(colourOfRow(2), gSettings.cpu_colours[2]);
    EXPECT_EQ(colourOfRow(3), gSettings.warning_colour);
}

}  // namespace
