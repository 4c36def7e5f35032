// Small builders for the controls of the program's dialogs, so each page
// reads as a list of its controls. GUI thread only.
#pragma once

#include <wx/string.h>

class wxBoxSizer;
class wxCheckBox;
class wxFlexGridSizer;
class wxSizer;
class wxSpinCtrl;
class wxWindow;

// A spin control over min..max showing `value` (clamped by the control),
// at least `width` pixels wide (TwWidenTo).
wxSpinCtrl* TwSpin(wxWindow* parent, int min, int max, int value, int width = -1);

// Makes `control` `width` pixels wide unless it needs more: GTK 3 spin
// controls, with their two buttons, need more than a narrow width and would
// lose a button.
void TwWidenTo(wxWindow* control, int width);

wxCheckBox* TwCheck(wxWindow* parent, const wxString& label, bool checked);

// One line: `before`, the control, `after`; empty texts are left out.
wxBoxSizer* TwRow(wxWindow* parent, const wxString& before, wxWindow* control,
                  const wxString& after = wxEmptyString);

// A label in the first column of a two-column grid and the control beside it.
void TwAddLabelled(wxFlexGridSizer* grid, wxWindow* parent, const wxString& label,
                   wxWindow* control);

// A text (a heading or a note) added to `sizer` with `border` pixels round it.
void TwAddText(wxSizer* sizer, wxWindow* parent, const wxString& text, int border);
