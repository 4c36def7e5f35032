/*
 * Sets up the Tasks page: a wxDataViewCtrl over a TwTaskModel, with one column per entry of a
 * fixed table, sorting on header clicks and a context menu that hands copies of the selected tasks
 * to onCommand. Column visibility is loaded and saved under kTaskColumnsKey. The model's
 * onRowsChanging and onRowsChanged hooks run KeepSelection and RestoreSelection. These record the
 * selected, current and top rows as TwTaskRowRefs and find them again among the new rows, so the
 * view follows its tasks when the rows are regrouped, sorted or folded.
 */
#include "views/tw_tasksview.h"

#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "views/tw_columns.h"
#include "views/tw_scrolltotop.h"
#include "views/tw_taskinfo.h"
#include "views/tw_taskmodel.h"

namespace {

// One column's title, initial width and alignment.
struct ColumnSpec {
    const char* title;
    int width;
    wxAlignment alignment;
};

// Entry k becomes the column that shows model column k. AppendColumns and ShowColumns both depend
// on control column index and model column being the same number, so entries must stay in model
// column order.
constexpr ColumnSpec kColumns[TwTaskModel::kColumnCount] = {
    {"Project", 150, wxALIGN_NOT},
    {"Application", 200, wxALIGN_NOT},
    {"Name", 290, wxALIGN_NOT},
    {"CPU %", 70, wxALIGN_RIGHT},
    {"Elapsed Time", 175, wxALIGN_RIGHT},
    {"Time Left", 85, wxALIGN_RIGHT},
    {"Progress %", 95, wxALIGN_CENTER},
    {"Deadline", 160, wxALIGN_NOT},
    {"Use", 55, wxALIGN_NOT},
    {"Status", 120, wxALIGN_NOT},
    {"Computer", 130, wxALIGN_NOT},
    {"Account", 120, wxALIGN_NOT},
    {"Checkpoint", 110, wxALIGN_NOT},
    {"Received", 170, wxALIGN_NOT},
    {"Debt", 70, wxALIGN_NOT},
    {"Virtual memory", 110, wxALIGN_NOT},
    {"Memory", 100, wxALIGN_NOT},
};

// The model row of each item, in the order the control returned them.
std::vector<unsigned> RowsOf(const TwTaskModel& model, const wxDataViewItemArray& items) {
    std::vector<unsigned> rows;
    rows.reserve(items.size());
    for (const wxDataViewItem& item : items) {
        rows.push_back(model.GetRow(item));
    }
    return rows;
}

}  // namespace

// The ids are the TasksView constants that OnMenuChoice switches on. Properties carries no count
// because it shows only the first task.
std::unique_ptr<wxMenu> TwTaskMenu(std::size_t tasks) {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(TasksView::kSuspendId, wxString::Format("&Suspend (%zu tasks)", tasks));
    menu->Append(TasksView::kResumeId, wxString::Format("&Resume (%zu tasks)", tasks));
    menu->AppendSeparator();
    menu->Append(TasksView::kAbortId, wxString::Format("&Abort (%zu tasks)", tasks));
    menu->AppendSeparator();
    menu->Append(TasksView::kPropertiesId, "&Properties");
    return menu;
}

wxString TwAbortQuestion(std::size_t tasks) {
    return wxString::Format("Abort %zu task(s)?\n\nAborted work is lost and cannot be resumed.",
                            tasks);
}

// The model is created with a reference the view owns. AssociateModel adds the control's own
// reference, which is why the destructor calls DecRef only once.
TasksView::TasksView(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
              "panel"),
      confirm(TwMessageBoxConfirm(this)),
      model(new TwTaskModel) {
    dataView = new wxDataViewCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxDV_MULTIPLE | wxDV_VERT_RULES | wxDV_ROW_LINES,
                                  wxDefaultValidator, "dataviewCtrl");
    dataView->AssociateModel(model);
    // The hooks are set before any column exists, so every later change of the model's rows keeps
    // the selection.
    model->onRowsChanging = [this] { KeepSelection(); };
    model->onRowsChanged = [this] { RestoreSelection(); };
    AppendColumns();
    LoadColumnVisibility();

    dataView->Bind(wxEVT_DATAVIEW_COLUMN_HEADER_RIGHT_CLICK, &TasksView::OnHeaderMenu, this);
    dataView->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &TasksView::OnActivated, this);
    dataView->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &TasksView::OnContextMenu, this);
    dataView->Bind(wxEVT_DATAVIEW_COLUMN_HEADER_CLICK, &TasksView::OnHeaderClick, this);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(dataView, 1, wxEXPAND);
    SetSizer(sizer);
}

