// Opens a web link in the desktop's browser.
#pragma once

#include <wx/string.h>

class wxWindow;

// The note shown when no browser could be started; `copied` tells whether
// the link went to the clipboard instead.
wxString TwOpenUrlFailureText(const wxString& url, bool copied);

// Starts the default browser on `url`: true when it started. When it cannot
// be started the link is put on the clipboard (when that can be opened) and
// a message box over `parent` (may be null) says so. An empty url only
// returns false.
bool TwOpenUrl(wxWindow* parent, const wxString& url);
