/*
 * Tests TwListView through a three-column subclass placed in a shown frame. Tables go in through
 * SetTable, header clicks arrive as synthetic column-click events, and results are read back
 * through OnGetItemText, OnGetItemAttr and the selection. Each test starts from default settings
 * and a temporary home, so stored column choices and global flags never carry over between tests.
 * TearDown destroys the frame, and with it every view created on it, before putting back the
 * settings the run had. The tests cover sorting, keyed selection, scroll position, hint rows,
 * hidden columns with their stored config, and grid-line flags.
 */
#include "views/tw_listview.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include "core/tw_config.h"
#include "core/tw_settings.h"
#include "tests/support/temp_home.h"
#include "tests/support/wx_gui_environment.h"
#include "views/tw_columns.h"

namespace {

// A list view as the program's pages build theirs: name, size, note.
class SampleView : public TwListView {
  public:
    // Column 1 is declared numeric, so a sort on Size compares values rather than text. The key
    // given to EnableColumnMenu names the group under /Columns where the column tests find the
    // stored show and hide flags.
    SampleView(wxWindow* parent, const wxString& key) : TwListView(parent) {
        AppendColumn("Name", wxLIST_FORMAT_LEFT, 100);
        AppendColumn("Size", wxLIST_FORMAT_RIGHT, 80);
        AppendColumn("Note", wxLIST_FORMAT_LEFT, 150);
        SetNumericColumns({1});
        EnableSorting();
        EnableColumnMenu(key);
    }
    using TwListView::OnGetItemAttr;
    using TwListView::OnGetItemText;
    using TwListView::SetTable;
};

// Rows "r0" ... with the sizes given, keyed by name.
TwListTable Sized(const std::vector<int>& sizes) {
    // Only the Name and Size cells are filled, and each key equals the name. So {30, 5, 200} gives
    // r0 with 30, r1 with 5 and r2 with 200.
    TwListTable table;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // %zu matches the std::size_t index, so names run r0, r1, r2 in table order.
        const wxString name = wxString::Format("r%zu", i);
        table.cells.push_back({name, wxString::Format("%d", sizes[i])});
        table.keys.push_back(name);
    }
    return table;
}

class ListViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // GTEST_SKIP still lets TearDown run, with frame left null.
        if (!TwWxGuiReady()) {
            GTEST_SKIP() << "no display";
        }
        // The tests rely on the defaults, such as stripes off and horizontal rules on.
        gSettings = TwSettings();
        frame = new wxFrame(nullptr, wxID_ANY, "list", wxDefaultPosition, wxSize(400, 300));
        view = new SampleView(frame, "sample");
        frame->Show();
        // Lets the shown frame and the control handle their pending events before any test reads
        // sizes or items.
        Settle();
    }
    void TearDown() override {
        // Skipped tests never made a frame, so there is nothing to destroy.
        if (frame != nullptr) {
            // Destroy on a top-level window is deferred, and Settle lets that deletion happen
            // before settings change back.
            frame->Destroy();
            Settle();
        }
        gSettings = saved;
    }
    // Runs a fixed five rounds of wxYield rather than waiting for a condition, so deferred work
    // that needs more rounds can still be pending afterwards.
    void Settle() {
        for (int i = 0; i < 5; ++i) {
            wxYield();
        }
    }
    void ClickHeader(int column) {
        // Builds the event the control would send for a header click and passes it to the view's
        // own handler, so the sort code runs without mouse input.
        wxListEvent click(wxEVT_LIST_COL_CLICK, view->GetId());
        click.m_col = column;
        click.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(click);
    }
    std::vector<wxString> Names() const {
        std::vector<wxString> names;
        // Reads column 0 through the virtual-list callback, so names come out in display order.
        for (long item = 0; item < view->GetItemCount(); ++item) {
            names.push_back(view->OnGetItemText(item, 0));
        }
        return names;
    }
    std::vector<wxString> SelectedNames() const {
        std::vector<wxString> names;
        for (const std::size_t row : view->SelectedRows()) {
            // SelectedRows yields indexes into the table, not display positions, so the name comes
            // from the table's own cells.
            names.push_back(view->Data().Table().cells[row][0]);
        }
        return names;
    }
    void Select(long item) {
        // Sets the state on one item only, and items selected earlier stay selected, as the
        // two-item tests expect.
        view->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }

    // Declared first, so the temporary home exists before the view writes any column choice.
    TwTempHome home;
    // Copied when the fixture is built, before SetUp resets gSettings, so TearDown restores the
    // run's own settings.
    TwSettings saved = gSettings;
    wxFrame* frame = nullptr;
    SampleView* view = nullptr;
};

