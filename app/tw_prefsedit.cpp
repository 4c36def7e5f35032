// The remote preferences editor: fetch on the computer's poller, the dialog
// on the GUI thread, the write on the poller serving the computer at OK.
#include <memory>

#include "app/tw_mainframe.h"
#include "app/tw_prefs.h"
#include "app/tw_prefsjobs.h"
#include "app/tw_remoteedit.h"
#include "core/tw_text.h"

namespace {

const TwRemoteRecord kPrefsRecord{
    .caption = "BOINC Settings",
    .what = "preferences",
    .no_target =
        "Select a computer first - either in the tree on the left or on the Computers tab.",
    .reading = ": reading preferences...",
    .unreadable = ": cannot read preferences",
};

// "host:port" of the computer; empty when the list does not hold it.
wxString AddressOf(const std::vector<TwComputer>& computers, const wxString& name) {
    for (const TwComputer& computer : computers)
        if (computer.name == name)
            return wxString::Format("%s:%ld", computer.host, computer.port);
    return {};
}

// What the dialog's OK asks of the client: the override's fields keep
// their working values, the changed ones take the new values.
TwPrefsWrite EditsOf(const TwPrefsDlg& dialog, const TwPrefsFetch& fetched) {
    TwPrefsWrite write;
    write.prefs = fetched.working;
    write.mask = fetched.override_mask;
    write.prefs_changed = dialog.Apply(write.prefs, write.mask);
    write.apps_changed = dialog.ExclusiveAppsChanged();
    for (const wxString& app : dialog.ExclusiveApps())
        write.apps.push_back(TwToClient(app));
    write.opened_apps = fetched.apps;
    return write;
}

}  // namespace

void MainFrame::OnBoincSettings() {
    auto fetched = std::make_shared<TwPrefsFetch>();
    TwFetchForEdit(
        *this, kPrefsRecord,
        [fetched](RPC_CLIENT& rpc) {
            *fetched = TwFetchPrefs(rpc);
            return fetched->result;
        },
        [fetched](MainFrame& frame, const wxString& name) {
            frame.ShowPrefsDialog(name, AddressOf(frame.computers, name), *fetched);
        });
}

void MainFrame::ShowPrefsDialog(const wxString& name, const wxString& address,
                                const TwPrefsFetch& fetched) {
    std::vector<wxString> apps;
    for (const std::string& app : fetched.apps)
        apps.push_back(TwFromClient(app));
    TwPrefsDlg dialog(this, name, address, fetched.working, apps);
    if (dialog.ShowModal() != wxID_OK)
        return;
    TwPrefsWrite write = EditsOf(dialog, fetched);
    if (!write.prefs_changed && !write.apps_changed) {
        SetStatusText(name + ": no changes", 1);
        return;
    }
    TwWriteEdit(*this, name,
                [write = std::move(write)](RPC_CLIENT& rpc) { return TwWritePrefs(rpc, write); });
}
