// Joining the clients of the computer selection to an account manager, or
// leaving one: the dialog that asks for the login, and the job that sends
// it and polls each client for the outcome.
#pragma once

#include <string>
#include <vector>

#include <wx/dialog.h>

#include "app/tw_commandjobs.h"
#include "app/tw_framehandle.h"
#include "app/tw_jobpoll.h"
#include "rpc/gui_rpc_client.h"

class wxTextCtrl;

// Up to 30 polls, a second apart; any failed poll ends them.
inline const TwJobPolling kTwAccountManagerPolling{30, std::chrono::seconds(1), false};

// The manager's URL and the account, as typed (all empty: leave the manager).
struct TwAccountManagerLogin {
    wxString url;
    wxString name;
    wxString password;
};

// The job's body: "account manager: attached" once a poll has come back
// with no error, "account manager: error %d" with the client's error number
// or the failed poll's code, or "account manager: request failed"; then
// "; " and each message of the client's reply.
wxString TwRunAccountManager(RPC_CLIENT& rpc, const std::string& url, const std::string& name,
                             const std::string& password,
                             const TwJobPolling& polling = kTwAccountManagerPolling);

// One job per computer; each hands its result to the frame (TwShowResult).
std::vector<TwCommandJob> TwAccountManagerJobs(const TwAccountManagerLogin& login,
                                               const std::vector<wxString>& computers,
                                               const TwFrameHandle& frame);

// "Account manager": URL, account and password.
class TwAccountManagerDlg : public wxDialog {
  public:
    explicit TwAccountManagerDlg(wxWindow* parent);

    TwAccountManagerLogin Result() const;

    wxTextCtrl* url = nullptr;
    wxTextCtrl* name = nullptr;
    wxTextCtrl* password = nullptr;
};
