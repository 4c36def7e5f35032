/*
 * Fills the Transfers page, a TwListView: each TwTransferRow becomes seven display cells and a key
 * made of computer, project URL and file name. The view keeps a copy of the rows it was given, so
 * selected row indexes map back to full rows. The context menu hands a copy of that selection to
 * onCommand as "retry", or as "abort" after confirmation.
 */
#include "views/tw_transfersview.h"

#include <wx/menu.h>

#include "views/tw_format.h"

namespace {

// Joins the three key parts, so "a" + "bc" and "ab" + "c" give different keys as long as no part
// contains this character.
constexpr wchar_t kKeySeparator = 0x1F;

// One cell per column, in the order the constructor appends them. A speed of zero or below shows
// "-".
std::vector<wxString> TransferCells(const TwTransferRow& row) {
    return {row.project,
            row.file_name,
            fmtSize(row.size),
            fmtFixed(row.progress_pct, 2) + "%",
            row.speed > 0 ? fmtSize(row.speed) + "/s" : wxString("-"),
            row.status,
            row.computer};
}

}  // namespace

TwListTable TwTransferTable(const std::vector<TwTransferRow>& rows) {
    TwListTable table;
    table.cells.reserve(rows.size());
    table.keys.reserve(rows.size());
    for (const TwTransferRow& row : rows) {
        table.cells.push_back(TransferCells(row));
        table.keys.push_back(row.computer + kKeySeparator + row.project_url + kKeySeparator +
                             row.file_name);
    }
    return table;
}

TransfersView::TransfersView(wxWindow* parent)
    : TwListView(parent), confirm(TwMessageBoxConfirm(this)) {
    AppendColumn("Project", wxLIST_FORMAT_LEFT, 180);
    AppendColumn("File", wxLIST_FORMAT_LEFT, 300);
    AppendColumn("Size", wxLIST_FORMAT_RIGHT, 95);
    AppendColumn("Progress", wxLIST_FORMAT_RIGHT, 85);
    AppendColumn("Speed", wxLIST_FORMAT_RIGHT, 100);
    AppendColumn("Status", wxLIST_FORMAT_LEFT, 150);
    AppendColumn("Computer", wxLIST_FORMAT_LEFT, 130);
    // Size, Progress and Speed are marked numeric.
    SetNumericColumns({2, 3, 4});
    EnableSorting();
    EnableColumnMenu("transfers");
    Bind(wxEVT_CONTEXT_MENU, &TransfersView::OnContextMenu, this);
}

// The rows are copied so that Selection can return full rows by index after the caller's vector is
// gone.
void TransfersView::SetRows(const std::vector<TwTransferRow>& given) {
    rows = given;
    SetTable(TwTransferTable(rows));
}

// Indexes beyond the stored rows are skipped.
std::vector<TwTransferRow> TransfersView::Selection() const {
    std::vector<TwTransferRow> selection;
    for (std::size_t row : SelectedRows()) {
        if (row < rows.size()) {
            selection.push_back(rows[row]);
        }
    }
    return selection;
}

std::unique_ptr<wxMenu> TransfersView::BuildMenu(std::size_t count) {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(kRetryId, wxString::Format("&Retry now (%zu)", count));
    menu->AppendSeparator();
    menu->Append(kAbortId, wxString::Format("&Abort transfer (%zu)", count));
    return menu;
}

// Any id other than kRetryId is treated as abort and sent only after the confirm returns true.
void TransfersView::OnMenuChoice(int id, const std::vector<TwTransferRow>& selection) {
    if (!onCommand) {
        return;
    }
    if (id == kRetryId) {
        onCommand(selection, "retry");
        return;
    }
    const wxString question = wxString::Format(
        "Abort %zu transfer(s)?\n\nThe associated task will be lost.", selection.size());
    if (confirm && confirm(question, "Abort transfers", wxICON_EXCLAMATION)) {
        onCommand(selection, "abort");
    }
}

// `selection` is captured by value, so a choice acts on the rows selected when the menu opened.
void TransfersView::OnContextMenu(wxContextMenuEvent& event) {
    std::vector<TwTransferRow> selection = Selection();
    if (selection.empty() || !onCommand) {
        event.Skip();
        return;
    }
    std::unique_ptr<wxMenu> menu = BuildMenu(selection.size());
    menu->Bind(wxEVT_MENU, [this, selection](wxCommandEvent& choice) {
        OnMenuChoice(choice.GetId(), selection);
    });
    PopupMenu(menu.get());
}
