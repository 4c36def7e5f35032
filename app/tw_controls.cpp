/*
 * Small builders for dialog pages: each creates a control or a horizontal row and returns it, or
 * adds it straight into the caller's sizer. Labels are static texts parented to `parent`. TwSpin
 * relies on TwWidenTo for its width.
 */
#include "app/tw_controls.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

wxSpinCtrl* TwSpin(wxWindow* parent, int min, int max, int value, int width) {
    auto* spin = new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS, min, max, value);
    // With the default width of -1 the condition in TwWidenTo never holds, so no minimum size is
    // set.
    TwWidenTo(spin, width);
    return spin;
}

void TwWidenTo(wxWindow* control, int width) {
    // The width only grows the control: a value at or below its best width is ignored. A height of
    // -1 keeps the default height.
    if (width > control->GetBestSize().GetWidth()) {
        control->SetMinSize(wxSize(width, -1));
    }
}

wxCheckBox* TwCheck(wxWindow* parent, const wxString& label, bool checked) {
    auto* box = new wxCheckBox(parent, wxID_ANY, label);
    box->SetValue(checked);
    return box;
}

wxBoxSizer* TwRow(wxWindow* parent, const wxString& before, wxWindow* control,
                  const wxString& after) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Each label gets a 6-pixel gap on the side facing the control.
    if (!before.empty()) {
        row->Add(new wxStaticText(parent, wxID_ANY, before), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                 6);
    }
    row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    if (!after.empty()) {
        row->Add(new wxStaticText(parent, wxID_ANY, after), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    }
    return row;
}

void TwAddLabelled(wxFlexGridSizer* grid, wxWindow* parent, const wxString& label,
                   wxWindow* control) {
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    // The control fills its grid cell, while the label keeps its natural size.
    grid->Add(control, 0, wxEXPAND);
}

void TwAddText(wxSizer* sizer, wxWindow* parent, const wxString& text, int border) {
    sizer->Add(new wxStaticText(parent, wxID_ANY, text), 0, wxALL, border);
}
