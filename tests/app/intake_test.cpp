// Snapshots taken on the GUI thread: the "Log" page lines of connection
// changes, the coalesced rebuild and the rebuild owed while iconised.
#include <chrono>
#include <thread>

#include "tests/app/frame_fixture.h"
#include "views/tw_logview.h"

namespace {

using IntakeTest = FrameTest;

// Builds a fresh snapshot with only the computer name, the connection flag and the error text set.
// Every other field keeps its default, and each call returns a separate object.
std::shared_ptr<TwSnapshot> Snapshot(const wxString& computer, bool connected,
                                     const wxString& error = {}) {
    auto snapshot = std::make_shared<TwSnapshot>();
    snapshot->computer = computer;
    snapshot->connected = connected;
    snapshot->error = error;
    return snapshot;
}

// Trace for "box": the first disconnected snapshot has no earlier state, so it writes nothing. The
// next two connected snapshots write one "connected" line. The two disconnected ones write one
// "lost connection" line with the error text appended. The last connected one writes "connected"
// again. The expected list holds these in reverse, with "gone" first, so Entries() yields the
// newest line first.
TEST_F(IntakeTest, ConnectionChangesWriteLogLines) {
    MainFrame& main = Open({Computer("idle", "", false)});
    main.OnSnapshot("box", Snapshot("box", false, "not connected"));  // never connected: silent
    main.OnSnapshot("box", Snapshot("box", true));
    main.OnSnapshot("box", Snapshot("box", true));
    main.OnSnapshot("box", Snapshot("box", false, "not connected"));
    main.OnSnapshot("box", Snapshot("box", false, "not connected"));
    main.OnSnapshot("box", Snapshot("box", true));
    main.OnSnapshot("gone", Snapshot("gone", true));  // stored even when not configured
    std::vector<wxString> lines;
    // Column 1 of an entry is the computer name and column 2 the message; column 0 is not checked
    // here.
    for (const auto& entry : main.log_view->Entries()) {
        lines.push_back(entry[1] + ": " + entry[2]);
    }
    EXPECT_EQ(lines,
              (std::vector<wxString>{"gone: connected", "box: connected",
                                     "box: lost connection: not connected", "box: connected"}));
    // The unconfigured "gone" is kept beside "box", and "box" holds its latest snapshot, which is
    // connected.
    ASSERT_EQ(main.snapshots.size(), 2u);
    EXPECT_TRUE(main.snapshots.at("box")->connected);
    EXPECT_TRUE(main.snapshots.count("gone"));
}

// Ten snapshots under ten different keys arrive before the event loop runs. The test expects them
// to raise a single pending flag and lead to one 500 ms one-shot timer, not one rebuild per
// snapshot.
TEST_F(IntakeTest, BurstOfSnapshotsSchedulesOneTimedRebuild) {
    MainFrame& main = Open({Computer("idle", "", false)});
    for (int i = 0; i < 10; ++i) {
        main.OnSnapshot(wxString::Format("c%d", i), Snapshot("c", true));
    }
    EXPECT_TRUE(main.rebuild_pending);
    // The timer is started through a queued call, so it only runs after the event loop has been
    // pumped.
    Settle();  // the queued start of the timer runs
    EXPECT_TRUE(main.rebuild_timer.IsRunning());
    EXPECT_TRUE(main.rebuild_timer.IsOneShot());
    EXPECT_EQ(main.rebuild_timer.GetInterval(), 500);

    // Sleeps 20 ms and pumps events each round until the timer fires and clears the pending flag.
    // The five-second deadline ends the loop if the timer never fires.
    const auto start = std::chrono::steady_clock::now();
    while (main.rebuild_pending &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Settle(1);
    }
    EXPECT_FALSE(main.rebuild_pending);
    EXPECT_FALSE(main.rebuild_timer.IsRunning());
}

// Iconising leaves an owed rebuild in place; only restoring the window clears the flag.
TEST_F(IntakeTest, RestoreClearsAnOwedRebuild) {
    MainFrame& main = Open({Computer("idle", "", false)});
    // The flag is set directly, without any snapshot arriving while iconised.
    main.rebuild_owed = true;
    wxIconizeEvent iconised(main.GetId(), true);
    // ProcessEvent runs the handler synchronously, so the flag can be checked on the next line.
    main.GetEventHandler()->ProcessEvent(iconised);
    EXPECT_TRUE(main.rebuild_owed);
    wxIconizeEvent restored(main.GetId(), false);
    main.GetEventHandler()->ProcessEvent(restored);
    EXPECT_FALSE(main.rebuild_owed);
}

}  // namespace
