// The main window as it stands after start: title, panes, pages and status bar.
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>

#include "app/tw_app.h"
#include "tests/app/frame_fixture.h"

namespace {

using MainFrameTest = FrameTest;

// Opened with one disabled computer. The test expects eleven pages with Tasks selected, a
// three-field status bar and, since the computer is disabled, no pollers.
TEST_F(MainFrameTest, StartShowsTitlePagesAndStatusBar) {
    MainFrame& main = Open({Computer("idle", "", false)});
    EXPECT_EQ(main.GetTitle(), "Tarnwick");
    std::vector<wxString> tabs;
    for (size_t i = 0; i < main.notebook->GetPageCount(); ++i) {
        tabs.push_back(main.notebook->GetPageText(i));
    }
    EXPECT_EQ(tabs, (std::vector<wxString>{"Tasks", "Projects", "Transfers", "Messages", "History",
                                           "Notices", "Computers", "Graphs", "Long term History",
                                           "Log", "Rules log"}));
    EXPECT_EQ(main.notebook->GetSelection(), TwPageTasks);
    EXPECT_EQ(main.notices_page, TwPageNotices);
    EXPECT_EQ(main.computer_book->GetPageText(0), "Computers");
    EXPECT_EQ(main.project_book->GetPageText(0), "Projects");

    wxStatusBar* status = main.GetStatusBar();
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->GetFieldsCount(), 3);
    EXPECT_EQ(status->GetStatusText(0), "Connecting...");
    EXPECT_EQ(status->GetStatusText(1), "");
    EXPECT_EQ(status->GetStatusText(2), "Tarnwick");

    // Without the project side bar: computers tree and notebook only.
    EXPECT_TRUE(main.outer_splitter->IsSplit());
    // With the project sidebar off, the inner splitter is unsplit and shows the notebook alone.
    EXPECT_FALSE(main.inner_splitter->IsSplit());
    EXPECT_EQ(main.inner_splitter->GetWindow1(), main.notebook);
    EXPECT_TRUE(main.pollers.empty());
    EXPECT_TRUE(main.poller_by_name.empty());
}

// What a save broken off by a kill left beside the configuration holds every
// password: the start removes it before it reads anything.
TEST_F(MainFrameTest, StartRemovesTheNewFileOfAKilledSave) {
    namespace fs = std::filesystem;
    // A hidden ".partial-" file beside the configuration file, aged two minutes by the next lines,
    // must be gone once the window has opened.
    const fs::path left =
        fs::path(TwConfigPath().ToStdString()).parent_path() / ".tarnwick.conf.partial-Ab12Cd";
    std::ofstream(left) << "[Computers/0]\npassword=secret\n";
    // Moving the write time back two minutes makes the file older than at creation.
    fs::last_write_time(left, fs::last_write_time(left) - std::chrono::minutes(2));
    Open({Computer("idle", "", false)});
    EXPECT_FALSE(fs::exists(left));
}

TEST_F(MainFrameTest, SidebarSettingSplitsTheInnerPane) {
    gSettings.project_sidebar = true;
    MainFrame& main = Open({Computer("idle", "", false)});
    EXPECT_TRUE(main.inner_splitter->IsSplit());
    EXPECT_EQ(main.inner_splitter->GetWindow1(), main.project_book);
    EXPECT_EQ(main.inner_splitter->GetWindow2(), main.notebook);
}

// A stored size of 0x0, 200x400 or 400x150 falls back to 1400x760, shrunk to the display's client
// area. So the width needs more than 200 and the height more than 150, while 900x600 is kept.
// Oversized dimensions are each cut to the client area independently.
TEST_F(MainFrameTest, StoredSizeWhenLargeEnoughAndNeverLargerThanTheDisplay) {
    const wxSize room = wxDisplay().GetClientArea().GetSize();
    const wxSize default_size(std::min(1400, room.GetWidth()), std::min(760, room.GetHeight()));
    const struct {
        int width;
        int height;
        wxSize size;
    } cases[] = {{0, 0, default_size},
                 {200, 400, default_size},
                 {400, 150, default_size},
                 {900, 600, {900, 600}},
                 {room.GetWidth() + 300, 600, {room.GetWidth(), 600}},
                 {room.GetWidth() + 300, room.GetHeight() + 300, room}};
    for (const auto& c : cases) {
        gSettings.window_width = c.width;
        gSettings.window_height = c.height;
        MainFrame& main = Open({Computer("idle", "", false)});
        EXPECT_EQ(main.GetSize(), c.size) << c.width << "x" << c.height;
        // The frame is destroyed and the fixture's pointer cleared. Events are then pumped so the
        // next Open builds a new window.
        main.Destroy();
        frame = nullptr;
        Settle();
    }
}

// A call queued before StopPollers and StartPollers still runs exactly once when events are
// pumped. Calls queued just before Close, or after it, never run. The handle reports expired once
// the window is gone.
TEST_F(MainFrameTest, HandedBackCallsRunAcrossPollerRestartsButNotAfterClose) {
    MainFrame& main = Open({Computer("idle", "", false)});
    const TwFrameHandle handle = main.Handle();
    int runs = 0;
    TwHandBack(handle, [&](MainFrame&) { ++runs; });
    main.StopPollers();
    main.StartPollers();
    Settle();
    EXPECT_EQ(runs, 1);

    TwHandBack(handle, [&](MainFrame&) { ++runs; });  // queued, then the window closes
    main.Close(true);
    frame = nullptr;
    Settle();
    TwHandBack(handle, [&](MainFrame&) { ++runs; });
    Settle();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(handle.expired());
}

// After the call, the soft open-file limit equals the hard limit.
TEST(FileLimit, RaisedToTheHardLimit) {
    ASSERT_TRUE(TwRaiseFileLimit());
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_EQ(limit.rlim_cur, limit.rlim_max);
}

// A setting of zero or below picks the interval by enabled-computer count: up to 16 gives 2000, up
// to 64 gives 5000, up to 256 gives 10000, and more gives 20000. A positive setting is used as
// given, even 50.
TEST(PollInterval, ByComputerCountUnlessSet) {
    const struct {
        int setting;
        int enabled;
        int interval;
    } cases[] = {{0, 0, 2000},      {0, 16, 2000},   {0, 17, 5000},   {0, 64, 5000},
                 {0, 65, 10000},    {0, 256, 10000}, {0, 257, 20000}, {-5, 300, 20000},
                 {1000, 300, 1000}, {50, 1, 50}};
    for (const auto& c : cases) {
        EXPECT_EQ(TwPollInterval(c.setting, c.enabled), c.interval)
            << c.setting << " " << c.enabled;
    }
    // Pollers are spread over the interval as interval*k/n rounded down. For example, 5000*16/17 =
    // 4705.88 gives 4705, and 20000*99999/100000 gives 19999.
    const struct {
        int interval;
        int k;
        int n;
        int offset;
    } offsets[] = {{2000, 0, 1, 0},    {5000, 0, 17, 0},     {5000, 1, 17, 294},
                   {5000, 2, 17, 588}, {5000, 16, 17, 4705}, {20000, 99999, 100000, 19999}};
    for (const auto& c : offsets) {
        EXPECT_EQ(TwStartOffset(c.interval, c.k, c.n), c.offset) << c.k << "/" << c.n;
    }
}

}  // namespace
