// The "Graphs" page as windows: its choice, the panel's data, and what the
// panel paints, rendered into a memory bitmap and read pixel by pixel.
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include <wx/bitmap.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "graphs/tw_graphpanel.h"
#include "graphs/tw_graphsview.h"
#include "tests/support/wx_gui_environment.h"

namespace {

const wxColour kWhite(255, 255, 255);
const wxColour kAxis(160, 160, 160);

// A 600 x 400 panel has the plot area x 70, y 34, width 500, height 326:
// its bottom line is at 359, half height at 196, the top level at 33.
constexpr int kLeft = 70;
constexpr int kBottom = 359;
constexpr int kHalf = 196;
constexpr int kTop = 33;

class GraphPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TwWxGuiReady()) {
            GTEST_SKIP() << "no display";
        }
        frame = new wxFrame(nullptr, wxID_ANY, "graphs", wxDefaultPosition, wxSize(700, 500));
        view = new GraphsView(frame);
        frame->Show();
    }
    void TearDown() override {
        if (frame != nullptr) {
            frame->Destroy();
            wxYield();
        }
    }

    TwGraphPanel& Panel() { return *view->panel; }

    wxImage Render(int mode, const wxSize& size = wxSize(600, 400)) {
        Panel().mode = mode;
        wxBitmap bitmap(size);
        {
            wxMemoryDC dc(bitmap);
            Panel().Paint(dc, size);
        }
        return bitmap.ConvertToImage();
    }

    static wxColour At(const wxImage& image, int x, int y) {
        return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
    }

    // Pixels of exactly `colour` inside `rect`.
    static int Count(const wxImage& image, const wxRect& rect, const wxColour& colour) {
        int count = 0;
        for (int y = rect.GetTop(); y <= rect.GetBottom(); ++y) {
            for (int x = rect.GetLeft(); x <= rect.GetRight(); ++x) {
                count += At(image, x, y) == colour;
            }
        }
        return count;
    }

    static TwTaskSample Sample(double time, int total, int ready, int running) {
        return {time, running, ready, total, 0, 0};
    }

    wxFrame* frame = nullptr;
    GraphsView* view = nullptr;
};

TEST_F(GraphPanelTest, ChoiceListsTheGraphsAndSwitchesThePanel) {
    ASSERT_EQ(view->choice->GetCount(), 4u);
    EXPECT_EQ(view->choice->GetString(0), "Statistics (credit per day)");
    EXPECT_EQ(view->choice->GetString(1), "Deadline distribution");
    EXPECT_EQ(view->choice->GetString(2), "Tasks over time");
    EXPECT_EQ(view->choice->GetString(3), "Data transfer");
    EXPECT_EQ(view->choice->GetSelection(), 0);
    EXPECT_EQ(Panel().mode, 0);

    Panel().samples = {Sample(0, 6, 3, 0), Sample(10, 6, 3, 0)};
    view->choice->SetSelection(TwGraphTasks);
    wxCommandEvent chosen(wxEVT_CHOICE, view->choice->GetId());
    chosen.SetInt(TwGraphTasks);
    chosen.SetEventObject(view->choice);
    view->choice->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(Panel().mode, TwGraphTasks);
    EXPECT_EQ(Panel().samples.size(), 2u);  // the same data, drawn as tasks

    view->ShowGraph(TwGraphTransfer);
    EXPECT_EQ(Panel().mode, TwGraphTransfer);
    EXPECT_EQ(view->choice->GetSelection(), TwGraphTransfer);
}

TEST_F(GraphPanelTest, BinsAppearWithTheFirstTasksAndPaletteRepeats) {
    EXPECT_TRUE(Panel().bins.empty());
    Panel().SetTasks({});
    EXPECT_EQ(Panel().bins, std::vector<int>(15, 0));

    EXPECT_EQ(TwGraphPanel::SeriesColour(0), wxColour(31, 119, 180));
    EXPECT_EQ(TwGraphPanel::SeriesColour(7), wxColour(127, 127, 127));
    EXPECT_EQ(TwGraphPanel::SeriesColour(8), TwGraphPanel::SeriesColour(0));
    EXPECT_EQ(TwGraphPanel::SeriesColour(10), wxColour(44, 160, 44));
}

