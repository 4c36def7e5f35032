// The main window as it stands after start: title, panes, pages and status bar.
#include <wx/notebook.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>

#include "tests/app/frame_fixture.h"

namespace {

using MainFrameTest = FrameTest;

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
    EXPECT_FALSE(main.inner_splitter->IsSplit());
    EXPECT_EQ(main.inner_splitter->GetWindow1(), main.notebook);
    EXPECT_TRUE(main.pollers.empty());
    EXPECT_TRUE(main.poller_by_name.empty());
}

TEST_F(MainFrameTest, SidebarSettingSplitsTheInnerPane) {
    gSettings.project_sidebar = true;
    MainFrame& main = Open({Computer("idle", "", false)});
    EXPECT_TRUE(main.inner_splitter->IsSplit());
    EXPECT_EQ(main.inner_splitter->GetWindow1(), main.project_book);
    EXPECT_EQ(main.inner_splitter->GetWindow2(), main.notebook);
}

}  // namespace