TEST_F(ListViewTest, HeaderClicksSortAndTheOrderSurvivesNewTables) {
    view->SetTable(Sized({30, 5, 200}));
    EXPECT_EQ(Names(), (std::vector<wxString>{"r0", "r1", "r2"}));
    // The numeric compare gives 5 < 30 < 200, so the order is r1, r0, r2. Compared as text, "200"
    // would come first.
    ClickHeader(1);
    EXPECT_EQ(Names(), (std::vector<wxString>{"r1", "r0", "r2"}));
    // A second click on the same column reverses the order.
    ClickHeader(1);
    EXPECT_EQ(Names(), (std::vector<wxString>{"r2", "r0", "r1"}));

    // The descending sort on Size is applied again to the new table, so sizes 4, 3, 2, 1 put r3 on
    // top.
    view->SetTable(Sized({1, 2, 3, 4}));
    EXPECT_EQ(view->GetItemCount(), 4);
    EXPECT_EQ(Names(), (std::vector<wxString>{"r3", "r2", "r1", "r0"}));
    EXPECT_EQ(view->OnGetItemText(0, 1), "4");
    // Both an out-of-range column and an out-of-range row read as an empty string.
    EXPECT_EQ(view->OnGetItemText(0, 7), "");
    EXPECT_EQ(view->OnGetItemText(9, 0), "");
}

TEST_F(ListViewTest, AnEqualTableIsNotTakenOver) {
    TwListTable table = Sized({1, 2});
    // The first call gets a copy, so table still equals what the view now shows.
    view->SetTable(TwListTable(table));
    view->SetTable(std::move(table));
    // Left as it was: nothing was moved out of it.
    EXPECT_EQ(table.cells.size(), 2u);
    EXPECT_EQ(table.keys.size(), 2u);
}

