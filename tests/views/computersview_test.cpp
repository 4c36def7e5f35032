/*
 * Tests the computers view. The table builder turns computers and their snapshots into cells,
 * colours and flags, and the hit test maps an x offset to a column. A fixture with a real frame
 * covers in-place cell editing, check boxes, the context menu and removal confirmation. The
 * fixture sends fake mouse, key, focus and list events straight to the item area, header or
 * editor, and records what the view reports through onEdit and onCommand as text lines. Window
 * tests skip without a display; the fixture saves gSettings and restores it on teardown.
 */
#include "views/tw_computersview.h"

#include <gtest/gtest.h>

#include <chrono>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "core/tw_settings.h"
#include "tests/support/temp_home.h"
#include "tests/support/wx_gui_environment.h"

namespace {

// Builds a computer in group "lab" whose host is its name plus ".local", so the expected cells can
// be spelled out from the arguments.
TwComputer Computer(const wxString& name, long port, bool enabled, const wxString& password) {
    TwComputer computer;
    computer.name = name;
    computer.group = "lab";
    computer.host = name + ".local";
    computer.port = port;
    computer.enabled = enabled;
    computer.password = password;
    return computer;
}

TEST(ComputerTable, CellsColoursAndFlags) {
    TwSnapshot online;
    online.connected = true;
    online.version = "8.0.2";
    online.platform = "x86_64-pc-linux-gnu";
    TwSnapshot failed;
    failed.version = "7.0.0";
    // Snapshots are looked up by computer name. "b" has one that is not connected, "c" maps to
    // null and "d" has no entry, and all three show "Not connected". "off" points at a connected
    // snapshot but is disabled.
    const std::map<wxString, TwSnapshot*> snapshots{
        {"a", &online}, {"b", &failed}, {"c", nullptr}, {"off", &online}};
    const TwComputerRows rows = TwComputerTable(
        {Computer("a", 31416, true, "pw"), Computer("b", 1, true, ""), Computer("c", 2, true, ""),
         Computer("d", 3, true, ""), Computer("off", 4, false, "")},
        snapshots);
    // A set password shows as asterisks and an empty one as "(auto)". Row b's snapshot holds a
    // version but is not connected, and its version and platform cells stay empty.
    EXPECT_EQ(rows.table.cells[0],
              (std::vector<wxString>{"lab", "a", "a.local", "31416", "*****", "8.0.2",
                                     "x86_64-pc-linux-gnu", "Connected"}));
    EXPECT_EQ(rows.table.cells[1], (std::vector<wxString>{"lab", "b", "b.local", "1", "(auto)", "",
                                                          "", "Not connected"}));
    EXPECT_EQ(rows.table.cells[2][7], "Not connected");
    EXPECT_EQ(rows.table.cells[3][7], "Not connected");
    // A disabled computer is grey whatever its snapshot says.
    EXPECT_EQ(rows.table.cells[4][7], "Connected");
    // A connected, enabled row has no colour of its own: its wxColour is invalid.
    EXPECT_FALSE(rows.table.colours[0].IsOk());
    for (int row : {1, 2, 3}) {
        EXPECT_EQ(rows.table.colours[row], kComputerOfflineColour) << row;
    }
    EXPECT_EQ(rows.table.colours[4], kComputerDisabledColour);
    EXPECT_EQ(rows.names, (std::vector<wxString>{"a", "b", "c", "d", "off"}));
    EXPECT_EQ(rows.enabled, (std::vector<bool>{true, true, true, true, false}));
    // Port sorts as a number.
    EXPECT_EQ(TwListOrder(rows.table, 3, true, {3}), (std::vector<std::size_t>{1, 2, 3, 4, 0}));
}

// Columns sit side by side with the given widths: column 0 covers x 0 to 99, and column 1 has
// width 0 and is never hit. Column 2 covers 100 to 149 and column 3 covers 150 to 179. An x below
// 0, or at the total width of 180 or beyond, gives -1.
TEST(ColumnAtX, RunningSumsSkipHiddenColumns) {
    const std::vector<int> widths{100, 0, 50, 30};
    const struct {
        int x;
        int column;
    } cases[] = {{-1, -1}, {0, 0}, {99, 0}, {100, 2}, {149, 2}, {150, 3}, {179, 3}, {180, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(TwColumnAtX(widths, c.x), c.column) << c.x;
    }
}

// Builds a frame whose view has three rows in this order: alpha (enabled, with a password), beta
// (disabled) and gamma (enabled). Each onEdit call becomes "name column text", and each onCommand
// call becomes the operation followed by the names.
class ComputersViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TwWxGuiReady()) {
            GTEST_SKIP() << "no display";
        }
        // Tests expect default settings, so whatever earlier tests left is replaced. TearDown puts
        // back the copy in saved.
        gSettings = TwSettings();
        frame = new wxFrame(nullptr, wxID_ANY, "computers", wxDefaultPosition, wxSize(1100, 400));
        view = new ComputersView(frame);
        frame->Show();
        computers = {Computer("alpha", 31416, true, "secret"), Computer("beta", 2000, false, ""),
                     Computer("gamma", 3000, true, "")};
        view->SetRows(computers, {});
        view->onEdit = [this](const wxString& name, int column, const wxString& text) {
            edits.push_back(wxString::Format("%s %d %s", name, column, text));
        };
        view->onCommand = [this](const std::vector<wxString>& names, const wxString& op) {
            wxString line = op;
            for (const wxString& name : names) {
                line += " " + name;
            }
            sent.push_back(line);
        };
        // Runs pending events so the shown frame and its rows are handled before a test reads cell
        // rectangles or sends presses.
        Settle();
    }
    void TearDown() override {
        // SetUp skips before building the frame when there is no display, which leaves it null.
        // Destroy on a top-level window is deferred, so Settle runs the events that carry it out
        // before the next test.
        if (frame != nullptr) {
            frame->Destroy();
            Settle();
        }
        gSettings = saved;
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i) {
            wxYield();
        }
    }
    void Select(long item) {
        view->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    // The cell's rectangle in the item area's coordinates, where presses
    // and hit tests are.
    wxRect Cell(long item, int column) const {
        wxRect cell;
        EXPECT_TRUE(view->GetSubItemRect(item, column, cell));
        // GetSubItemRect measures from the list control. Subtracting the item area's position
        // moves the rectangle into that child window.
        cell.Offset(-ItemArea()->GetPosition());
        return cell;
    }
    // A left press in `window` at the middle of the cell, as the mouse sends it.
    void PressOnly(wxWindow* window, long item, int column) {
        const wxRect cell = Cell(item, column);
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetPosition(wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2));
        // SetPosition sets both coordinates. For column 0, only x is then moved to 10 pixels in
        // from the cell's right edge.
        if (column == 0) {
            press.m_x = cell.x + cell.width - 10;  // clear of the check box
        }
        press.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(press);
    }
    // A press and what follows it once no second press came.
    void Press(wxWindow* window, long item, int column) {
        // A press on a selected row can leave an edit pending until no second press comes. The
        // loop runs events until the view drops the pending edit, or for at most three seconds.
        // Settle then lets any editor that opened take its place.
        PressOnly(window, item, column);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (view->EditPending() && std::chrono::steady_clock::now() < deadline) {
            wxYield();
            wxMilliSleep(10);
        }
        Settle();
    }
    // Reaches the view's inner item and header windows through its members, so events can be sent
    // to each directly.
    wxWindow* ItemArea() const { return reinterpret_cast<wxWindow*>(view->m_mainWin); }
    wxWindow* Header() const { return reinterpret_cast<wxWindow*>(view->m_headerWin); }

    TwTempHome home;
    // Copied when the fixture is built, before SetUp resets gSettings.
    TwSettings saved = gSettings;
    wxFrame* frame = nullptr;
    ComputersView* view = nullptr;
    std::vector<TwComputer> computers;
    std::vector<wxString> edits;
    std::vector<wxString> sent;
};