TasksView::~TasksView() {
    // The control still holds the model until the panel's children go: it
    // must no longer call back into this view.
    model->onRowsChanging = nullptr;
    model->onRowsChanged = nullptr;
    // Releases the reference taken by `new`; the control's reference keeps the model alive until
    // the control itself is destroyed.
    model->DecRef();
}

// Every column is inert, which means not editable. The progress column gets a progress renderer
// and every other column gets text.
void TasksView::AppendColumns() {
    for (unsigned col = 0; col < TwTaskModel::kColumnCount; ++col) {
        const ColumnSpec& spec = kColumns[col];
        if (col == TwTaskModel::kProgressColumn) {
            dataView->AppendProgressColumn(spec.title, col, wxDATAVIEW_CELL_INERT, spec.width,
                                           spec.alignment, wxDATAVIEW_COL_RESIZABLE);
        } else {
            dataView->AppendTextColumn(spec.title, col, wxDATAVIEW_CELL_INERT, spec.width,
                                       spec.alignment, wxDATAVIEW_COL_RESIZABLE);
        }
    }
}

std::vector<TwTaskRow> TasksView::Selected() const {
    wxDataViewItemArray items;
    dataView->GetSelections(items);
    return model->TasksForRows(RowsOf(*model, items));
}

// The model decides what toggling a row does. Skip lets the control's own handling of the
// activation run as well.
void TasksView::OnActivated(wxDataViewEvent& event) {
    if (event.GetItem().IsOk()) {
        model->ToggleRow(model->GetRow(event.GetItem()));
    }
    event.Skip();
}

// SortBy flips the direction when the same column is clicked again, and sorts ascending for a new
// column.
void TasksView::OnHeaderClick(wxDataViewEvent& event) {
    if (const wxDataViewColumn* column = event.GetDataViewColumn()) {
        model->SortBy(static_cast<int>(column->GetModelColumn()));
    }
}

// The lambda captures `tasks` by value, so a choice acts on the selection as it was when the menu
// opened, even if the rows change while the menu is up. PopupMenu returns only after the menu
// closes, so `menu` outlives the choice. With no selection or no callback, Skip leaves the event
// to default handling.
void TasksView::OnContextMenu(wxDataViewEvent& event) {
    const std::vector<TwTaskRow> tasks = Selected();
    if (tasks.empty() || !onCommand) {
        event.Skip();
        return;
    }
    const std::unique_ptr<wxMenu> menu = TwTaskMenu(tasks.size());
    menu->Bind(wxEVT_MENU,
               [this, tasks](wxCommandEvent& choice) { OnMenuChoice(choice.GetId(), tasks); });
    PopupMenu(menu.get());
}

// The checks are repeated because this method is public and can be called without the menu. Abort
// needs a confirm that is set and returns true; without one, nothing is sent.
void TasksView::OnMenuChoice(int id, const std::vector<TwTaskRow>& tasks) {
    if (tasks.empty() || !onCommand) {
        return;
    }
    switch (id) {
        case kSuspendId:
            onCommand(tasks, "suspend");
            break;
        case kResumeId:
            onCommand(tasks, "resume");
            break;
        case kAbortId:
            if (confirm && confirm(TwAbortQuestion(tasks.size()), "Abort tasks", wxICON_WARNING)) {
                onCommand(tasks, "abort");
            }
            break;
        case kPropertiesId: {
            TwTaskInfoDlg dialog(this, tasks.front());
            dialog.ShowModal();
            break;
        }
        default:
            break;
    }
}

std::vector<wxString> TasksView::ColumnNames() const {
    std::vector<wxString> names;
    for (unsigned col = 0; col < dataView->GetColumnCount(); ++col) {
        names.push_back(dataView->GetColumn(col)->GetTitle());
    }
    return names;
}

// Replaces `shown` with one flag per control column, then applies it.
void TasksView::LoadColumnVisibility() {
    shown =
        TwLoadColumnsShown(kTaskColumnsKey, dataView->GetColumnCount(), kTaskColumnsShownByDefault);
    ShowColumns();
}

// When the size does not match, nothing is applied and nothing is saved.
void TasksView::SetColumnsShown(const std::vector<bool>& flags) {
    if (flags.size() != shown.size()) {
        return;
    }
    shown = flags;
    ShowColumns();
    TwSaveColumnsShown(kTaskColumnsKey, shown);
}