TEST_F(GraphPanelTest, AxesOnlyWhenThePlotHasRoom) {
    const struct {
        wxSize size;
        bool axes;
    } cases[] = {{{600, 400}, true}, {{140, 114}, true}, {{139, 400}, false}, {{600, 113}, false}};
    for (const auto& c : cases) {
        const wxImage image = Render(TwGraphStatistics, c.size);
        const wxColour expected = c.axes ? kAxis : kWhite;
        const int bottom = 34 + c.size.y - 74 - 1;
        EXPECT_EQ(At(image, kLeft, 34 + 20), expected) << c.size.x << "x" << c.size.y;
        EXPECT_EQ(At(image, kLeft + (c.size.x - 100) / 2, bottom), expected)
            << c.size.x << "x" << c.size.y;
    }
    // A mode without a graph leaves the panel white.
    const wxImage blank = Render(7);
    EXPECT_EQ(Count(blank, wxRect(0, 0, 600, 400), kWhite), 600 * 400);
}

TEST_F(GraphPanelTest, DeadlineBarsInTheColoursOfTheirDays) {
    Panel().bins = std::vector<int>(15, 0);
    Panel().bins[0] = 4;
    Panel().bins[2] = 2;
    Panel().bins[5] = 1;
    const wxImage image = Render(TwGraphDeadline);
    // Slots of 500 / 15 = 33 pixels from x 74; bars 27 wide.
    const auto bar = [&](int bin, int y) { return At(image, kLeft + 4 + 33 * bin + 13, y); };
    EXPECT_EQ(bar(0, kBottom - 10), wxColour(214, 39, 40));
    EXPECT_EQ(bar(0, kTop + 5), wxColour(214, 39, 40));  // the largest bin is full height
    EXPECT_EQ(bar(2, kBottom - 10), wxColour(255, 150, 60));
    EXPECT_EQ(bar(2, kHalf - 10), kWhite);  // half height: 2 of 4
    EXPECT_EQ(bar(5, kBottom - 10), wxColour(70, 130, 200));
    EXPECT_EQ(bar(7, kBottom - 10), kWhite);

    Panel().bins.clear();  // before the first tasks: not even a message
    const wxImage empty = Render(TwGraphDeadline);
    EXPECT_EQ(Count(empty, wxRect(kLeft + 1, 34, 499, 325), kWhite), 499 * 325);
}

TEST_F(GraphPanelTest, TaskLinesAtTheirCountsHeights) {
    Panel().samples = {Sample(0, 6, 3, 0), Sample(3600, 6, 3, 0)};
    const wxImage image = Render(TwGraphTasks);
    EXPECT_EQ(At(image, 300, kTop), wxColour(31, 119, 180));           // total 6 of 6
    EXPECT_EQ(At(image, 300, kHalf), wxColour(255, 150, 60));          // ready 3 of 6
    EXPECT_EQ(At(image, 300, kBottom), wxColour(44, 160, 44));         // running 0
    EXPECT_EQ(At(image, kLeft + 499, kHalf), wxColour(255, 150, 60));  // reaches the right edge

    const wxImage narrow = Render(TwGraphTasks, wxSize(139, 400));  // a message instead
    EXPECT_EQ(Count(narrow, wxRect(0, 0, 139, 400), wxColour(31, 119, 180)), 0);

    Panel().samples.pop_back();  // one sample: no line yet
    const wxImage waiting = Render(TwGraphTasks);
    EXPECT_EQ(At(waiting, 300, kHalf), kWhite);
}

