// The remote preferences editor: fetch on the computer's poller, the dialog
// on the GUI thread, the write on the poller serving the computer at OK.
#include <wx/msgdlg.h>
#include <wx/statusbr.h>

#include "app/tw_mainframe.h"
#include "app/tw_prefs.h"
#include "app/tw_prefsjobs.h"
#include "app/tw_remoteedit.h"
#include "core/tw_text.h"

namespace {

constexpr const char* kCaption = "BOINC Settings";

// "host:port" of the computer; empty when the list does not hold it.
wxString AddressOf(const std::vector<TwComputer>& computers, const wxString& name) {
    for (const TwComputer& computer : computers)
        if (computer.name == name)
            return wxString::Format("%s:%ld", computer.host, computer.port);
    return {};
}

void Deliver(MainFrame& frame, const wxString& name, const wxString& address,
             const TwPrefsFetch& fetched) {
    if (fetched.result != 0) {
        frame.SetStatusText(name + ": cannot read preferences", 1);
        wxMessageBox("Could not read preferences from " + name + ".", kCaption, wxOK | wxICON_ERROR,
                     &frame);
        return;
    }
    frame.ShowPrefsDialog(name, address, fetched);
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
    const wxString name = TargetComputer();
    if (name.empty()) {
        wxMessageBox(
            "Select a computer first - either in the tree on the left or on the Computers tab.",
            kCaption, wxOK | wxICON_INFORMATION, this);
        return;
    }
    const wxString address = AddressOf(computers, name);
    const bool queued = TwPostEditStep(
        poller_by_name, name, Handle(), [](RPC_CLIENT& rpc) { return TwFetchPrefs(rpc); },
        [name, address](MainFrame& frame, const TwPrefsFetch& fetched) {
            Deliver(frame, name, address, fetched);
        });
    if (queued)
        SetStatusText(name + ": reading preferences...", 1);
}

void MainFrame::ShowPrefsDialog(const wxString& name, const wxString& address,
                                const TwPrefsFetch& fetched) {
    std::vector<wxString> apps;
    for (const std::string& app : fetched.apps)
        apps.push_back(TwFromClient(app));
    TwPrefsDlg dialog(this, name, address, fetched.working, apps);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const TwPrefsWrite write = EditsOf(dialog, fetched);
    if (!write.prefs_changed && !write.apps_changed) {
        SetStatusText(name + ": no changes", 1);
        return;
    }
    // The pollers may have been restarted while the dialog was open: the
    // write goes to the one serving the computer now, if any.
    TwPostEditStep(
        poller_by_name, name, Handle(),
        [write](RPC_CLIENT& rpc) { return TwWritePrefs(rpc, write); },
        [name](MainFrame& frame, const wxString& text) { TwShowEditResult(frame, name, text); });
}
