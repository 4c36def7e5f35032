/*
 * Starts one background poller per enabled computer and stops them all when the main window
 * closes. The pollers' first polls are spread evenly over one interval so that they do not all ask
 * at once. Snapshots return through a weak token: StartPollers creates a fresh shared token, each
 * poller's callback holds only a weak copy, and StopPollers resets the token. Any snapshot still
 * queued for the GUI thread after that is dropped instead of reaching the frame.
 */
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include <wx/app.h>

#include "app/tw_localclient.h"
#include "app/tw_mainframe.h"
#include "core/tw_settings.h"

// A positive setting wins. Otherwise the interval grows with the number of enabled computers: 10
// gives 2000 ms, 40 gives 5000, 200 gives 10000 and 300 gives 20000.
int TwPollInterval(int setting, int enabled) {
    if (setting > 0) {
        return setting;
    }
    if (enabled <= 16) {
        return 2000;
    }
    if (enabled <= 64) {
        return 5000;
    }
    return enabled <= 256 ? 10000 : 20000;
}

// Spreads starts evenly: with interval 5000 and n 4, k = 0..3 gives 0, 1250, 2500 and 3750 ms. The
// product is computed in 64 bits so that it cannot overflow int before the division.
int TwStartOffset(int interval_ms, int k, int n) {
    return n == 1 ? 0 : int(std::int64_t(interval_ms) * k / n);
}

void MainFrame::StartPollers() {
    const int n = int(std::count_if(computers.begin(), computers.end(),
                                    [](const TwComputer& c) { return c.enabled; }));
    const int interval = TwPollInterval(poll_interval, n);
    pollers_token = std::make_shared<MainFrame*>(this);
    const std::weak_ptr<MainFrame*> token = pollers_token;
    int k = 0;
    for (const TwComputer& computer : computers) {
        if (!computer.enabled) {
            continue;
        }
        auto poller = std::make_unique<TwPoller>();
        poller->computer = computer;
        // Poller thread: only queue the snapshot for the GUI thread.
        poller->callback = [token, name = computer.name](std::shared_ptr<TwSnapshot> snapshot) {
            wxTheApp->CallAfter([token, name, snapshot] {
                // Fails once StopPollers has reset the token, so a late snapshot never reaches the
                // frame.
                if (auto frame = token.lock()) {
                    (*frame)->OnSnapshot(name, snapshot);
                }
            });
        };
        poller->interval_ms = interval;
        poller->offset_ms = TwStartOffset(interval, k, n);
        poller->Start();
        // The map only points at the poller; the vector below owns it.
        poller_by_name[computer.name] = poller.get();
        pollers.push_back(std::move(poller));
        ++k;
    }
}

// Every poller is told to stop before any is waited for, and a stop breaks
// off a request in progress, so silent clients cannot hold this up.
void MainFrame::StopPollers() {
    // Reset first, so that callbacks queued while the pollers shut down find no frame.
    pollers_token.reset();
    TwStopPollers(pollers);
    poller_by_name.clear();
}

void MainFrame::OnClose(wxCloseEvent& event) {
    gSettings.window_maximized = IsMaximized();
    // The size is stored only when the window is not maximized, so the restored size survives a
    // session that ends maximized.
    if (!gSettings.window_maximized) {
        GetSize(&gSettings.window_width, &gSettings.window_height);
    }
    gSettings.Save();
    if (gSettings.stop_client_exit) {
        auto local = std::find_if(computers.begin(), computers.end(), TwIsLocalClient);
        if (local != computers.end()) {
            auto poller = poller_by_name.find(local->name);
            if (poller != poller_by_name.end()) {
                // The quit is posted to the local computer's poller thread, which sends it to that
                // client.
                poller->second->Post([](RPC_CLIENT& rpc) { rpc.quit(); });
            }
        }
        // Time for a sleeping poller to wake and send the quit.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    frame_life.reset();
    StopPollers();
    // Skip lets the default close handling go on and destroy the window.
    event.Skip();
}