TEST_F(GraphPanelTest, TransferLinesAgainstTheLargerRate) {
    Panel().samples = {{0, 0, 0, 0, 500, 2000}, {10, 0, 0, 0, 500, 2000}};
    const wxImage image = Render(TwGraphTransfer);
    EXPECT_EQ(At(image, 300, kTop), wxColour(31, 119, 180));          // download at the maximum
    EXPECT_EQ(At(image, 300, kBottom - 81), wxColour(255, 127, 14));  // upload at a quarter
}

// "100 KB/s" is wider than the usual margin leaves: the plot moves right
// so the label stays clear of the rotated axis label, and the lines follow.
TEST_F(GraphPanelTest, WideScaleLabelsStayClearOfTheAxisLabel) {
    Panel().samples = {{0, 0, 0, 0, 25000, 100000}, {10, 0, 0, 0, 25000, 100000}};
    const wxImage image = Render(TwGraphTransfer);
    int leftmost = 600;  // of the top level's label, above the axis label
    for (int y = 27; y < 42; ++y) {
        for (int x = 0; x < 200 && x < leftmost; ++x) {
            if (At(image, x, y) != kWhite) {
                leftmost = x;
            }
        }
    }
    EXPECT_GT(leftmost, 16 + Panel().GetCharHeight());
    EXPECT_EQ(At(image, 300, kTop), wxColour(31, 119, 180));
    EXPECT_EQ(At(image, 598 - 30, kBottom - 81), wxColour(255, 127, 14));
}

TEST_F(GraphPanelTest, ShortSeriesDrawNothingButKeepTheirColour) {
    const double day = 86400;
    Panel().series = {{"", "Alpha", {{19000 * day, 100}, {19001 * day, 100}}},
                      {"", "Beta", {{19000 * day, 70}}},
                      {"", "Gamma", {{19000 * day, 50}, {19001 * day, 50}}}};
    const wxImage image = Render(TwGraphStatistics);
    const wxColour first = TwGraphPanel::SeriesColour(0);
    const wxColour third = TwGraphPanel::SeriesColour(2);
    EXPECT_EQ(At(image, 300, kTop), first);
    EXPECT_EQ(At(image, 300, kHalf), third);
    EXPECT_EQ(Count(image, wxRect(0, 0, 600, 400), TwGraphPanel::SeriesColour(1)), 0);
    // The legend: Gamma's line stands directly under Alpha's.
    const int legend = kLeft + 500 - 211;
    EXPECT_GT(Count(image, wxRect(legend, 38, 211, 16), first), 0);
    EXPECT_GT(Count(image, wxRect(legend, 54, 211, 16), third), 0);
    EXPECT_EQ(Count(image, wxRect(legend, 38, 211, 16), third), 0);
}

// Nothing here may reach an integer conversion unclamped: the sanitizer
// builds fail on any that does.
TEST_F(GraphPanelTest, HostileValuesPaintInEveryMode) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<TwTaskRow> tasks(4);
    tasks[0].deadline = 1e300;
    tasks[1].deadline = inf;
    tasks[2].deadline = nan;
    tasks[3].deadline = 1;
    Panel().SetTasks(tasks);
    EXPECT_EQ(Panel().bins[14], 2);
    EXPECT_EQ(Panel().bins[0], 1);
    Panel().series = {{"", "huge", {{1e300, -1e300}, {-1e300, 1e300}, {nan, nan}}},
                      {"", "odd", {{inf, inf}, {-inf, -inf}, {0, 5}}}};
    Panel().samples = {{nan, INT_MAX, INT_MIN, INT_MAX, inf, 1e300},
                       {1e300, -5, 0, INT_MIN, nan, inf},
                       {-1e300, 0, 0, 0, -inf, -1e300}};
    for (const wxSize size : {wxSize(600, 400), wxSize(150, 90), wxSize(20, 20)}) {
        for (int mode = 0; mode < TwGraphCount; ++mode) {
            Render(mode, size);
        }
    }
}

}  // namespace