// On an unselected row, a press only selects. After Select, a press on the port opens an editor
// filled with it. Enter closes the editor and sends one onEdit for column 3 with the new text, and
// later event runs send no second edit.
TEST_F(ComputersViewTest, PressOnSelectedRowOpensEditorEnterCommits) {
    Press(ItemArea(), 0, 3);  // not selected yet: only selects
    EXPECT_EQ(view->Editor(), nullptr);
    Select(0);
    Press(ItemArea(), 0, 3);
    ASSERT_NE(view->Editor(), nullptr);
    EXPECT_EQ(view->Editor()->GetValue(), "31416");
    view->Editor()->ChangeValue("31417");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, view->Editor()->GetId());
    enter.SetEventObject(view->Editor());
    view->Editor()->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(view->Editor(), nullptr);
    EXPECT_EQ(edits, (std::vector<wxString>{"alpha 3 31417"}));
    Settle();
    EXPECT_EQ(edits.size(), 1u);  // hiding the editor commits nothing more
}

// The first press of a double click leaves an edit pending. The activation that follows cancels
// it, so no editor opens even after events run, and the row goes to the "edit" command instead.
TEST_F(ComputersViewTest, DoubleClickOnASelectedRowEditsInTheDialogNotInTheCell) {
    Select(1);
    PressOnly(ItemArea(), 1, 1);  // the first press of the double click
    EXPECT_TRUE(view->EditPending());
    EXPECT_EQ(view->Editor(), nullptr);
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, view->GetId());
    activated.m_itemIndex = 1;
    activated.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(activated);
    EXPECT_FALSE(view->EditPending());
    Settle();
    EXPECT_EQ(view->Editor(), nullptr);
    EXPECT_EQ(sent, (std::vector<wxString>{"edit beta"}));
}

