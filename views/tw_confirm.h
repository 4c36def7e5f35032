// The Yes/No question a view asks before a destructive command.
#pragma once

#include <functional>

#include <wx/string.h>

class wxWindow;

// Asks `text` under `caption` with Yes and No and the icon in `style`;
// true only for Yes.
using TwConfirm = std::function<bool(const wxString& text, const wxString& caption, long style)>;

// The modal message box over `parent`.
TwConfirm TwMessageBoxConfirm(wxWindow* parent);
