/*
 * Opens a link in the default browser. When that fails, it copies the link to the clipboard if it
 * can and says in a message box which of the two happened.
 */
#include "views/tw_openurl.h"

#include <wx/clipbrd.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace {

bool CopyToClipboard(const wxString& text) {
    wxClipboard* clipboard = wxTheClipboard;
    if (clipboard == nullptr || !clipboard->Open()) {
        return false;
    }
    // The clipboard takes ownership of the data object, so it is not deleted here.
    clipboard->SetData(new wxTextDataObject(text));
    clipboard->Close();
    return true;
}

}  // namespace

wxString TwOpenUrlFailureText(const wxString& url, bool copied) {
    wxString text = "No web browser could be opened.\n\n" + url;
    if (copied) {
        text += "\n\nIt has been copied to the clipboard.";
    }
    return text;
}

bool TwOpenUrl(wxWindow* parent, const wxString& url) {
    if (url.empty()) {
        return false;
    }
    {
        // wxLogNull silences wxWidgets' own error log only within this block.
        const wxLogNull quiet;  // the message box below is the one report
        if (wxLaunchDefaultBrowser(url)) {
            return true;
        }
    }
    const bool copied = CopyToClipboard(url);
    wxMessageBox(TwOpenUrlFailureText(url, copied), "Open in browser", wxOK | wxICON_INFORMATION,
                 parent);
    return false;
}
