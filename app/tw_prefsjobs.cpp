/*
 * Runs the client side of a preferences edit. The fetch reads the working preferences, the
 * override's field mask and the exclusive applications from the client configuration. The write
 * sends the changed override and asks the client to re-read it. It then replaces the list through
 * the configuration, but only when the client's list still equals the one the dialog opened with.
 */
#include "app/tw_prefsjobs.h"

#include "rpc/cc_config.h"
#include "rpc/error_numbers.h"

namespace {

// What the override read tells when the client simply has none.
bool NoOverride(int result) {
    return result == ERR_NOT_FOUND || result == ERR_NO_OPTION;
}

void AppendPart(wxString& text, const char* part) {
    if (!text.empty())
        text += "; ";
    text += part;
}

const char* WritePrefs(RPC_CLIENT& rpc, GLOBAL_PREFS& prefs, GLOBAL_PREFS_MASK& mask) {
    // The re-read is requested only when the write returned 0; either one failing gives the
    // failure text.
    const bool applied = rpc.set_global_prefs_override_struct(prefs, mask) == 0 &&
                         rpc.read_global_prefs_override() == 0;
    return applied ? "preferences applied" : "preferences: write failed";
}

// Null when the configuration cannot be read again: the list is not written.
const char* WriteApps(RPC_CLIENT& rpc, const TwPrefsWrite& write) {
    CC_CONFIG config;
    LOG_FLAGS flags;
    if (rpc.get_cc_config(config, flags) != 0)
        return nullptr;
    constexpr const char* kFailed = "exclusive applications: write failed";
    // A list changed on the client since the fetch is left as it is and reported as a failure.
    if (config.exclusive_apps != write.opened_apps)
        return kFailed;
    config.exclusive_apps = write.apps;
    const bool applied = rpc.set_cc_config(config, flags, 0) == 0 && rpc.read_cc_config() == 0;
    return applied ? "exclusive applications applied" : kFailed;
}

}  // namespace

TwPrefsFetch TwFetchPrefs(RPC_CLIENT& rpc) {
    TwPrefsFetch fetch;
    GLOBAL_PREFS_MASK working_mask;
    fetch.result = rpc.get_global_prefs_working_struct(fetch.working, working_mask);

    GLOBAL_PREFS override_values;  // only which fields it holds matters
    const int override_result =
        rpc.get_global_prefs_override_struct(override_values, fetch.override_mask);
    // A working-preferences failure keeps its own code; the override's code replaces only a
    // success.
    if (fetch.result == 0 && override_result != 0 && !NoOverride(override_result))
        fetch.result = override_result;

    CC_CONFIG config;
    LOG_FLAGS flags;
    if (rpc.get_cc_config(config, flags) == 0)
        fetch.apps = config.exclusive_apps;
    return fetch;
}

wxString TwWritePrefs(RPC_CLIENT& rpc, TwPrefsWrite write) {
    wxString text;
    if (write.prefs_changed)
        AppendPart(text, WritePrefs(rpc, write.prefs, write.mask));
    if (write.apps_changed)
        if (const char* part = WriteApps(rpc, write))
            AppendPart(text, part);
    return text;
}