// Control column `col` is model column `col`, because AppendColumns added them in order.
void TasksView::ShowColumns() {
    for (unsigned col = 0; col < shown.size(); ++col) {
        dataView->GetColumn(col)->SetHidden(!shown[col]);
    }
}

void TasksView::OnHeaderMenu(wxDataViewEvent&) {
    const std::unique_ptr<wxMenu> menu = TwColumnMenu(ColumnNames(), shown, kTaskColumnMenuId);
    menu->Bind(wxEVT_MENU, [this](wxCommandEvent& choice) { OnColumnMenuChoice(choice.GetId()); });
    PopupMenu(menu.get());
}

// A negative column means the id is not a column entry of the menu. The flag is toggled on a copy
// so that SetColumnsShown both applies and stores it.
void TasksView::OnColumnMenuChoice(int id) {
    const int column = TwColumnOfMenuId(id, kTaskColumnMenuId, shown.size());
    if (column < 0) {
        return;
    }
    std::vector<bool> flags = shown;
    flags[column] = !flags[column];
    SetColumnsShown(flags);
}

// `kept` starts empty on each call, so a reference left over from an earlier change is never
// restored. A row that has no reference is left out.
void TasksView::KeepSelection() {
    kept = Kept();
    wxDataViewItemArray items;
    dataView->GetSelections(items);
    for (const unsigned row : RowsOf(*model, items)) {
        if (std::optional<TwTaskRowRef> ref = TwTaskRowRefAt(*model, row)) {
            kept.selected.push_back(std::move(*ref));
        }
    }
    // The current (focused) row is kept apart from the selection, because it may be unselected.
    if (const wxDataViewItem current = dataView->GetCurrentItem(); current.IsOk()) {
        kept.current = TwTaskRowRefAt(*model, model->GetRow(current));
    }
    // The old position is kept with the reference; TwTopRowAfter falls back to it when the top
    // task no longer shows.
    if (const std::optional<unsigned> top = TopRow()) {
        kept.topRow = *top;
        kept.top = TwTaskRowRefAt(*model, *top);
    }
}

// When nothing matches and nothing is selected, SetSelections is skipped. When nothing matches but
// rows are still selected, the empty array clears them, so rows that now show other tasks are not
// left selected.
void TasksView::RestoreSelection() {
    const std::vector<unsigned> selected = TwTaskRowsOf(*model, kept.selected);
    if (!selected.empty() || dataView->HasSelection()) {
        wxDataViewItemArray items;
        for (const unsigned row : selected) {
            items.push_back(model->GetItem(row));
        }
        dataView->SetSelections(items);
    }
    if (kept.current) {
        const std::vector<unsigned> rows = TwTaskRowsOf(*model, {*kept.current});
        if (!rows.empty()) {
            dataView->SetCurrentItem(model->GetItem(rows.front()));
        }
    }
    if (kept.top) {
        // A list at its start stays there, so rows added on top show.
        const std::optional<unsigned> row = kept.topRow == 0
                                                ? std::optional<unsigned>(0)
                                                : TwTopRowAfter(*model, *kept.top, kept.topRow);
        // Scrolls only when the top has moved. For example, a kept top at row 40 whose task now
        // stands at row 42 scrolls so that row 42 is on top, while a task still at row 40 causes
        // no scroll.
        if (row && TopRow() != row) {
            ScrollToTop(*row);
        }
    }
}

// Hits the top item half-way down its rectangle. If that point lands on another item, most of the
// top item is hidden, so the next row counts as the top, unless the top item is the last row.
std::optional<unsigned> TasksView::TopRow() const {
    const wxDataViewItem top = dataView->GetTopItem();
    if (!top.IsOk()) {
        return std::nullopt;
    }
    const unsigned row = model->GetRow(top);
    // The control counts a row that shows only a sliver below the header;
    // the top row is the first whose middle shows.
    const wxRect rect = dataView->GetItemRect(top);
    wxDataViewItem hit;
    wxDataViewColumn* column = nullptr;
    dataView->HitTest(wxPoint(rect.x + 1, rect.y + rect.height / 2), hit, column);
    if (hit != top && row + 1 < model->GetCount()) {
        return row + 1;
    }
    return row;
}

// A row beyond the model's count is ignored.
void TasksView::ScrollToTop(unsigned row) {
    if (row < model->GetCount()) {
        TwScrollRowToTop(*dataView, row);
    }
}
