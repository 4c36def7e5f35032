#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

// Starts wxWidgets with its windowing part around all tests of a program
// that includes this header, so tests can build windows. Without a display
// (run outside xvfb-run) the start fails: tests of plain data still run,
// window tests skip themselves through TwWxGuiReady().
class TwWxGuiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static char name[] = "tarnwick-tests";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        wxApp::SetInstance(new wxApp);
        ready_ = wxEntryStart(argc, argv);  // cleans up after itself on failure
        if (ready_) {
            // Logged errors go to stderr: a message box would wait for a click.
            delete wxLog::SetActiveTarget(new wxLogStderr);
        }
    }
    void TearDown() override {
        if (ready_) {
            wxEntryCleanup();
        }
    }

    bool Ready() const { return ready_; }

  private:
    bool ready_ = false;
};

inline TwWxGuiEnvironment* const twWxGuiEnvironment =
    static_cast<TwWxGuiEnvironment*>(::testing::AddGlobalTestEnvironment(new TwWxGuiEnvironment));

inline bool TwWxGuiReady() {
    return twWxGuiEnvironment->Ready();
}

// Runs the event loop until `done` holds; false once `limit` has passed.
// Events from other threads and from the X server arrive on their own
// clock, so tests wait for what they expect instead of a fixed time.
inline bool TwPumpUntil(const std::function<bool()>& done,
                        std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        wxYield();
    }
    return true;
}

// Runs the event loop for `time`.
inline void TwPumpFor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    TwPumpUntil([&] { return std::chrono::steady_clock::now() > end; }, time * 2);
}

// Runs the event loop until `reading` gives the same twice 100 ms apart:
// wxWidgets tells a window's new place at once, the toolkit moves it there
// over its next frames.
template <class Reading>
inline void TwPumpUntilStill(Reading reading) {
    auto last = reading();
    for (int i = 0; i < 50; ++i) {
        TwPumpFor(std::chrono::milliseconds(100));
        const auto now = reading();
        if (now == last)
            return;
        last = now;
    }
}
