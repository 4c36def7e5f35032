/*
 * Runs one attach of a client to a project and reports the outcome. TwAttachJob captures the
 * computer name and a client-encoded TwAttachOrder. Its body calls TwRunAttach, which first looks
 * up the account key from the e-mail address and password when no key was given, then starts the
 * attach and polls for its outcome. The resulting text goes back to the frame, where
 * TwShowAttachResult puts it in the status bar and warns about any text other than kTwAttached.
 */
#include "app/tw_attach.h"

#include <wx/msgdlg.h>

#include "app/tw_mainframe.h"
#include "core/tw_text.h"
#include "rpc/account.h"

namespace {

// The account key for the order's e-mail address and password, or the
// reason there is none.
struct Lookup {
    // The authenticator; empty whenever the lookup failed.
    std::string key;
    // Empty on success. TwRunAttach tests this field, not the key.
    wxString failure;
};

Lookup LookUpAccount(RPC_CLIENT& rpc, const TwAttachOrder& order, const TwJobPolling& polling) {
    ACCOUNT_IN in;
    in.url = order.url;
    in.email_addr = order.email;
    in.passwd = order.password;
    if (rpc.lookup_account(in) != 0)
        return {{}, "Could not start account lookup."};
    ACCOUNT_OUT out;
    // The poll's own return code is not kept; only out.error_num and the authenticator decide the
    // result.
    TwPollClientJob([&] { return rpc.lookup_account_poll(out); }, [&] { return out.error_num; },
                    polling);
    // An error-free reply still counts as a failure when it carries no authenticator. With
    // error_num 0, an empty key and no message, the text is "Account lookup failed: error 0".
    if (out.error_num == 0 && !out.authenticator.empty())
        return {out.authenticator, {}};
    const wxString reason = out.error_msg.empty() ? wxString::Format("error %d", out.error_num)
                                                  : TwFromClient(out.error_msg);
    return {{}, "Account lookup failed: " + reason};
}

wxString Attach(RPC_CLIENT& rpc, const TwAttachOrder& order, const std::string& key,
                const TwJobPolling& polling) {
    // The key is either the typed account key or the looked-up authenticator.
    if (rpc.project_attach(order.url.c_str(), key.c_str(), order.name.c_str()) != 0)
        return "Could not start attach.";
    PROJECT_ATTACH_REPLY reply;
    const int code = TwPollClientJob([&] { return rpc.project_attach_poll(reply); },
                                     [&] { return reply.error_num; }, polling);
    // Only a reply read without error tells the outcome; the record of a
    // poll that failed still holds its starting 0.
    const int outcome = code != 0 ? code : reply.error_num;
    return outcome == 0 ? wxString(kTwAttached)
                        : wxString::Format("attach failed (error %d)", outcome);
}

}  // namespace

TwAttachOrder TwAttachOrderOf(const TwAttachRequest& request) {
    return {TwToClient(request.url), TwToClient(request.name), TwToClient(request.email),
            TwToClient(request.password), TwToClient(request.account_key)};
}

wxString TwRunAttach(RPC_CLIENT& rpc, const TwAttachOrder& order, const TwJobPolling& polling) {
    // A typed account key skips the lookup entirely, so the e-mail address and password go unused.
    std::string key = order.account_key;
    if (key.empty()) {
        Lookup lookup = LookUpAccount(rpc, order, polling);
        if (!lookup.failure.empty())
            return lookup.failure;
        key = std::move(lookup.key);
    }
    return Attach(rpc, order, key, polling);
}

TwPoller::Job TwAttachJob(const TwAttachRequest& request, const TwFrameHandle& frame) {
    return [frame, computer = request.computer, order = TwAttachOrderOf(request)](RPC_CLIENT& rpc) {
        // Uses the default kTwAttachPolling.
        const wxString text = TwRunAttach(rpc, order);
        TwHandBack(frame,
                   [computer, text](MainFrame& main) { TwShowAttachResult(main, computer, text); });
    };
}

void TwShowAttachResult(MainFrame& frame, const wxString& computer, const wxString& text) {
    const wxString line = computer + ": " + text;
    frame.SetStatusText(line, 1);
    // Comparing with kTwAttached is what separates silent success from a warning box for every
    // other text.
    if (text != kTwAttached)
        wxMessageBox(line, "Add project", wxOK | wxICON_WARNING, &frame);
}
