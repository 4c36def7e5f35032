/*
 * Base list page on a virtual wxListCtrl. The control asks OnGetItemText and OnGetItemAttr for
 * each item it draws, and both answer from the TwListData member. A table change and a sort follow
 * the same order: Keep records the selection, focus and top row by identity, the data changes,
 * then Restore puts them back at their new positions inside Freeze/Thaw. Column visibility is a
 * separate path: the widths taken at EnableColumnMenu and one shown flag per column, loaded and
 * saved under the view key.
 */
#include "views/tw_listview.h"

#include <algorithm>

#include <wx/menu.h>

#include "core/tw_settings.h"
#include "views/tw_columns.h"

TwListView::TwListView(wxWindow* parent)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES, wxDefaultValidator, "listCtrl") {
    SetDoubleBuffered(true);
    ApplyGridLines();
}

TwListView::~TwListView() = default;

void TwListView::ApplyGridLines() {
    SetSingleStyle(wxLC_HRULES, gSettings.grid_h);
    SetSingleStyle(wxLC_VRULES, gSettings.grid_v);
    Refresh();
}

void TwListView::EnableSorting() {
    Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) { SortBy(event.GetColumn()); });
}

void TwListView::SortBy(int column) {
    if (column < 0) {
        return;
    }
    // Keep must run before the data changes, because it reads identities through the old display
    // order.
    const Kept kept = Keep();
    data.SortBy(column);
    Freeze();
    Restore(kept);
    Refresh();
    Thaw();
}

void TwListView::SetTable(std::vector<std::vector<wxString>>&& rows,
                          std::vector<wxColour>&& colours) {
    TwListTable table;
    table.cells = std::move(rows);
    table.colours = std::move(colours);
    SetTable(std::move(table));
}

void TwListView::SetTable(TwListTable&& table) {
    // Comparing first means an unchanged table neither touches the selection nor triggers a
    // redraw.
    if (data.Holds(table)) {
        return;  // a rebuild with nothing new leaves the control alone
    }
    const Kept kept = Keep();
    const long before = GetItemCount();
    data.Install(std::move(table));
    const long count = static_cast<long>(data.RowCount());

    Freeze();
    if (count != before) {
        // The control's item count changes only when the row count does.
        SetItemCount(count);
    }
    Restore(kept);
    // Redraws only the items on screen, plus one more, instead of the whole control.
    RefreshVisible();
    Thaw();
}

void TwListView::ShowHint(const wxString& text) {
    const int columns = GetColumnCount();
    std::vector<int> columnWidths(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i) {
        columnWidths[i] = GetColumnWidth(i);
    }
    SetTable(TwHintTable(columns, TwHintColumn(columnWidths), text));
}

TwListView::Kept TwListView::Keep() const {
    Kept kept;
    if (GetSelectedItemCount() > 0) {
        for (long item = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item >= 0;
             item = GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
            if (const std::optional<wxString> identity = data.IdentityAt(item)) {
                kept.selected.push_back(*identity);
            }
        }
    }
    // GetNextItem returns -1 when no item has focus, and IdentityAt(-1) gives none, so nothing is
    // refocused.
    kept.focused = data.IdentityAt(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));
    // A list scrolled to its start stays there, so rows added on top show.
    const long top = GetTopItem();
    if (top > 0) {
        kept.top = data.IdentityAt(top);
    }
    return kept;
}

