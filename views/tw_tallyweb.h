// Links to the Tallyweb statistics site's page of a computer: by a
// project's short code and host id, or by the cross-project host CPID.
// A project's short code is found by its master URL (built-in rows and the
// user's map file beside the configuration file), else by its name.
// GUI thread only.
#pragma once

#include <wx/string.h>

// The site's short code of a project, or empty.
wxString TwTallywebShortCode(const wxString& masterUrl, const wxString& name);

// The site's page of host `hostid` at the project, or empty when the id is
// 0 or less or the project has no short code.
wxString TwTallywebHostIdUrl(const wxString& masterUrl, const wxString& name, int hostid);

// The site's page of the host with this CPID (trimmed, percent-encoded),
// or empty for a blank CPID.
wxString TwTallywebHostCpidUrl(const wxString& cpid);

// "tarnwick-tallyweb.conf" beside the configuration file.
wxString TwTallywebMapPath();

// Reads the built-in rows and the map file again.
void TwTallywebReload();