TEST_F(ListViewTest, SelectionFollowsKeyedRowsThroughUpdatesAndSorts) {
    view->SetTable(Sized({10, 20, 30, 40}));
    Select(1);
    Select(3);
    // r1 gone, two rows added in front: r3 must stay selected, r1 drops out.
    TwListTable next;
    next.cells = {{"n0", "1"}, {"n1", "2"}, {"r0", "10"}, {"r2", "30"}, {"r3", "40"}};
    next.keys = {"n0", "n1", "r0", "r2", "r3"};
    // Selection is matched by key. r3 moves from item 3 to item 4 and stays selected. r1 has no
    // match and is dropped.
    view->SetTable(std::move(next));
    EXPECT_EQ(SelectedNames(), (std::vector<wxString>{"r3"}));

    // With no sort yet, item 0 is n0, table row 0.
    Select(0);
    ClickHeader(1);
    ClickHeader(1);  // descending: r3 40, r2, r0, n1, n0
    // r3 comes before n0 here, which is the display order, even though n0 is table row 0.
    EXPECT_EQ(SelectedNames(), (std::vector<wxString>{"r3", "n0"}));
    EXPECT_EQ(view->GetItemState(0, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    EXPECT_EQ(view->GetItemState(4, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    EXPECT_EQ(view->GetSelectedItemCount(), 2);
}

TEST_F(ListViewTest, SelectionWithoutKeysFollowsRowIndexThroughASort) {
    // No keys are given, so selection is tied to the table row index.
    view->SetTable({{"b"}, {"c"}, {"a"}}, {});
    Select(0);  // row 0, "b"
    ClickHeader(0);
    EXPECT_EQ(SelectedNames(), (std::vector<wxString>{"b"}));
    // The ascending sort shows a, b, c, so row 0 ("b") is now item 1.
    EXPECT_EQ(view->GetItemState(1, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
}

TEST_F(ListViewTest, TheTopRowStaysOnTopWhenRowsArriveAbove) {
    // Two hundred rows of size 0, enough to scroll. No sort is active, so new rows stay where they
    // are inserted.
    std::vector<int> sizes(200);
    view->SetTable(Sized(sizes));
    Settle();
    // Scrolling to the end and then back to item 50 leaves a top item well past 0.
    view->ScrollList(0, 0);
    view->EnsureVisible(199);
    view->EnsureVisible(50);
    Settle();
    const long top = view->GetTopItem();
    // Guards against a list that did not scroll, where the check below would prove nothing.
    ASSERT_GT(top, 0);
    const wxString topName = view->OnGetItemText(top, 0);

    TwListTable more = Sized(std::vector<int>(200));
    for (int i = 0; i < 7; ++i) {
        // Each insert goes to the front, so the table starts new6 ... new0 and every old row moves
        // down by 7.
        more.cells.insert(more.cells.begin(), {wxString::Format("new%d", i), "0"});
        more.keys.insert(more.keys.begin(), wxString::Format("new%d", i));
    }
    view->SetTable(std::move(more));
    Settle();
    // The view keeps the same keyed row on top, so the top index has grown by 7.
    EXPECT_EQ(view->OnGetItemText(view->GetTopItem(), 0), topName);
}

TEST_F(ListViewTest, RowColoursAndStripes) {
    TwListTable table = Sized({1, 2, 3, 4});
    // A default wxColour is not valid and means the row has no colour of its own.
    table.colours = {wxColour(), wxColour(), wxColour(), wxColour(10, 20, 30)};
    view->SetTable(std::move(table));
    EXPECT_EQ(view->OnGetItemAttr(1), nullptr);  // stripes are off by default
    gSettings.stripes = true;
    // With stripes on, the odd item 1 gets the stripe background and the even item 2 gets no
    // attribute.
    ASSERT_NE(view->OnGetItemAttr(1), nullptr);
    EXPECT_EQ(view->OnGetItemAttr(1)->GetBackgroundColour(), wxColour(242, 242, 242));
    EXPECT_EQ(view->OnGetItemAttr(2), nullptr);
    // Item 3 is also odd, but the table's own colour takes the place of the stripe.
    EXPECT_EQ(view->OnGetItemAttr(3)->GetBackgroundColour(), wxColour(10, 20, 30));
}

TEST_F(ListViewTest, HintRowStandsInTheWidestColumnUntilTheNextTable) {
    view->SetTable(Sized({3, 1, 2}));
    ClickHeader(1);
    // Note is the widest column at 150, so the hint text goes there and the other cells stay
    // empty.
    view->ShowHint("Select only one computer");
    ASSERT_EQ(view->GetItemCount(), 1);
    EXPECT_EQ(view->OnGetItemText(0, 2), "Select only one computer");
    EXPECT_EQ(view->OnGetItemText(0, 0), "");
    // Showing the same hint again does not add a second row.
    view->ShowHint("Select only one computer");
    EXPECT_EQ(view->GetItemCount(), 1);

    // The ascending sort on Size set before the hint still applies: 1, 2, 3 gives r1, r2, r0.
    view->SetTable(Sized({3, 1, 2}));
    EXPECT_EQ(Names(), (std::vector<wxString>{"r1", "r2", "r0"}));
}

TEST_F(ListViewTest, ColumnMenuHidesShowsAndStoresOneColumn) {
    EXPECT_EQ(view->ViewKey(), "sample");
    EXPECT_EQ(view->ColumnTitles(), (std::vector<wxString>{"Name", "Size", "Note"}));
    EXPECT_EQ(view->Shown(), (std::vector<bool>{true, true, true}));

    // Menu ids count from kListColumnMenuId, so +1 toggles Size. A hidden column has width 0, and
    // the choice is stored as false under the view's key.
    view->OnColumnMenuChoice(kListColumnMenuId + 1);
    EXPECT_EQ(view->GetColumnWidth(1), 0);
    EXPECT_EQ(view->Shown(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(TwOpenConfig()->ReadBool("/Columns/sample/1", true), false);
    view->ShowHint("hint");  // never lands in the hidden column
    EXPECT_EQ(view->OnGetItemText(0, 2), "hint");

    view->OnColumnMenuChoice(kListColumnMenuId + 1);
    // Showing the column again brings back the 80 it was created with.
    EXPECT_EQ(view->GetColumnWidth(1), 80);
    EXPECT_EQ(TwOpenConfig()->ReadBool("/Columns/sample/1", false), true);
    // +3 is past the last of the three columns, so nothing changes.
    view->OnColumnMenuChoice(kListColumnMenuId + 3);  // no such column
    EXPECT_EQ(view->Shown(), (std::vector<bool>{true, true, true}));

    // A second view of the same key starts from the stored choice.
    view->OnColumnMenuChoice(kListColumnMenuId + 2);
    // The twin is created on the same frame, which destroys it in TearDown.
    SampleView* twin = new SampleView(frame, "sample");
    EXPECT_EQ(twin->Shown(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(twin->GetColumnWidth(2), 0);
}

TEST_F(ListViewTest, SettingsDialogFlagsApplyAndStoreOnlyWithTheRightCount) {
    // Two flags for three columns are ignored entirely: nothing is applied and nothing is written.
    view->SetColumnsShown({false, true});
    EXPECT_EQ(view->Shown(), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(TwOpenConfig()->HasGroup("/Columns"));

    // With the right count, each flag is applied and stored under its column index. Column 1 keeps
    // its width of 80.
    view->SetColumnsShown({false, true, false});
    EXPECT_EQ(view->GetColumnWidth(0), 0);
    EXPECT_EQ(view->GetColumnWidth(1), 80);
    const TwConfigPtr config = TwOpenConfig();
    EXPECT_FALSE(config->ReadBool("/Columns/sample/0", true));
    EXPECT_TRUE(config->ReadBool("/Columns/sample/1", false));
    EXPECT_FALSE(config->ReadBool("/Columns/sample/2", true));
}

TEST_F(ListViewTest, AViewWithoutKeyAppliesFlagsButStoresNothing) {
    // An empty key still lets flags take effect, but gives no config group to write to.
    SampleView* plain = new SampleView(frame, "");
    plain->SetColumnsShown({true, false, true});
    EXPECT_EQ(plain->GetColumnWidth(1), 0);
    EXPECT_FALSE(TwOpenConfig()->HasGroup("/Columns"));
}

TEST_F(ListViewTest, GridLinesFollowTheSettingsAndKeepTheRows) {
    view->SetTable(Sized({1, 2}));
    // The defaults have horizontal rules on and vertical rules off.
    EXPECT_TRUE(view->HasFlag(wxLC_HRULES));
    EXPECT_FALSE(view->HasFlag(wxLC_VRULES));
    gSettings.grid_h = false;
    gSettings.grid_v = true;
    // ApplyGridLines reads gSettings again. The style change must keep wxLC_VIRTUAL and the rows,
    // which the checks that follow confirm.
    view->ApplyGridLines();
    EXPECT_FALSE(view->HasFlag(wxLC_HRULES));
    EXPECT_TRUE(view->HasFlag(wxLC_VRULES));
    EXPECT_TRUE(view->HasFlag(wxLC_VIRTUAL));
    EXPECT_EQ(view->GetItemCount(), 2);
    EXPECT_EQ(view->OnGetItemText(1, 0), "r1");
}

}  // namespace
