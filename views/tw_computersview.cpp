/*
 * Builds and drives the computers list. TwComputerTable turns the configured computers and their
 * snapshots into cells, colours and keys, plus a name and an enabled flag per row, which SetRows
 * stores. Item callbacks find the row through RowAt and look up the name and flag in those
 * vectors. Every user action leaves through onCommand, and in-place edits leave through onEdit.
 * Editing goes from a press in OnLeftDown, through a one-shot timer, to BeginEdit, then ends in
 * CommitEdit or CancelEdit. These steps share the editor, editName and editCol, and the pending
 * item, column and name.
 */
#include "views/tw_computersview.h"

#include <algorithm>

#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

namespace {

// Blank space on each side of the check box in the first cell, used to size the area that presses
// ignore.
constexpr int kCheckBoxMargin = 5;
// Used when the system reports no positive double-click time.
constexpr int kFallbackDoubleClickMs = 500;

// One cell per column, in the order the constructor appends them. The password itself never
// appears, and version and platform are blank unless the computer is connected.
std::vector<wxString> ComputerCells(const TwComputer& computer, const TwSnapshot* connected) {
    return {computer.group,
            computer.name,
            computer.host,
            wxString::Format("%ld", computer.port),
            computer.password.empty() ? wxString("(auto)") : wxString("*****"),
            connected != nullptr ? connected->version : wxString(),
            connected != nullptr ? connected->platform : wxString(),
            connected != nullptr ? wxString("Connected") : wxString("Not connected")};
}

}  // namespace

TwComputerRows TwComputerTable(const std::vector<TwComputer>& computers,
                               const std::map<wxString, TwSnapshot*>& snapshots) {
    TwComputerRows rows;
    for (const TwComputer& computer : computers) {
        const auto found = snapshots.find(computer.name);
        // A computer with no snapshot, a null snapshot, or a snapshot that is not connected counts
        // as offline.
        const TwSnapshot* connected =
            found != snapshots.end() && found->second != nullptr && found->second->connected
                ? found->second
                : nullptr;
        rows.table.cells.push_back(ComputerCells(computer, connected));
        // Disabled outranks offline; an enabled, connected computer gets the default colour.
        rows.table.colours.push_back(!computer.enabled      ? kComputerDisabledColour
                                     : connected == nullptr ? kComputerOfflineColour
                                                            : wxColour());
        // The three vectors are pushed together, so index i names the same computer in keys, names
        // and enabled.
        rows.table.keys.push_back(computer.name);
        rows.names.push_back(computer.name);
        rows.enabled.push_back(computer.enabled);
    }
    return rows;
}

// Walks the running left edge of each column; for widths {130, 0, 160}, x 130 is in column 2
// because column 1's range [130,130) is empty, and x 290 gives -1.
int TwColumnAtX(const std::vector<int>& widths, int x) {
    int left = 0;
    for (std::size_t column = 0; column < widths.size(); ++column) {
        if (x >= left && x < left + widths[column]) {
            return static_cast<int>(column);
        }
        left += widths[column];
    }
    return -1;
}

ComputersView::ComputersView(wxWindow* parent)
    : TwListView(parent), confirm(TwMessageBoxConfirm(this)) {
    AppendColumn("Group", wxLIST_FORMAT_LEFT, 130);
    AppendColumn("Computer", wxLIST_FORMAT_LEFT, 160);
    AppendColumn("IP / host", wxLIST_FORMAT_LEFT, 160);
    AppendColumn("Port", wxLIST_FORMAT_RIGHT, 70);
    AppendColumn("Password", wxLIST_FORMAT_LEFT, 90);
    AppendColumn("BOINC", wxLIST_FORMAT_LEFT, 80);
    AppendColumn("Platform", wxLIST_FORMAT_LEFT, 170);
    AppendColumn("Status", wxLIST_FORMAT_LEFT, 150);
    // The Port column sorts as a number.
    SetNumericColumns({3});
    EnableSorting();
    EnableColumnMenu("computers");
    Bind(wxEVT_CONTEXT_MENU, &ComputersView::OnContextMenu, this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &ComputersView::OnActivated, this);
    EnableCheckBoxes(true);
    // Ticking or clearing a box changes nothing here; it sends "enable" or "disable" for that
    // computer, and the box shows whatever checkFlags holds after the next SetRows.
    Bind(wxEVT_LIST_ITEM_CHECKED, [this](wxListEvent& event) { OnChecked(event, "enable"); });
    Bind(wxEVT_LIST_ITEM_UNCHECKED, [this](wxListEvent& event) { OnChecked(event, "disable"); });
    editTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnEditTimer(); });
    // Presses land in the header or the item area, not in the list itself.
    for (wxWindow* child : GetChildren()) {
        child->Bind(wxEVT_LEFT_DOWN, &ComputersView::OnLeftDown, this);
    }
}

