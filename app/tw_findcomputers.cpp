// "Find computers": asks for an address range, ports and a password,
// sweeps them while a progress dialog runs, lets the user choose among the
// clients that answered and adds the chosen ones.
#include <memory>
#include <optional>

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/textdlg.h>

#include "app/tw_mainframe.h"
#include "app/tw_scan.h"
#include "app/tw_scandlg.h"
#include "views/tw_logview.h"

namespace {

constexpr const char* kCaption = "Find computers";

// The entered text; none on Cancel.
std::optional<wxString> Ask(wxWindow* parent, const wxString& message, const wxString& value,
                            bool password = false) {
    // wxPasswordEntryDialog derives from wxTextEntryDialog, so one pointer serves both; only the
    // password prompt masks its input.
    std::unique_ptr<wxTextEntryDialog> dialog;
    if (password) {
        dialog = std::make_unique<wxPasswordEntryDialog>(parent, message, kCaption, value);
    } else {
        dialog = std::make_unique<wxTextEntryDialog>(parent, message, kCaption, value);
    }
    // Any result other than OK gives none. An accepted empty entry gives an empty string, which
    // callers treat differently from Cancel.
    if (dialog->ShowModal() != wxID_OK) {
        return std::nullopt;
    }
    return dialog->GetValue();
}

// The sweep under an application-modal progress dialog that can abort it.
std::vector<TwScanResult> SweepShowingProgress(wxWindow* parent, const TwScanHosts& hosts,
                                               const TwScanPorts& ports, const wxString& password,
                                               int total) {
    // The progress is treated as two passes of `count` steps each. Values below count report the
    // first sweep, and later values report the retry. For example, a total of 508 gives count 254,
    // so value 254 already shows the retry text.
    const int count = total / 2;
    wxProgressDialog progress(
        kCaption,
        wxString::Format("Scanning %s.%ld-%ld ports %ld-%ld ...", hosts.prefix, hosts.first,
                         hosts.last, ports.first, ports.last),
        total, parent, wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_AUTO_HIDE);
    return TwScanRange(hosts.prefix, int(hosts.first), int(hosts.last), ports.first, ports.last,
                       password, [&](int value, int) {
                           const wxString message =
                               value < count
                                   ? wxString::Format("Scanned %d of %d addresses", value, count)
                                   : wxString("Retrying addresses that did not answer...");
                           // Update returns false once Abort is pressed, and that result is
                           // returned to the sweep.
                           const bool go_on = progress.Update(value, message);
                           // The sweep runs on this thread, so yielding here keeps the progress
                           // dialog painted and its Abort button answering. The true argument
                           // skips the yield if one is already under way.
                           wxTheApp->Yield(true);
                           return go_on;
                       });
}

}  // namespace

void MainFrame::OnFindComputers() {
    const std::optional<wxString> range =
        Ask(this,
            "Scan an address range for BOINC clients.\nEnter the first and last address, e.g. "
            "192.168.1.1-254",
            "192.168.1.1-254");
    if (!range) {
        return;
    }
    const TwScanHosts hosts = TwParseScanHosts(*range);
    // An empty prefix means the range could not be parsed, and the command ends without a message.
    if (hosts.prefix.empty()) {
        return;
    }
    const std::optional<wxString> port_text =
        Ask(this,
            "Port range to sweep on each address.\nMany farms run several instances per machine "
            "on consecutive ports,\ne.g. 31416-31430 or 31417-31800.",
            "31416-31430");
    if (!port_text) {
        return;
    }
    const TwScanPorts ports = TwParseScanPorts(*port_text);
    const std::optional<wxString> password =
        Ask(this, "GUI RPC password for the discovered clients\n(leave empty if none):", "", true);
    // Cancel ends the command, while an empty password is accepted.
    if (!password) {
        return;
    }
    // A range too wide to count in an int is not swept.
    std::vector<TwScanResult> found;
    if (const std::optional<int> total = TwScanTotal(hosts.first, hosts.last)) {
        found = SweepShowingProgress(this, hosts, ports, *password, *total);
    }
    if (found.empty()) {
        wxMessageBox("No BOINC clients answered on that range.", kCaption,
                     wxOK | wxICON_INFORMATION, this);
        return;
    }
    TwScanResultsDlg choice(this, found);
    if (choice.ShowModal() != wxID_OK) {
        return;
    }
    const std::vector<TwScanResult> chosen = choice.Selected();
    if (chosen.empty()) {
        return;
    }
    // Polling is stopped while the computer list changes and is saved, and restarted after the
    // tree is rebuilt, so the new computers are polled before the pages are rebuilt.
    StopPollers();
    // The last argument says whether more than one port was swept.
    const int added = TwAddFoundComputers(computers, chosen, *password, ports.first != ports.last);
    TwSaveComputers(computers);
    RebuildTree();
    StartPollers();
    Rebuild();
    // The added count goes to status field 1.
    SetStatusText(wxString::Format("added %d computer(s)", added), 1);
    log_view->Append(wxEmptyString, wxString::Format("added %d computer(s) from scan", added));
}
