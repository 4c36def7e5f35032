/*
 * Lets the user edit one client's cc_config.xml as text and sends it back. The dialog fills a
 * fixed-pitch editor and remembers what the control holds once filled. Changed compares against
 * that and yields UTF-8 text only when it differs. TwWriteCcConfig writes the text to the client
 * and asks it to re-read the file.
 */
#include "app/tw_configedit.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/tw_text.h"

namespace {

constexpr int kBorder = 10;
constexpr int kNoteBorder = 12;

}  // namespace

wxString TwWriteCcConfig(RPC_CLIENT& rpc, std::string text) {
    // && short-circuits, so the re-read is requested only after the write returned 0; a nonzero
    // result from either call gives the failure text.
    const bool saved = rpc.set_cc_config_raw(&text) == 0 && rpc.read_cc_config() == 0;
    return saved ? "cc_config.xml saved" : "cc_config.xml: write failed";
}

TwConfigEditDlg::TwConfigEditDlg(wxWindow* parent, const wxString& computer, const wxString& text)
    : wxDialog(parent, wxID_ANY, "cc_config.xml - " + computer, wxDefaultPosition, wxSize(760, 600),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    editor = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_DONTWRAP);
    editor->SetFont(wxFontInfo().Family(wxFONTFAMILY_TELETYPE));
    // ChangeValue fills the control without raising a text-changed event.
    editor->ChangeValue(text);
    // The text is read back from the control rather than taken from `text`, so a dialog closed
    // untouched reports no change even if the control altered what it was given.
    filled = editor->GetValue();
    sizer->Add(editor, 1, wxEXPAND | wxALL, kBorder);
    sizer->Add(new wxStaticText(
                   this, wxID_ANY,
                   "Saving writes the file on that computer and tells the client to re-read it."),
               0, wxLEFT | wxRIGHT | wxBOTTOM, kNoteBorder);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, kBorder);
    SetSizer(sizer);
    Layout();
    editor->SetFocus();  // else the default button takes the first keys
}

std::optional<std::string> TwConfigEditDlg::Changed() const {
    const wxString text = editor->GetValue();
    if (text == filled)
        return std::nullopt;
    return TwToClient(text);
}
