#pragma once

#include <vector>

#include <wx/string.h>

// One configured BOINC client.
struct TwComputer {
    static constexpr long kDefaultPort = 31416;

    wxString name;   // display name; the key of its poller and snapshot
    wxString group;  // computers-tree group; empty = no group
    wxString host;   // host name or IPv4 address
    long port = kDefaultPort;
    wxString password;  // clear text; empty = a local client's "gui_rpc_auth.cfg"
    bool enabled = true;
};

// A client on this machine, whose data directory holds the password file
// and the job logs: host "127.0.0.1", or one containing "localhost" in any
// letter case.
bool TwIsLocalHost(const wxString& host);

// The stored computer list ("/Computers"), never empty: with nothing stored
// it is the built-in "localhost" at 127.0.0.1. Entries without a host are
// skipped, and a port outside 1..65535 reads as the default.
std::vector<TwComputer> TwLoadComputers();

// Replaces the stored list by `list`, numbered from 0 in list order.
void TwSaveComputers(const std::vector<TwComputer>& list);
