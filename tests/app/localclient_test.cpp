// Which listed computer is this machine's client, and how it is started at
// program start: through stand-in commands, never the real ones.
#include <chrono>

#include <gtest/gtest.h>

#include "app/tw_localclient.h"
#include "tests/support/stand_in_commands.h"

namespace {

using namespace std::chrono_literals;

// Sets only the name, host and enabled flag; port and password keep their defaults.
TwComputer At(const wxString& name, const wxString& host, bool enabled = true) {
    TwComputer computer;
    computer.name = name;
    computer.host = host;
    computer.enabled = enabled;
    return computer;
}

TEST(LocalClient, OnlyTheExactLocalHostTextsCount) {
    for (const char* host : {"localhost", "127.0.0.1"})
        EXPECT_TRUE(TwIsLocalClient(At("x", host))) << host;
    for (const char* host : {"LOCALHOST", "localhost.lan", " localhost", "127.0.0.2", ""})
        EXPECT_FALSE(TwIsLocalClient(At("x", host))) << host;
}

TEST(LocalClient, TheStopGoesToTheFirstLocalComputerWithAPoller) {
    // The map stores only pointers, so one unstarted poller serves every polled name.
    TwPoller poller;  // never started: only its address is used
    const struct {
        const char* name;
        std::vector<TwComputer> computers;
        std::vector<wxString> polled;
        std::optional<wxString> target;
    } cases[] = {
        {"first one disabled",
         {At("off", "localhost", false), At("on", "127.0.0.1")},
         {"on"},
         "on"},
        {"first of two", {At("one", "localhost"), At("two", "127.0.0.1")}, {"one", "two"}, "one"},
        {"other names of this machine",
         {At("upper", "LOCALHOST"), At("lan", "localhost.lan")},
         {"upper", "lan"},
         {}},
        {"disabled only", {At("off", "localhost", false)}, {}, {}},
        {"none", {}, {}, {}},
    };
    // A name's presence in poller_by_name marks it as having a poller. The target is the first
    // computer with an exact local host text that has one. If none does, the result is an empty
    // optional, as for the disabled-only and empty lists.
    for (const auto& c : cases) {
        std::map<wxString, TwPoller*> poller_by_name;
        for (const wxString& name : c.polled)
            poller_by_name[name] = &poller;
        EXPECT_EQ(TwLocalStopTarget(c.computers, poller_by_name), c.target) << c.name;
    }
}

// A zero exit from systemctl ends the start. A nonzero exit adds a second call to the client
// program with --daemon. Without systemctl, that second call is the only one.
TEST(LocalClient, StartingFallsBackToTheClientProgram) {
    const struct {
        const char* name;
        std::optional<int> systemctl_exit;  // none: missing
        std::vector<std::string> calls;
    } cases[] = {
        {"unit started", 0, {"systemctl start boinc-client"}},
        {"unit failed", 1, {"systemctl start boinc-client", "boinc --daemon"}},
        {"no service manager", {}, {"boinc --daemon"}},
    };
    for (const auto& c : cases) {
        TwStandInCommands commands;
        if (c.systemctl_exit)
            commands.Add("systemctl", *c.systemctl_exit);
        commands.Add("boinc", 0);
        // A delay of 0 starts at once; the recorded calls still arrive from the background.
        TwStartLocalClient(0);
        // The client program runs in the background.
        commands.AwaitCalls(c.calls.size());
        EXPECT_EQ(commands.Calls(), c.calls) << c.name;
    }
}

// Zero and a negative delay both return in under 900 ms. The one systemctl call has already been
// recorded by the time the start returns.
TEST(LocalClient, NoDelayStartsAtOnce) {
    for (int delay : {0, -3}) {
        TwStandInCommands commands;
        commands.Add("systemctl", 0);
        const auto start = std::chrono::steady_clock::now();
        TwStartLocalClient(delay);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms) << delay;
        EXPECT_EQ(commands.Calls().size(), 1u) << delay;
    }
}

}  // namespace
