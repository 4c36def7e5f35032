/*
 * Sends an account-manager login to the client of each selected computer and reports what each
 * client answers. TwAccountManagerDlg collects the URL, account and password, and Result returns
 * them as typed. TwAccountManagerJobs turns that login into one job per computer name, converting
 * the texts to the client's encoding once and capturing them by value. Each job runs
 * TwRunAccountManager on its connection, which starts the request and polls for the reply. The job
 * then hands the summary text to the frame through TwHandBack, and TwShowResult displays it there.
 */
#include "app/tw_accountmgr.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/tw_remoteedit.h"
#include "core/tw_text.h"
#include "rpc/account.h"

namespace {

constexpr int kBorder = 14;
constexpr int kGap = 8;
constexpr int kFieldWidth = 320;

}  // namespace

wxString TwRunAccountManager(RPC_CLIENT& rpc, const std::string& url, const std::string& name,
                             const std::string& password, const TwJobPolling& polling) {
    // A nonzero return from the starting call means no request went out, so nothing is polled and
    // no client message is reported.
    if (rpc.acct_mgr_rpc(url.c_str(), name.c_str(), password.c_str(), false) != 0)
        return "account manager: request failed";
    ACCT_MGR_RPC_REPLY reply;
    // The poll fills `reply`, and the second lambda gives TwPollClientJob the reply's error number
    // to judge each poll by. The polling limits come from the caller, or from
    // kTwAccountManagerPolling by default.
    const int code = TwPollClientJob([&] { return rpc.acct_mgr_rpc_poll(reply); },
                                     [&] { return reply.error_num; }, polling);
    // A failed poll's code takes precedence over reply.error_num. For example, code 0 with
    // error_num 5 gives "account manager: error 5", and code 0 with error_num 0 gives "attached".
    const int outcome = code != 0 ? code : reply.error_num;
    wxString text = outcome == 0 ? wxString("account manager: attached")
                                 : wxString::Format("account manager: error %d", outcome);
    // Client messages are appended whatever the outcome, each after "; ". Two messages give
    // "account manager: attached; m1; m2".
    for (const std::string& message : reply.messages)
        text << "; " << TwFromClient(message);
    return text;
}

std::vector<TwCommandJob> TwAccountManagerJobs(const TwAccountManagerLogin& login,
                                               const std::vector<wxString>& computers,
                                               const TwFrameHandle& frame) {
    std::vector<TwCommandJob> jobs;
    for (const wxString& computer : computers) {
        jobs.push_back(
            {computer, [frame, computer, url = TwToClient(login.url), name = TwToClient(login.name),
                        password = TwToClient(login.password)](RPC_CLIENT& rpc) {
                 const wxString text = TwRunAccountManager(rpc, url, name, password);
                 // The job reaches MainFrame only through TwHandBack with the captured frame
                 // handle, never directly.
                 TwHandBack(frame, [computer, text](MainFrame& main) {
                     TwShowResult(main, computer, text);
                 });
             }});
    }
    return jobs;
}

TwAccountManagerDlg::TwAccountManagerDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Account manager") {
    auto* grid = new wxFlexGridSizer(2, kGap, kGap);
    grid->AddGrowableCol(1);
    // Adds a label and a text control as one row of the two-column grid. Column 1 is growable, so
    // the fields widen with the dialog.
    auto field = [&](const char* label, long style) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                    wxSize(kFieldWidth, -1), style);
        grid->Add(text, 1, wxEXPAND);
        return text;
    };
    url = field("URL", 0);
    name = field("Account / e-mail", 0);
    password = field("Password", wxTE_PASSWORD);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxALL, kBorder);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                "Attaches the computers in the current selection to the account\n"
                                "manager (BAM!, GridRepublic, ...). Leave all three blank to "
                                "detach."),
               0, wxLEFT | wxRIGHT | wxBOTTOM, kBorder);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, kBorder);
    SetSizerAndFit(sizer);
    url->SetFocus();  // else the default button takes the first keys
}

// The values are returned untrimmed; when all three are empty, the client is told to detach, as
// the dialog's note says.
TwAccountManagerLogin TwAccountManagerDlg::Result() const {
    return {url->GetValue(), name->GetValue(), password->GetValue()};
}
