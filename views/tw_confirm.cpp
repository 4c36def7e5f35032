/*
 * Turns a message box with Yes and No buttons into a TwConfirm, true on Yes.
 */
#include "views/tw_confirm.h"

#include <wx/msgdlg.h>

TwConfirm TwMessageBoxConfirm(wxWindow* parent) {
    return [parent](const wxString& text, const wxString& caption, long style) {
        return wxMessageBox(text, caption, wxYES_NO | style, parent) == wxYES;
    };
}
