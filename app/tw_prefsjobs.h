// The two client steps of a preferences edit, run on the computer's poller
// thread: fetching what the dialog needs, and writing back only what the
// user changed. Both touch nothing but their own data and the connection.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

#include "rpc/gui_rpc_client.h"
#include "rpc/prefs.h"

// What the preferences dialog opens over.
struct TwPrefsFetch {
    GLOBAL_PREFS working;             // the client's working preferences
    GLOBAL_PREFS_MASK override_mask;  // the fields its override holds
    std::vector<std::string> apps;    // exclusive applications as the client sent them
    int result = 0;                   // 0, or why the preferences could not be read
};

// Reads the working preferences, the override's fields and the exclusive
// applications. An override that cannot be read is a failure like unreadable
// working preferences (a write over it would drop the user's override);
// "no override" (-161, -224) is not. A configuration that cannot be read
// leaves the list empty.
TwPrefsFetch TwFetchPrefs(RPC_CLIENT& rpc);

// What the dialog's OK asks to write.
struct TwPrefsWrite {
    bool prefs_changed = false;
    GLOBAL_PREFS prefs;      // the working preferences with the changes written in
    GLOBAL_PREFS_MASK mask;  // the override's fields and the changed ones
    bool apps_changed = false;
    std::vector<std::string> apps;         // the dialog's list, UTF-8
    std::vector<std::string> opened_apps;  // the list the dialog opened with
};

// Writes the override and tells the client to re-read it, then the list
// through the client configuration. The list is written only over the list
// the dialog showed, so names the user never saw are never lost. Returns
// the result text: "preferences applied" or "preferences: write failed",
// then "; " and the list's outcome; empty when the configuration could not
// be read again.
wxString TwWritePrefs(RPC_CLIENT& rpc, TwPrefsWrite write);
