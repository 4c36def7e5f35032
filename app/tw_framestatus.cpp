/*
 * Formats the frame's status-bar and tab texts, and decides from the configured computers and
 * their snapshots whether the local client's start and stop items apply.
 */
#include "app/tw_framestatus.h"

#include "app/tw_localclient.h"

wxString TwConnectedText(int connected, int included) {
    return wxString::Format("%d of %d computers connected", connected, included);
}

wxString TwCountsText(std::size_t tasks, std::size_t projects, std::size_t transfers) {
    return wxString::Format("%zu Tasks, %zu Projects, %zu Transfers", tasks, projects, transfers);
}

wxString TwNoticesCaption(std::size_t notices) {
    if (notices == 0) {
        return "Notices";
    }
    // Zero gives the bare caption; 3 gives "3 Notices".
    return wxString::Format("%zu Notices", notices);
}

TwLocalClientItems TwLocalClientItemStates(
    const std::vector<TwComputer>& computers,
    const std::map<wxString, std::shared_ptr<TwSnapshot>>& snapshots) {
    bool any_local = false;
    bool any_connected = false;
    for (const TwComputer& computer : computers) {
        if (!TwIsLocalClient(computer)) {
            continue;
        }
        any_local = true;
        const auto found = snapshots.find(computer.name);
        // A missing snapshot or a null pointer counts as not connected.
        if (found != snapshots.end() && found->second && found->second->connected) {
            any_connected = true;
        }
    }
    // With no local computer, both items are false; start is true only when there is a local
    // computer and none is connected.
    return {any_local && !any_connected, any_connected};
}
