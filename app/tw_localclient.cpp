/*
 * Decides which listed computer is this machine's client, and starts that client. It tries the
 * service unit first, then the program directly, on a detached thread when asked.
 */
#include "app/tw_localclient.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

bool TwIsLocalClient(const TwComputer& computer) {
    return computer.host == "localhost" || computer.host == "127.0.0.1";
}

std::optional<wxString> TwLocalStopTarget(const std::vector<TwComputer>& computers,
                                          const std::map<wxString, TwPoller*>& poller_by_name) {
    // A disabled local computer has no poller: the next one may.
    const auto target = std::find_if(computers.begin(), computers.end(), [&](const TwComputer& c) {
        return TwIsLocalClient(c) && poller_by_name.count(c.name) != 0;
    });
    if (target == computers.end()) {
        return std::nullopt;
    }
    return target->name;
}

wxString TwStartFailedMessage() {
    return wxString("Could not start the local client.\n\nTried: ") + kTwStartClientCommand +
           "\nThis usually needs root, so run it yourself or give your user permission for that "
           "unit.";
}

void TwStartLocalClient(int delay_s) {
    if (delay_s > 0) {
        std::this_thread::sleep_for(std::chrono::seconds(delay_s));
    }
    // Any non-zero status from the unit start triggers the fallback, and that includes the shell
    // failing to run. The fallback's own status is not used.
    if (std::system(kTwStartClientCommand) != 0) {
        // Whether the fallback started anything shows on the pages later.
        [[maybe_unused]] const int ignored = std::system(kTwStartClientFallback);
    }
}

void TwStartLocalClientLater(int delay_s) {
    std::thread(TwStartLocalClient, delay_s).detach();
}
