// The properties of one task as a plain-text sheet, and the modal dialog
// that shows it.
#pragma once

#include <wx/dialog.h>

#include "core/tw_snapshot.h"

class wxTextCtrl;

// One "label:" line per property, the label with its colon padded to 22
// characters, then a blank and the value. Pure.
wxString TwFormatTaskInfo(const TwTaskRow& row);

// Shows TwFormatTaskInfo of a task as it stood when the dialog was built.
class TwTaskInfoDlg : public wxDialog {
  public:
    TwTaskInfoDlg(wxWindow* parent, const TwTaskRow& row);

    // Replaces the whole text shown.
    void SetDetail(const wxString& text);

  private:
    wxTextCtrl* text;
};