void ComputersView::SetRows(const std::vector<TwComputer>& computers,
                            const std::map<wxString, TwSnapshot*>& snapshots) {
    TwComputerRows rows = TwComputerTable(computers, snapshots);
    // Names and flags are stored before the table, so item queries answered while the table is set
    // already find them.
    rowNames = std::move(rows.names);
    checkFlags = std::move(rows.enabled);
    SetTable(std::move(rows.table));
}

const wxString* ComputersView::NameAt(long item) const {
    const std::optional<std::size_t> row = RowAt(item);
    // Null for an item with no row, a row past the names, or a row with an empty name.
    if (!row || *row >= rowNames.size() || rowNames[*row].empty()) {
        return nullptr;
    }
    return &rowNames[*row];
}

bool ComputersView::OnGetItemIsChecked(long item) const {
    const std::optional<std::size_t> row = RowAt(item);
    // An item with no row or no flag shows as checked.
    return !row || *row >= checkFlags.size() || checkFlags[*row];
}

std::vector<wxString> ComputersView::SelectedNames() const {
    std::vector<wxString> names;
    for (std::size_t row : SelectedRows()) {
        // Rows without a name are left out, so the result can be shorter than the selection.
        if (row < rowNames.size() && !rowNames[row].empty()) {
            names.push_back(rowNames[row]);
        }
    }
    return names;
}

std::optional<wxString> ComputersView::FirstSelectedName() const {
    const std::vector<wxString> names = SelectedNames();
    return names.empty() ? std::nullopt : std::optional<wxString>(names.front());
}

void ComputersView::OnChecked(wxListEvent& event, const wxString& op) {
    const wxString* name = NameAt(event.GetIndex());
    if (name != nullptr && onCommand) {
        onCommand({*name}, op);
    }
}

void ComputersView::OnActivated(wxListEvent& event) {
    // A double click stops the pending in-place edit, so only the "edit" command runs.
    editTimer.Stop();
    const wxString* name = NameAt(event.GetIndex());
    if (name != nullptr && onCommand) {
        onCommand({*name}, "edit");
    }
}

// The edit and remove items appear only when names are selected; edit uses the first name and
// remove counts them all.
std::unique_ptr<wxMenu> ComputersView::BuildMenu(const std::vector<wxString>& names) {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(kAddId, "&Add computer...");
    menu->Append(kScanId, "&Find computers...");
    if (!names.empty()) {
        menu->AppendSeparator();
        menu->Append(kEditId, wxString::Format("&Edit '%s'...", names.front()));
        menu->Append(kRemoveId, wxString::Format("&Remove (%zu)", names.size()));
    }
    return menu;
}

// Nothing happens without onCommand; unknown identifiers are ignored.
void ComputersView::OnMenuChoice(int id, const std::vector<wxString>& names) {
    if (!onCommand) {
        return;
    }
    switch (id) {
        case kAddId:
            onCommand({}, "add");
            break;
        case kScanId:
            onCommand({}, "scan");
            break;
        case kEditId:
            if (!names.empty()) {
                onCommand({names.front()}, "edit");
            }
            break;
        case kRemoveId:
            // Removal needs a confirmation function and a Yes from it; with no confirm set,
            // nothing is removed.
            if (!names.empty() && confirm &&
                confirm(wxString::Format("Remove %zu computer(s)?", names.size()), "Remove",
                        wxICON_QUESTION)) {
                onCommand(names, "remove");
            }
            break;
        default:
            break;
    }
}

void ComputersView::OnContextMenu(wxContextMenuEvent& event) {
    const std::vector<wxString> names = SelectedNames();
    // Without a command handler the event goes on to other handlers, and no menu is shown.
    if (!onCommand) {
        event.Skip();
        return;
    }
    std::unique_ptr<wxMenu> menu = BuildMenu(names);
    // The names are copied into the handler, so the choice acts on the selection as it was when
    // the menu opened.
    menu->Bind(wxEVT_MENU,
               [this, names](wxCommandEvent& choice) { OnMenuChoice(choice.GetId(), names); });
    PopupMenu(menu.get());
}

