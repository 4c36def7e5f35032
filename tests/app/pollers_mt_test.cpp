// Pollers of the main window against fake clients: how they start, what
// their snapshots do, and how fast the window stops them.
#include <chrono>
#include <thread>

#include "app/tw_app.h"
#include "tests/app/frame_fixture.h"
#include "tests/support/fake_client.h"
#include "tests/support/fake_state.h"
#include "views/tw_logview.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kPassword = "pw";
// What a user may wait for a stop; sanitizer builds on a busy machine run
// several times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr auto kStopBound = std::chrono::seconds(3);
#else
constexpr auto kStopBound = std::chrono::seconds(1);
#endif

class PollersTest : public FrameTest {
  protected:
    // A fake client with a small generated state.
    FakeClient& Serving() {
        FakeClient& fake = *server.add();
        fake.set_password(kPassword);
        serve_fake_state(fake, std::make_shared<FakeState>(make_fake_state({.tasks = 3})));
        return fake;
    }
    static TwComputer At(const wxString& name, const FakeClient& fake) {
        TwComputer computer = Computer(name, "", true, fake.port());
        computer.password = kPassword;
        return computer;
    }
    bool AllConnected(const MainFrame& main, size_t count) {
        size_t connected = 0;
        for (const auto& [name, snapshot] : main.snapshots) {
            connected += snapshot->connected;
        }
        return connected == count;
    }

    FakeServer server;
};

TEST_F(PollersTest, ThreeComputersGiveThreeStaggeredPollers) {
    FakeClient &a = Serving(), &b = Serving(), &c = Serving();
    MainFrame& main =
        Open({At("alpha", a), At("beta", b), Computer("off", "", false), At("gamma", c)});
    ASSERT_EQ(main.pollers.size(), 3u);
    const struct {
        wxString name;
        int offset;
    } want[] = {{"alpha", 0}, {"beta", 666}, {"gamma", 1333}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(main.pollers[i]->computer.name, want[i].name);
        EXPECT_EQ(main.pollers[i]->interval_ms, 2000);
        EXPECT_EQ(main.pollers[i]->offset_ms, want[i].offset);
        EXPECT_EQ(main.poller_by_name.at(want[i].name), main.pollers[i].get());
    }
    EXPECT_FALSE(main.poller_by_name.count("off"));

    ASSERT_TRUE(PumpUntil([&] { return AllConnected(main, 3); }));
    std::vector<wxString> connected;
    for (const auto& entry : main.log_view->Entries()) {
        if (entry[2] == "connected") {
            connected.push_back(entry[1]);
        }
    }
    std::sort(connected.begin(), connected.end());
    EXPECT_EQ(connected, (std::vector<wxString>{"alpha", "beta", "gamma"}));
}

TEST_F(PollersTest, CloseStoresGeometryAndStopsQuicklyDespiteASilentClient) {
    FakeClient& serving = Serving();
    FakeClient& silent = Serving();
    MainFrame& main = Open({At("talks", serving), At("silent", silent)});
    ASSERT_TRUE(PumpUntil([&] { return AllConnected(main, 2); }));
    silent.set_mode(FakeMode::silent);
    silent.drop_connections();  // its poller reconnects into silence
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    main.SetSize(1100, 650);
    Settle();
    const wxSize size = main.GetSize();

    const auto start = Clock::now();
    main.Close(true);
    const auto took = Clock::now() - start;
    frame = nullptr;
    EXPECT_LT(took, kStopBound);
    Settle();
    TwSettings stored;
    stored.Load();
    EXPECT_EQ(stored.window_width, size.GetWidth());
    EXPECT_EQ(stored.window_height, size.GetHeight());
}

TEST_F(PollersTest, ManyComputersSomeSilentStopUnderASecond) {
    ASSERT_TRUE(TwRaiseFileLimit());
    FakeClient& serving = Serving();
    FakeClient& silent = Serving();
    silent.set_mode(FakeMode::silent);
    std::vector<TwComputer> list;
    for (int i = 0; i < 256; ++i) {
        list.push_back(At(wxString::Format("c%03d", i), i % 4 == 0 ? silent : serving));
    }
    gSettings.poll_interval_ms = 200;  // every poller busy within the first moment
    MainFrame& main = Open(list);
    ASSERT_EQ(main.pollers.size(), 256u);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Settle();

    const auto start = Clock::now();
    main.StopPollers();
    EXPECT_LT(Clock::now() - start, kStopBound);
    EXPECT_TRUE(main.pollers.empty());
    EXPECT_TRUE(main.poller_by_name.empty());
}

// A snapshot queued by a poller that has since been stopped would bring a
// removed or renamed computer back.
TEST_F(PollersTest, SnapshotOfAStoppedPollerIsDropped) {
    FakeClient& fake = Serving();
    MainFrame& main = Open({At("old", fake)});
    const TwPoller::Callback callback = main.pollers.at(0)->callback;
    main.StopPollers();
    main.snapshots.clear();
    callback(std::make_shared<TwSnapshot>());
    Settle();
    EXPECT_TRUE(main.snapshots.empty());

    main.computers = {At("new", fake)};
    main.StartPollers();
    ASSERT_TRUE(PumpUntil([&] { return AllConnected(main, 1); }));
    callback(std::make_shared<TwSnapshot>());
    Settle();
    EXPECT_FALSE(main.snapshots.count("old"));
}

TEST_F(PollersTest, SnapshotQueuedForADestroyedFrameIsDropped) {
    FakeClient& fake = Serving();
    MainFrame& main = Open({At("box", fake)});
    main.pollers.at(0)->callback(std::make_shared<TwSnapshot>());  // queued, not yet run
    delete &main;                                                  // its pollers stop with it
    frame = nullptr;
    Settle();  // reaching the frame here would be a use after free
}

}  // namespace