void TwListView::Restore(const Kept& kept) {
    // Item -1 clears the selection of every item. This step is skipped when nothing was selected
    // before and nothing is selected now.
    if (!kept.selected.empty() || GetSelectedItemCount() > 0) {
        SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        for (const long item : data.PositionsOf(kept.selected)) {
            SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        }
    }
    if (kept.focused) {
        const std::vector<long> items = data.PositionsOf({*kept.focused});
        if (!items.empty()) {
            SetItemState(items.front(), wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        }
    }
    if (kept.top) {
        const std::vector<long> items = data.PositionsOf({*kept.top});
        if (!items.empty()) {
            ScrollToTop(items.front());
        }
    }
}

void TwListView::ScrollToTop(long item) {
    const long top = GetTopItem();
    wxRect line;
    // Rows become pixels through the height of one line. Without a top item or a usable rectangle,
    // the list stays where it is.
    if (item == top || top < 0 || !GetItemRect(top, line) || line.height <= 0) {
        return;
    }
    // Example: target item 10, top item 4, line height 20 gives a 120-pixel scroll down.
    ScrollList(0, static_cast<int>((item - top) * line.height));
}

void TwListView::RefreshVisible() {
    const long count = GetItemCount();
    const long top = GetTopItem();
    if (count > 0 && top >= 0) {
        // Example: top 5 with 20 rows per page and 100 rows gives last 26; with only 10 rows it
        // gives last 9.
        const long last = std::min(top + GetCountPerPage() + 1, count - 1);
        if (last >= top) {
            RefreshItems(top, last);
            return;
        }
    }
    Refresh();
}

std::vector<std::size_t> TwListView::SelectedRows() const {
    std::vector<std::size_t> rows;
    for (long item = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item >= 0;
         item = GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        if (const std::optional<std::size_t> row = data.RowAt(item)) {
            rows.push_back(*row);
        }
    }
    return rows;
}

wxString TwListView::OnGetItemText(long item, long column) const {
    return data.Text(item, column);
}

wxItemAttr* TwListView::OnGetItemAttr(long item) const {
    const wxColour background = data.Background(item, gSettings.stripes);
    if (!background.IsOk()) {
        // A null attribute leaves the item in the control's default colours.
        return nullptr;
    }
    // attr is a mutable member because this method is const and the returned pointer must outlive
    // the call. Each call overwrites it.
    attr.SetBackgroundColour(background);
    return &attr;
}

void TwListView::EnableColumnMenu(const wxString& key) {
    viewKey = key;
    const int columns = GetColumnCount();
    // The widths are read before any column is hidden, so they are the widths the constructor's
    // AppendColumn calls set.
    widths.resize(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i) {
        widths[i] = GetColumnWidth(i);
    }
    shown = TwLoadColumnsShown(key, widths.size(), widths.size());
    ApplyColumnVisibility();
    Bind(wxEVT_LIST_COL_RIGHT_CLICK, &TwListView::OnHeaderMenu, this);
}

std::vector<wxString> TwListView::ColumnTitles() const {
    std::vector<wxString> titles;
    for (int i = 0; i < GetColumnCount(); ++i) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        GetColumn(i, column);
        titles.push_back(column.GetText());
    }
    return titles;
}

void TwListView::ApplyColumnVisibility() {
    const std::vector<int> applied = TwColumnWidths(widths, shown);
    for (std::size_t i = 0; i < applied.size() && i < shown.size(); ++i) {
        SetColumnWidth(static_cast<int>(i), applied[i]);
    }
}

void TwListView::OnHeaderMenu(wxListEvent&) {
    // An empty key gives no menu.
    if (viewKey.empty()) {
        return;
    }
    const std::unique_ptr<wxMenu> menu = TwColumnMenu(ColumnTitles(), shown, kListColumnMenuId);
    menu->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnColumnMenuChoice(event.GetId()); });
    PopupMenu(menu.get());
}

void TwListView::OnColumnMenuChoice(int id) {
    const int column = TwColumnOfMenuId(id, kListColumnMenuId, shown.size());
    if (column < 0) {
        return;
    }
    // Only the clicked column's flag flips, and only that flag is saved.
    shown[column] = !shown[column];
    ApplyColumnVisibility();
    TwSaveColumnShown(viewKey, static_cast<std::size_t>(column), shown[column]);
}

void TwListView::SetColumnsShown(const std::vector<bool>& flags) {
    if (flags.size() != shown.size()) {
        return;
    }
    shown = flags;
    ApplyColumnVisibility();
    if (!viewKey.empty()) {
        TwSaveColumnsShown(viewKey, shown);
    }
}
