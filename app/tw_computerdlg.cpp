/*
 * Builds the add/edit computer dialog from five labelled fields in a two-column grid, with a hint
 * line and OK/Cancel buttons underneath. Result reads the current field values and passes them
 * through TwDialogComputer, which fills the computer's name from its host when the name is left
 * empty.
 */
#include "app/tw_computerdlg.h"

#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kBorder = 12;
constexpr int kGap = 8;
constexpr int kNameWidth = 260;

}  // namespace

TwComputer TwDialogComputer(const wxString& name, const wxString& group, const wxString& host,
                            long port, const wxString& password) {
    TwComputer computer;
    // An empty name falls back to the host; for example, name "" with host "box" gives name "box".
    // The enabled flag is set on every result, even when a disabled computer is edited.
    computer.name = name.empty() ? host : name;
    computer.group = group;
    computer.host = host;
    computer.port = port;
    computer.password = password;
    computer.enabled = true;
    return computer;
}

AddComputerDlg::AddComputerDlg(wxWindow* parent, const TwComputer* computer)
    : wxDialog(parent, wxID_ANY, computer == nullptr ? "Add computer" : "Edit computer") {
    // Adding shows a default-constructed TwComputer, so the fields start with its default values.
    const TwComputer shown = computer == nullptr ? TwComputer() : *computer;
    name_text =
        new wxTextCtrl(this, wxID_ANY, shown.name, wxDefaultPosition, wxSize(kNameWidth, -1));
    group_text = new wxTextCtrl(this, wxID_ANY, shown.group);
    host_text = new wxTextCtrl(this, wxID_ANY, shown.host);
    // The spin control limits the port to 1..65535; the stored long is narrowed to int for its
    // initial value.
    port_spin = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxSP_ARROW_KEYS, 1, 65535, int(shown.port));
    password_text = new wxTextCtrl(this, wxID_ANY, shown.password, wxDefaultPosition, wxDefaultSize,
                                   wxTE_PASSWORD);

    auto* grid = new wxFlexGridSizer(2, kGap, kGap);
    // Column 1 holds the controls, so only that column grows and widens the fields when the dialog
    // is resized.
    grid->AddGrowableCol(1);
    const std::pair<const char*, wxWindow*> rows[] = {{"Name", name_text},
                                                      {"Group", group_text},
                                                      {"Host/IP", host_text},
                                                      {"Port", port_spin},
                                                      {"Password", password_text}};
    for (const auto& [label, control] : rows) {
        // Each row adds a vertically centred label and then its control, which together fill the
        // two grid columns in order.
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 1, wxEXPAND);
    }
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(grid, 1, wxALL | wxEXPAND, kBorder);
    box->Add(new wxStaticText(this, wxID_ANY,
                              "Leave password empty on localhost to use the client's own auth "
                              "file."),
             0, wxLEFT | wxRIGHT, kBorder);
    box->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, kBorder);
    // Sizes the dialog to fit its sizer's contents before it is centred on the parent.
    SetSizerAndFit(box);
    CentreOnParent();
    name_text->SetFocus();  // else the default button takes the first keys
}

AddComputerDlg::~AddComputerDlg() = default;

TwComputer AddComputerDlg::Result() const {
    // The spin control's int value is widened to long for TwDialogComputer; none of the texts are
    // trimmed.
    return TwDialogComputer(name_text->GetValue(), group_text->GetValue(), host_text->GetValue(),
                            port_spin->GetValue(), password_text->GetValue());
}
