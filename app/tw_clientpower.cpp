// Starting the local client through its unit and stopping it over GUI RPC.
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "app/tw_localclient.h"
#include "app/tw_mainframe.h"

namespace {

constexpr const char* kStartCaption = "Start BOINC Client";
constexpr const char* kStopCaption = "Stop BOINC Client";

// Waits for the command, handling events but taking no input meanwhile.
void StartClient(MainFrame& frame) {
    if (wxExecute(kTwStartClientCommand, wxEXEC_SYNC) != 0) {
        wxMessageBox(TwStartFailedMessage(), kStartCaption, wxOK | wxICON_WARNING, &frame);
        return;
    }
    frame.SetStatusText("local client: start requested", 1);
}

void StopClient(MainFrame& frame) {
    if (wxMessageBox("Stop the BOINC client on localhost?\n\nRunning tasks are checkpointed and "
                     "suspended.",
                     kStopCaption, wxYES_NO | wxICON_WARNING, &frame) != wxYES) {
        return;
    }
    const std::optional<wxString> target = TwLocalStopTarget(frame.computers, frame.poller_by_name);
    if (!target) {
        wxMessageBox("No computer in the list points at localhost.", kStopCaption,
                     wxOK | wxICON_INFORMATION, &frame);
        return;
    }
    // Whether the client quits shows when its poller loses the connection.
    frame.poller_by_name.at(*target)->Post([](RPC_CLIENT& rpc) { rpc.quit(); });
    frame.SetStatusText("local client: stop requested", 1);
}

}  // namespace

void MainFrame::OnClientPower(bool start) {
    if (start) {
        StartClient(*this);
    } else {
        StopClient(*this);
    }
}
