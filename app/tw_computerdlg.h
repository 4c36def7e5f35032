// The dialog that adds a computer to the list or edits one: it only
// collects the fields; the caller checks and applies the result.
#pragma once

#include <wx/dialog.h>

#include "core/tw_computer.h"

class wxSpinCtrl;
class wxTextCtrl;

// The computer the dialog's fields describe: named after its host when the
// name is empty, always enabled, nothing trimmed.
TwComputer TwDialogComputer(const wxString& name, const wxString& group, const wxString& host,
                            long port, const wxString& password);

class AddComputerDlg : public wxDialog {
  public:
    // Adds when `computer` is null, else edits a copy of *computer.
    AddComputerDlg(wxWindow* parent, const TwComputer* computer);
    ~AddComputerDlg() override;

    TwComputer Result() const;

    wxTextCtrl* name_text = nullptr;
    wxTextCtrl* group_text = nullptr;
    wxTextCtrl* host_text = nullptr;
    wxSpinCtrl* port_spin = nullptr;
    wxTextCtrl* password_text = nullptr;
};
