// The "Graphs" page end to end: the window polls fake clients on loopback
// and the page holds what they report, one credit series per project.
#include <wx/notebook.h>

#include "graphs/tw_graphpanel.h"
#include "graphs/tw_graphsview.h"
#include "tests/app/fake_frame_fixture.h"

namespace {

using GraphsFrameTest = FakeFrameTest;

TEST_F(GraphsFrameTest, PolledCreditJoinedPerProjectAndTasksBinned) {
    gSettings.poll_interval_ms = 200;
    fakes.Add("a");
    fakes.Add("b");
    MainFrame& main = Open({Fake("a"), Fake("b")});
    wxCommandEvent deadlines(wxEVT_MENU, 6112);
    main.GetEventHandler()->ProcessEvent(deadlines);
    ASSERT_EQ(main.notebook->GetSelection(), TwPageGraphs);

    const TwGraphPanel& panel = *main.graphs_view->panel;
    // Both fakes report five days of two projects of the same names.
    const auto both_reported = [&] {
        return panel.series.size() == 2 && panel.series[0].points.size() == 10 &&
               panel.series[1].points.size() == 10;
    };
    ASSERT_TRUE(PumpUntil(both_reported));
    EXPECT_EQ(panel.series[0].label, "Project 0");
    EXPECT_EQ(panel.series[1].label, "Project 1");
    EXPECT_EQ(panel.mode, TwGraphDeadline);
    ASSERT_EQ(panel.bins.size(), 15u);
    int binned = 0;
    for (int count : panel.bins) {
        binned += count;
    }
    EXPECT_GT(binned, 0);
    EXPECT_FALSE(panel.samples.empty());
    EXPECT_EQ(panel.samples.back().total, main.task_samples.back().total);
}

}  // namespace
