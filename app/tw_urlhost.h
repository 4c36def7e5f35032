#pragma once

#include <wx/string.h>

// The host part of a project URL: every "https://" and then every "http://"
// removed, and the text cut at its first "/". Used to recognise a project
// by its URL where only the URL is known (history rows, credit series).
wxString TwUrlHost(const wxString& url);
