// Editing the computer list from the menu, the dialog and the "Computers"
// page. Every change is saved at once and the tree rebuilt; any change but
// a group alone also restarts the pollers, so they match the saved list.
#include <algorithm>
#include <optional>

#include <wx/msgdlg.h>

#include "app/tw_computerdlg.h"
#include "app/tw_computeredit.h"
#include "app/tw_mainframe.h"
#include "views/tw_askuntilaccepted.h"

namespace {

void RefuseName(MainFrame& frame, const wxString& name) {
    wxMessageBox(TwNameTakenMessage(name), kTwComputersCaption, wxOK | wxICON_WARNING, &frame);
}

void Remove(MainFrame& frame, const std::vector<wxString>& names) {
    frame.StopPollers();
    TwRemoveComputers(frame.computers, frame.snapshots, names);
    TwSaveComputers(frame.computers);
    frame.RebuildTree();
    frame.StartPollers();
    frame.Rebuild();
}

void SetEnabled(MainFrame& frame, const std::vector<wxString>& names, bool enabled) {
    TwSetEnabled(frame.computers, frame.snapshots, names, enabled);
    TwSaveComputers(frame.computers);
    frame.StopPollers();
    frame.StartPollers();
    frame.RebuildTree();
    frame.Rebuild();
}

// The add dialog (`editing` null) or the edit dialog, asked again while its
// name is another computer's: the entry once accepted with a host, or none.
std::optional<TwComputer> AskComputer(MainFrame& frame, const TwComputer* editing) {
    std::optional<wxString> kept;
    if (editing != nullptr) {
        kept = editing->name;
    }
    AddComputerDlg dialog(&frame, editing);
    const auto refusal = [&] {
        return TwDialogNameRefusal(frame.computers, dialog.Result(), kept);
    };
    if (!TwAskUntilAccepted(dialog, kTwComputersCaption, refusal)) {
        return std::nullopt;
    }
    TwComputer entered = dialog.Result();
    if (entered.host.empty()) {
        return std::nullopt;
    }
    return entered;
}

// The dialog edits the first computer of the name; its result is always
// enabled, so OK enables a disabled computer.
void EditInDialog(MainFrame& frame, const std::vector<wxString>& names) {
    if (names.empty()) {
        return;
    }
    std::vector<TwComputer>& computers = frame.computers;
    const auto found = std::find_if(computers.begin(), computers.end(),
                                    [&](const TwComputer& c) { return c.name == names.front(); });
    if (found == computers.end()) {
        return;
    }
    const size_t index = size_t(found - computers.begin());
    const std::optional<TwComputer> edited = AskComputer(frame, &*found);
    if (!edited || index >= computers.size()) {
        return;
    }
    frame.StopPollers();
    TwReplaceComputer(computers[index], *edited, frame.snapshots);
    TwSaveComputers(computers);
    frame.RebuildTree();
    frame.StartPollers();
    frame.Rebuild();
}

}  // namespace

void MainFrame::OnAddComputer(wxCommandEvent&) {
    const std::optional<TwComputer> added = AskComputer(*this, nullptr);
    if (!added) {
        return;
    }
    StopPollers();
    computers.push_back(*added);
    TwSaveComputers(computers);
    RebuildTree();  // selects "All computers", which rebuilds the page
    StartPollers();
}

void MainFrame::OnRemoveComputer(wxCommandEvent&) {
    // A copy: rebuilding the tree deletes the item data.
    const wxString name = SelectedComputer();
    if (name.empty()) {
        return;
    }
    if (wxMessageBox(wxString::Format("Remove computer '%s'?", name), "Remove computer",
                     wxYES_NO | wxICON_QUESTION, this) != wxYES) {
        return;
    }
    Remove(*this, {name});
}

void MainFrame::OnComputerOp(const std::vector<wxString>& names, const wxString& op) {
    if (op == "add") {
        wxCommandEvent unused;
        OnAddComputer(unused);
    } else if (op == "remove") {
        Remove(*this, names);  // the page has asked already
    } else if (op == "enable" || op == "disable") {
        SetEnabled(*this, names, op == "enable");
    } else if (op == "scan") {
        OnFindComputers();
    } else if (op == "edit") {
        EditInDialog(*this, names);
    }
}

void MainFrame::OnComputerEdit(const wxString& name, int column, const wxString& text) {
    switch (TwEditCell(computers, snapshots, name, column, text)) {
        case TwCellEdit::unchanged:
            return;
        case TwCellEdit::name_taken:
            RefuseName(*this, text);
            return;
        case TwCellEdit::group:
            TwSaveComputers(computers);
            RebuildTree();
            Rebuild();
            return;
        case TwCellEdit::restart:
            TwSaveComputers(computers);
            StopPollers();
            StartPollers();
            RebuildTree();
            Rebuild();
            return;
    }
}
