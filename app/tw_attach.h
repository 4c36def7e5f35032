// Attaching one client to one project: the job that looks the account up
// when no account key is given, then attaches with the key, polling the
// client after each step until it reports an outcome.
#pragma once

#include <string>

#include <wx/string.h>

#include "app/tw_addproject.h"
#include "app/tw_framehandle.h"
#include "app/tw_jobpoll.h"
#include "core/tw_poller.h"

// Up to 60 polls per step, half a second apart; a reply that cannot be
// read is polled again.
inline const TwJobPolling kTwAttachPolling{60, std::chrono::milliseconds(500), true};

// The result text of an attach that worked.
constexpr const char* kTwAttached = "attached";

// One attach as the job carries it: texts as the client gets them (UTF-8).
struct TwAttachOrder {
    std::string url;
    std::string name;  // the project's name
    std::string email;
    std::string password;
    std::string account_key;
};

TwAttachOrder TwAttachOrderOf(const TwAttachRequest& request);

// The job's body; returns the result text: kTwAttached, or what failed.
wxString TwRunAttach(RPC_CLIENT& rpc, const TwAttachOrder& order,
                     const TwJobPolling& polling = kTwAttachPolling);

// The job for the request's computer; its result goes to the frame
// (TwShowAttachResult).
TwPoller::Job TwAttachJob(const TwAttachRequest& request, const TwFrameHandle& frame);

// "computer: text" in status-bar field 1, and a warning box unless attached.
void TwShowAttachResult(MainFrame& frame, const wxString& computer, const wxString& text);