// Escape reaches the editor as a char hook and drops the edit without any callback. Losing focus
// instead commits the changed text, here for column 1 of gamma.
TEST_F(ComputersViewTest, EscapeCancelsAndFocusLossCommits) {
    Select(2);
    view->BeginEdit(2, 1);
    ASSERT_NE(view->Editor(), nullptr);
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(view->Editor());
    view->Editor()->GetEventHandler()->ProcessEvent(escape);
    EXPECT_EQ(view->Editor(), nullptr);
    Settle();
    EXPECT_TRUE(edits.empty());

    view->BeginEdit(2, 1);
    ASSERT_NE(view->Editor(), nullptr);
    view->Editor()->ChangeValue("delta");
    wxFocusEvent lost(wxEVT_KILL_FOCUS, view->Editor()->GetId());
    lost.SetEventObject(view->Editor());
    view->Editor()->GetEventHandler()->ProcessEvent(lost);
    EXPECT_EQ(edits, (std::vector<wxString>{"gamma 1 delta"}));
}

// The password editor opens with an empty, masked value. Two SortBy calls and a new table move
// alpha to the last row, yet the commit still reports alpha rather than the row now at alpha's old
// position.
TEST_F(ComputersViewTest, PasswordEditorOpensEmptyHidesWhatIsTypedAndKeepsItsComputer) {
    view->BeginEdit(0, 4);
    ASSERT_NE(view->Editor(), nullptr);
    EXPECT_EQ(view->Editor()->GetValue(), "");
    EXPECT_TRUE(view->Editor()->HasFlag(wxTE_PASSWORD));
    // A new table in another order while the editor is open.
    view->SortBy(1);
    view->SortBy(1);  // descending: gamma, beta, alpha
    view->SetRows(computers, {});
    view->Editor()->ChangeValue("new");
    view->CommitEdit();
    EXPECT_EQ(edits, (std::vector<wxString>{"alpha 4 new"}));
}

