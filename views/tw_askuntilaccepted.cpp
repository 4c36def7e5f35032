/*
 * Shows the dialog in a loop: the first OK whose refusal text is empty returns true, and any other
 * close returns false.
 */
#include "views/tw_askuntilaccepted.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>

bool TwAskUntilAccepted(wxDialog& dialog, const wxString& caption, const TwEntryRefusal& refusal) {
    while (dialog.ShowModal() == wxID_OK) {
        const wxString refused = refusal();
        if (refused.empty()) {
            return true;
        }
        wxMessageBox(refused, caption, wxOK | wxICON_WARNING, dialog.GetParent());
    }
    return false;
}
