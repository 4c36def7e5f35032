// The week grid: windows shown as hour cells, cells painted with the mouse
// and read back as windows.
#include "rules/tw_ruleweekgrid.h"

#include <climits>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "tests/rules/rules_window.h"

namespace {

using Windows = std::vector<TwRuleInterval>;

// Seconds in a day and in an hour.
constexpr int kDay = 86400;
constexpr int kHour = 3600;

// Week second at the start of an hour: At(1, 22) is 86400 + 22 * 3600 = 165600.
int At(int day, int hour) {
    return day * kDay + hour * kHour;
}

class WeekGridTest : public RulesWindowTest {
  protected:
    // Builds a grid on the frame from the given windows and keeps it in grid for the mouse
    // helpers. The first test destroys each grid before building the next.
    TwRuleWeekGrid& Grid(const Windows& windows = {}) {
        grid = new TwRuleWeekGrid(frame, windows);
        return *grid;
    }
    // Sends one mouse event to the current grid. left_held tells the grid whether the left button
    // is down at that moment.
    void Mouse(wxEventType type, wxPoint at, bool left_held) {
        RulesWindowTest::Mouse(*grid, type, at, left_held);
    }
    // Press, drag and release each act at the centre of one cell.
    void Press(int day, int hour) { Mouse(wxEVT_LEFT_DOWN, CellCentre(day, hour), true); }
    void DragOver(int day, int hour) { Mouse(wxEVT_MOTION, CellCentre(day, hour), true); }
    void Release(int day, int hour) { Mouse(wxEVT_LEFT_UP, CellCentre(day, hour), false); }