void ComputersView::OnLeftDown(wxMouseEvent& event) {
    // Skipped first so the list still does its own selecting, sorting and resizing.
    event.Skip();
    // Any press commits an open editor and cancels an edit that is still waiting.
    CommitEdit();
    editTimer.Stop();
    // Only the item area opens editors; header presses sort or resize.
    // The item area is a plain window, so the addresses compare directly.
    if (static_cast<const void*>(event.GetEventObject()) != static_cast<const void*>(m_mainWin)) {
        return;
    }
    int flags = 0;
    const long item = HitTest(event.GetPosition(), flags);
    // Presses on the item's icon or state icon never open an editor.
    if (item < 0 || (flags & (wxLIST_HITTEST_ONITEMICON | wxLIST_HITTEST_ONITEMSTATEICON)) != 0) {
        return;
    }
    std::vector<int> widths;
    // Every column's current width, hidden ones included at 0, so TwColumnAtX sees the same layout
    // as the screen.
    for (int column = 0; column < GetColumnCount(); ++column) {
        widths.push_back(GetColumnWidth(column));
    }
    // Unscrolled, so a horizontally scrolled list still maps x to the right column.
    const int x = CalcUnscrolledPosition(event.GetPosition()).x;
    const int column = TwColumnAtX(widths, x);
    // The check box sits at the left of the first cell with a margin on
    // each side; the hit test does not tell it apart from the text.
    const int checkBoxEnd = wxRendererNative::Get().GetCheckBoxSize(this).x + 2 * kCheckBoxMargin;
    if (column == 0 && x < checkBoxEnd) {
        return;
    }
    const wxString* name = NameAt(item);
    // Only the five editable columns, and only on a row already selected: the first press selects,
    // a later press edits.
    if (name == nullptr || column < 0 || column >= kComputerEditableColumns ||
        GetItemState(item, wxLIST_STATE_SELECTED) == 0) {
        return;
    }
    // The item index alone could point at a different computer after the rows are refilled, so the
    // name is kept to check against.
    pendingItem = item;
    pendingColumn = column;
    pendingName = *name;
    const int doubleClickMs = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, this);
    // Fires once after the double-click time; a double click within it reaches OnActivated, which
    // stops the timer.
    editTimer.StartOnce(doubleClickMs > 0 ? doubleClickMs : kFallbackDoubleClickMs);
}

// The rows may have been refilled since the press: open only over the
// same computer, still selected.
void ComputersView::OnEditTimer() {
    const wxString* name = NameAt(pendingItem);
    if (name != nullptr && *name == pendingName &&
        GetItemState(pendingItem, wxLIST_STATE_SELECTED) != 0) {
        BeginEdit(pendingItem, pendingColumn);
    }
}

void ComputersView::BeginEdit(long item, int column) {
    wxRect cell;
    // A negative item has no name, so nothing opens.
    const wxString* name = item >= 0 ? NameAt(item) : nullptr;
    if (name == nullptr || !GetSubItemRect(item, column, cell)) {
        return;
    }
    // An editor already open is closed without being committed.
    CloseEditor();
    editName = *name;
    editCol = column;
    // The password is never shown: its editor opens empty and hides what is typed.
    const bool password = column == 4;
    // Column 4 is the password; every other cell starts with the text the list shows.
    const wxString initial = password ? wxString() : OnGetItemText(item, column);
    // The editor is a child of the list, placed exactly over the cell's rectangle.
    editor = new wxTextCtrl(this, wxID_ANY, initial, cell.GetPosition(), cell.GetSize(),
                            wxTE_PROCESS_ENTER | (password ? wxTE_PASSWORD : 0), wxDefaultValidator,
                            "text");
    editor->SetInsertionPointEnd();
    editor->SelectAll();
    editor->SetFocus();
    // Enter or a focus loss commits and Escape cancels; other keys go on to the control.
    editor->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { CommitEdit(); });
    editor->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        CommitEdit();
    });
    editor->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE) {
            CancelEdit();
        } else {
            event.Skip();
        }
    });
}

// Forgets the editor before hiding it, so the focus loss that hiding causes
// finds none; the window goes after the current event, never inside it.
void ComputersView::CloseEditor() {
    // The pointer is cleared first, so a CommitEdit raised by the focus loss during Hide finds no
    // editor.
    wxTextCtrl* closing = editor;
    editor = nullptr;
    editCol = -1;
    if (closing != nullptr) {
        closing->Hide();
        CallAfter([closing] { closing->Destroy(); });
    }
}

void ComputersView::CommitEdit() {
    if (editor == nullptr) {
        return;
    }
    // Text, name and column are copied before CloseEditor clears the editor and editCol.
    const wxString text = editor->GetValue();
    const wxString name = editName;
    const int column = editCol;
    CloseEditor();
    // An edit is passed on only if the computer it was opened for is still in the rows.
    const bool listed = std::find(rowNames.begin(), rowNames.end(), name) != rowNames.end();
    if (listed && onEdit) {
        onEdit(name, column, text);
    }
}

void ComputersView::CancelEdit() {
    CloseEditor();
}
