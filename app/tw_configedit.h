// The client configuration file "cc_config.xml" of one client as plain
// text: the editor dialog and the write job's body.
#pragma once

#include <optional>
#include <string>

#include <wx/dialog.h>

#include "rpc/gui_rpc_client.h"

class wxTextCtrl;

// The write job's body: sends the text and, once the client took it, has
// the client re-read it. "cc_config.xml saved" when both succeeded, else
// "cc_config.xml: write failed".
wxString TwWriteCcConfig(RPC_CLIENT& rpc, std::string text);

// "cc_config.xml - <computer>": the text in a large fixed-pitch editor.
class TwConfigEditDlg : public wxDialog {
  public:
    TwConfigEditDlg(wxWindow* parent, const wxString& computer, const wxString& text);

    // The edited text as UTF-8, or none when it equals what the editor held
    // once it was filled (the control may have normalised the text given).
    std::optional<std::string> Changed() const;

    wxTextCtrl* editor = nullptr;

  private:
    wxString filled;
};
