// The main window under a window manager, as on a desktop: how it is shown,
// sized and maximised, and what the toolkit logs meanwhile.
#include <algorithm>

#include <wx/display.h>
#include <wx/notebook.h>

#include "tests/app/frame_fixture.h"
#include "tests/support/toolkit_log.h"
#include "tests/support/window_manager.h"

namespace {

constexpr int kComputerPaneItem = 6015;
constexpr int kProjectSidebarItem = 6045;

class DesktopFrameTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        if (!manager.Running()) {
            GTEST_SKIP() << "openbox is not installed";
        }
    }

    // Opens the frame and waits until the manager has mapped it and the
    // toolkit has laid out its visible page.
    MainFrame& OpenMapped() {
        MainFrame& main = Open({Computer("idle", "", false)});
        EXPECT_TRUE(PumpUntil([&] { return main.notebook->GetCurrentPage()->GetSize().y > 100; }));
        Settle();
        return main;
    }

    // Asks the manager for `size` and waits until the frame has it.
    bool Resize(MainFrame& main, const wxSize& size) {
        main.SetSize(size);
        return PumpUntil([&] { return main.GetSize() == size; }, std::chrono::seconds(5));
    }

    // Asks the manager for `size`, which it may not grant, and returns the
    // size the frame settles at.
    wxSize ResizeAndSettle(MainFrame& main, const wxSize& size) {
        main.SetSize(size);
        TwPumpUntilStill([&] { return main.GetSize(); });
        Settle();
        return main.GetSize();
    }

    TwWindowManager manager;
};

TEST_F(DesktopFrameTest, StartResizeAndPaneSwitchesLogNoToolkitWarning) {
    TwToolkitLog log;
    MainFrame& main = OpenMapped();
    const wxSize room = wxDisplay(&main).GetClientArea().GetSize();
    EXPECT_LE(main.GetSize().x, room.x);
    EXPECT_LE(main.GetSize().y, room.y);

    ASSERT_TRUE(Resize(main, wxSize(main.GetMinSize().x, 480)));
    Click(kComputerPaneItem, false);
    Click(kProjectSidebarItem, true);
    Click(kComputerPaneItem, true);
    Click(kProjectSidebarItem, false);
    ASSERT_TRUE(Resize(main, wxSize(1000, 700)));
    Settle();
    EXPECT_EQ(log.Messages(), std::vector<std::string>());
}

// Asked for less, the frame with both side panes stops at its minimum, where
// the toolkit still lays every pane out; the minimum fits a laptop screen.
TEST_F(DesktopFrameTest, ResizeBelowTheMinimumStopsThereWithoutToolkitWarning) {
    TwToolkitLog log;
    MainFrame& main = OpenMapped();
    Click(kComputerPaneItem, true);
    Click(kProjectSidebarItem, true);
    const wxSize least = main.GetMinSize();
    const wxSize room = wxDisplay(&main).GetClientArea().GetSize();
    EXPECT_LE(least.x, room.x);
    EXPECT_LE(least.y, room.y);

    for (const wxSize& asked : {wxSize(300, 200), wxSize(800, 120)}) {
        const wxSize got = ResizeAndSettle(main, asked);
        EXPECT_EQ(got, wxSize(std::max(asked.x, least.x), std::max(asked.y, least.y)))
            << "asked " << asked.x << "x" << asked.y << ", got " << got.x << "x" << got.y
            << ", least " << least.x << "x" << least.y;
    }
    EXPECT_EQ(log.Messages(), std::vector<std::string>());
}

// A stored size below the minimum opens the frame at the minimum.
TEST_F(DesktopFrameTest, StoredSizeBelowTheMinimumOpensAtItWithoutToolkitWarning) {
    TwToolkitLog log;
    gSettings.window_width = 300;
    gSettings.window_height = 200;
    gSettings.project_sidebar = true;
    MainFrame& main = OpenMapped();
    TwPumpUntilStill([&] { return main.GetSize(); });
    EXPECT_EQ(main.GetSize(), main.GetMinSize());
    EXPECT_EQ(log.Messages(), std::vector<std::string>());
}

// Started iconised, the window has never been laid out when it is first
// restored, and the rebuild it owes fills the task page at once.
TEST_F(DesktopFrameTest, HiddenStartRestoresAFullPageWithoutToolkitWarning) {
    TwToolkitLog log;
    gSettings.hide_at_startup = true;
    MainFrame& main = Open({Computer("idle", "", false)});
    ASSERT_TRUE(PumpUntil([&] { return main.IsIconized(); }));
    auto snapshot = std::make_shared<TwSnapshot>();
    snapshot->computer = "box";
    snapshot->connected = true;
    snapshot->tasks.resize(300);
    for (size_t i = 0; i < snapshot->tasks.size(); ++i) {
        snapshot->tasks[i].computer = "box";
        snapshot->tasks[i].project = "P";
        snapshot->tasks[i].name = wxString::Format("task %zu", i);
    }
    main.OnSnapshot("box", snapshot);
    ASSERT_TRUE(PumpUntil([&] { return main.rebuild_owed; }));

    main.Iconize(false);
    ASSERT_TRUE(PumpUntil([&] { return !main.IsIconized() && !main.rebuild_owed; }));
    Settle();
    EXPECT_GT(main.notebook->GetCurrentPage()->GetSize().y, 100);
    EXPECT_EQ(log.Messages(), std::vector<std::string>());
}

TEST_F(DesktopFrameTest, MaximisedStartUnmaximisesToTheStoredSize) {
    gSettings.window_width = 900;
    gSettings.window_height = 600;
    gSettings.window_maximized = true;
    MainFrame& main = OpenMapped();
    ASSERT_TRUE(PumpUntil([&] { return main.IsMaximized(); }));
    EXPECT_GT(main.GetSize().x, 900);

    main.Maximize(false);
    EXPECT_TRUE(PumpUntil([&] { return !main.IsMaximized() && main.GetSize() == wxSize(900, 600); },
                          std::chrono::seconds(5)))
        << main.GetSize().x << "x" << main.GetSize().y;
    main.Close(true);
    frame = nullptr;
    Settle();
    TwSettings stored;
    stored.Load();
    EXPECT_FALSE(stored.window_maximized);
    EXPECT_EQ(stored.window_width, 900);
    EXPECT_EQ(stored.window_height, 600);
}

}  // namespace