    TwRuleWeekGrid* grid = nullptr;
};

TEST_F(WeekGridTest, WindowsShownAsHoursAndReadBackAsDailyRuns) {
    const struct {
        const char* what;
        Windows shown;
        Windows read;
    } cases[] = {
        {"none", {}, {}},
        {"one hour", {{3600, 7200, false}}, {{3600, 7200, false}}},
        {"half hours: only the hours the steps fall in", {{1800, 5400, false}}, {{0, 3600, false}}},
        {"end before start", {{7200, 3600, false}}, {}},
        {"end at start", {{7200, 7200, false}}, {}},
        {"exclusion", {{0, 7200, true}}, {}},
        {"past the end of the week",
         {{kWeekSeconds + 3600, kWeekSeconds + 7200, false}},
         {{3600, 7200, false}}},
        {"across midnight",
         {{At(1, 22), At(2, 2), false}},
         {{At(1, 22), At(2, 0), false}, {At(2, 0), At(2, 2), false}}},
        {"Saturday 23 and Sunday 00",
         {{At(6, 23), kWeekSeconds + 3600, false}},
         {{0, 3600, false}, {At(6, 23), kWeekSeconds, false}}},
        {"overlapping windows merge",
         {{At(3, 8), At(3, 10), false}, {At(3, 9), At(3, 12), false}},
         {{At(3, 8), At(3, 12), false}}},
        {"near the top of int", {{INT_MAX - 100, INT_MAX, false}}, {{At(5, 3), At(5, 4), false}}},
    };
    // Windows read back as each day's set hours, in separate runs sorted by start. Exclusions and
    // empty or reversed windows are dropped, and positions are taken modulo the 604800-second
    // week. Near INT_MAX, 2147483547 is 3550 weeks plus 443547 seconds, which is day 5 at
    // 03:12:27. With the end at 03:14:07, only hour 3 of day 5 is set.
    for (const auto& c : cases) {
        EXPECT_EQ(Grid(c.shown).Intervals(), c.read) << c.what;
        grid->Destroy();
    }
    Windows week;
    for (int day = 0; day < 7; ++day) {
        week.push_back({At(day, 0), At(day + 1, 0), false});
    }
    // A window over the whole week reads back as seven day-long runs, each ending at midnight.
    EXPECT_EQ(Grid({{0, kWeekSeconds, false}}).Intervals(), week);
}

TEST_F(WeekGridTest, HitTestCoversTheCellsOnly) {
    const struct {
        int x, y;
        bool hit;
        int day, hour;
    } cases[] = {
        {77, 15, false, 0, 0},  {78, 14, false, 0, 0},   {78, 15, true, 0, 0},
        {99, 31, true, 0, 0},   {100, 32, true, 1, 1},   {605, 133, true, 6, 23},
        {606, 20, false, 0, 0}, {100, 134, false, 0, 0},
    };
    // Cells start at (78, 15), each hour column 22 pixels wide and each day row 17 high. So (100,
    // 32) is hour 1 of day 1, and (605, 133) is the last pixel of hour 23 on day 6. Points left
    // of, above, right of or below that block miss.
    const TwRuleWeekGrid& g = Grid();
    for (const auto& c : cases) {
        int day = -1;
        int hour = -1;
        EXPECT_EQ(g.HitTest(wxPoint(c.x, c.y), day, hour), c.hit) << c.x << "," << c.y;
        if (c.hit) {
            EXPECT_EQ(day, c.day) << c.x << "," << c.y;
            EXPECT_EQ(hour, c.hour) << c.x << "," << c.y;
        }
    }
}

TEST_F(WeekGridTest, AStrokePaintsTheValueOfItsFirstCell) {
    Grid();
    // The stroke starts on a clear cell, so every cell it passes, hours 9 to 17 of day 1, is set.
    Press(1, 9);
    for (int hour = 10; hour <= 17; ++hour) {
        DragOver(1, hour);
    }
    Release(1, 17);
    EXPECT_EQ(grid->Intervals(), (Windows{{At(1, 9), At(1, 18), false}}));

    // From a set cell the stroke clears; clear cells it passes stay clear.
    Press(1, 12);
    // Passing the set hour 11 clears it, while day 2's clear cells stay clear. The run splits into
    // 9 to 11 and 13 to 18.
    DragOver(1, 11);
    DragOver(2, 11);
    DragOver(2, 12);
    Release(2, 12);
    EXPECT_EQ(grid->Intervals(),
              (Windows{{At(1, 9), At(1, 11), false}, {At(1, 13), At(1, 18), false}}));
}

TEST_F(WeekGridTest, MotionPaintsOnlyDuringAStrokeWithTheButtonHeld) {
    Grid();
    const wxPoint outside(606, 20);
    Mouse(wxEVT_LEFT_DOWN, outside, true);  // a press beside the cells starts no stroke
    DragOver(0, 5);
    EXPECT_TRUE(grid->Intervals().empty());

    // A click sets hour 1. Motion after the release, or without the button, paints nothing.
    Press(0, 1);
    Release(0, 1);
    DragOver(0, 2);                                // after the release
    Mouse(wxEVT_MOTION, CellCentre(0, 3), false);  // without the button
    Press(0, 4);                                   // a new stroke
    Mouse(wxEVT_MOTION, CellCentre(0, 5), false);  // released outside the panel
    // Hour 4 is set by the new press. Hour 5 is untouched, because its motion came without the
    // button.
    EXPECT_EQ(grid->Intervals(),
              (Windows{{At(0, 1), At(0, 2), false}, {At(0, 4), At(0, 5), false}}));
}

// GTK turns the second press of a quick double click into a double-click
// event alone; a cell clicked twice quickly must end as it began.
TEST_F(WeekGridTest, AQuickSecondClickInvertsTheCellAgain) {
    Grid();
    Press(3, 7);
    Release(3, 7);
    // The double-click event stands in for the second press and inverts the cell back to clear.
    Mouse(wxEVT_LEFT_DCLICK, CellCentre(3, 7), true);
    Release(3, 7);
    EXPECT_TRUE(grid->Intervals().empty());
}

TEST_F(WeekGridTest, DrawsSetAndClearCellsInTheirColours) {
    Grid({{At(2, 5), At(2, 6), false}});
    // The bitmap covers the whole grid, whose last cell ends at (605, 133).
    wxBitmap bitmap(608, 136);
    {
        wxMemoryDC dc(bitmap);
        grid->Draw(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    const auto colour = [&](wxPoint at) {
        return wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y),
                        image.GetBlue(at.x, at.y));
    };
    // The set cell is green, and clear cells, including the last one, are light grey.
    EXPECT_EQ(colour(CellCentre(2, 5)), wxColour(60, 200, 60));
    EXPECT_EQ(colour(CellCentre(2, 6)), wxColour(245, 245, 245));
    EXPECT_EQ(colour(CellCentre(6, 23)), wxColour(245, 245, 245));
    // x = 78 + 22 * 6 is the left edge of the hour 6 column, and y is the middle of day 2's row,
    // where the cell outline is drawn.
    EXPECT_EQ(colour(wxPoint(78 + 22 * 6, 15 + 17 * 2 + 8)), wxColour(160, 160, 160));  // outline
    // (604, 2) lies above the first row of cells, in the label band, which keeps the window
    // background.
    EXPECT_EQ(colour(wxPoint(604, 2)), grid->GetBackgroundColour());  // beside the labels
}

}  // namespace