// A press on the header, on column 5 or on the first cell's check box, 8 pixels in from the left,
// opens no editor and sends no edit. A press on the group text of the selected row does open one.
TEST_F(ComputersViewTest, HeaderCheckBoxAndOtherColumnsOpenNothing) {
    Select(0);
    Press(Header(), 0, 1);
    EXPECT_EQ(view->Editor(), nullptr);
    Press(ItemArea(), 0, 5);  // "BOINC"
    EXPECT_EQ(view->Editor(), nullptr);
    Press(ItemArea(), 0, 0);  // the group text itself opens one
    ASSERT_NE(view->Editor(), nullptr);
    view->CancelEdit();
    // The check box at the left of the first cell.
    const wxRect cell = Cell(0, 0);
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetPosition(wxPoint(cell.x + 8, cell.y + cell.height / 2));
    press.SetEventObject(ItemArea());
    ItemArea()->GetEventHandler()->ProcessEvent(press);
    Settle();
    EXPECT_EQ(view->Editor(), nullptr);
    EXPECT_TRUE(edits.empty());
}

// The check marks come from the rows given to SetRows. Ticking beta and clearing alpha only send
// enable and disable commands, and the view does not tick beta itself.
TEST_F(ComputersViewTest, CheckBoxesSendEnableAndDisable) {
    EXPECT_TRUE(view->IsItemChecked(0));
    EXPECT_FALSE(view->IsItemChecked(1));
    wxListEvent ticked(wxEVT_LIST_ITEM_CHECKED, view->GetId());
    ticked.m_itemIndex = 1;
    ticked.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(ticked);
    wxListEvent cleared(wxEVT_LIST_ITEM_UNCHECKED, view->GetId());
    cleared.m_itemIndex = 0;
    cleared.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(cleared);
    EXPECT_EQ(sent, (std::vector<wxString>{"enable beta", "disable alpha"}));
    EXPECT_FALSE(view->IsItemChecked(1));  // until the main window says so
}

// With no selection, the menu holds only add and find. With all three rows selected, it adds a
// separator, an edit item for the first selected name and a remove item with the count. Remove
// asks through confirm each time and sends nothing on a no, so the two remove choices give two
// identical questions. Edit, add and scan send their commands without asking, and activating a row
// sends an edit for that row.
TEST_F(ComputersViewTest, MenuAndRemovalConfirmation) {
    auto labels = [](const wxMenu& menu) {
        std::vector<wxString> texts;
        for (const wxMenuItem* item : menu.GetMenuItems()) {
            texts.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabel());
        }
        return texts;
    };
    EXPECT_EQ(labels(*ComputersView::BuildMenu({})),
              (std::vector<wxString>{"&Add computer...", "&Find computers..."}));
    for (long item = 0; item < 3; ++item) {
        Select(item);
    }
    const std::vector<wxString> names = view->SelectedNames();
    EXPECT_EQ(names, (std::vector<wxString>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(view->FirstSelectedName(), wxString("alpha"));
    EXPECT_EQ(labels(*ComputersView::BuildMenu(names)),
              (std::vector<wxString>{"&Add computer...", "&Find computers...", "-",
                                     "&Edit 'alpha'...", "&Remove (3)"}));
    std::vector<wxString> questions;
    bool answer = false;
    view->confirm = [&](const wxString& text, const wxString& caption, long) {
        questions.push_back(caption + "|" + text);
        return answer;
    };
    view->OnMenuChoice(ComputersView::kRemoveId, names);
    EXPECT_TRUE(sent.empty());
    answer = true;
    view->OnMenuChoice(ComputersView::kRemoveId, names);
    view->OnMenuChoice(ComputersView::kEditId, names);
    view->OnMenuChoice(ComputersView::kAddId, names);
    view->OnMenuChoice(ComputersView::kScanId, names);
    EXPECT_EQ(questions, (std::vector<wxString>(2, "Remove|Remove 3 computer(s)?")));
    EXPECT_EQ(sent,
              (std::vector<wxString>{"remove alpha beta gamma", "edit alpha", "add", "scan"}));

    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, view->GetId());
    activated.m_itemIndex = 2;
    activated.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(activated);
    EXPECT_EQ(sent.back(), "edit gamma");
}

}  // namespace
