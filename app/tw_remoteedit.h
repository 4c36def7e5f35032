// The road of the remote editors: a job on the target computer's poller
// reads a record from the client, the GUI thread shows it for editing, a
// second job writes the edit back, and the GUI thread shows the result.
// No poller is held across threads: each job goes to the poller that serves
// the computer when it is queued, and nowhere when none does.
//
//   auto proxy = std::make_shared<GR_PROXY_INFO>();
//   TwFetchForEdit(frame, {"BOINC proxy settings", "proxy settings"},
//       [proxy](RPC_CLIENT& rpc) { return rpc.get_proxy_settings(*proxy); },
//       [proxy](MainFrame& frame, const wxString& name) { ...show, then TwWriteEdit... });
#pragma once

#include <functional>

#include <wx/string.h>

class MainFrame;
class RPC_CLIENT;

struct TwRemoteRecord {
    wxString caption;  // of the editor's message boxes
    wxString what;     // names the record in "Could not read %s from %s."
    wxString no_target = "Select a computer first.";
    // Status-bar field 1 after the computer's name while the read runs and
    // when it failed; empty: the status bar is left alone.
    wxString reading{};
    wxString unreadable{};
};

// Reads for an edit of the computer that frame.TargetComputer() names:
// without one, says the record's no_target text; without a poller for it,
// does nothing. Otherwise `fetch` runs on that poller (it fills the
// caller's record and returns 0 or an error number) and then, on the GUI
// thread while the frame is open, `edit` runs with the computer's name,
// or a box tells that the read failed.
void TwFetchForEdit(MainFrame& frame, const TwRemoteRecord& record,
                    std::function<int(RPC_CLIENT&)> fetch,
                    std::function<void(MainFrame&, const wxString& computer)> edit);

// Queues `write` on the poller serving `computer` now (none: the edit is
// dropped); the text it returns is shown by TwShowResult.
void TwWriteEdit(MainFrame& frame, const wxString& computer,
                 std::function<wxString(RPC_CLIENT&)> write);

// A job's result for one computer: "computer: text" in status-bar field 1
// and a "Log" line with the computer and the text.
void TwShowResult(MainFrame& frame, const wxString& computer, const wxString& text);
