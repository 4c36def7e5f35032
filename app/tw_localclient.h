// The BOINC client on this machine: which listed computer stands for it,
// and how it is started (its systemd unit, else the client program).
#pragma once

#include <map>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "core/tw_computer.h"
#include "core/tw_poller.h"

// What the menu's start runs, and what the start at program start runs
// after it when it fails.
inline constexpr const char* kTwStartClientCommand = "systemctl start boinc-client";
inline constexpr const char* kTwStartClientFallback = "boinc --daemon >/dev/null 2>&1 &";

// Whether the computer is this machine's client for starting and stopping
// it: its host is exactly "localhost" or "127.0.0.1". Other names of this
// machine do not count.
bool TwIsLocalClient(const TwComputer& computer);

// The first local computer, in list order, that has a poller to send the
// quit; none when no local computer has one.
std::optional<wxString> TwLocalStopTarget(const std::vector<TwComputer>& computers,
                                          const std::map<wxString, TwPoller*>& poller_by_name);

// The message of a menu start that failed.
wxString TwStartFailedMessage();

// Waits delay_s seconds (not at all when 0 or less), then starts the
// client's unit, and the client program itself when that fails. Blocks;
// reports nothing.
void TwStartLocalClient(int delay_s);
// The same on a detached thread of its own, so the window need not wait.
void TwStartLocalClientLater(int delay_s);
