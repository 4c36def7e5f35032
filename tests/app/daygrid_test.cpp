// The day grid on a shown window, driven with real mouse events, and its
// painting read back pixel by pixel.
#include <gtest/gtest.h>

#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "app/tw_daygrid.h"
#include "tests/support/wx_gui_environment.h"

namespace {

// The middle of the cell of `day` and `hour`, in the grid's coordinates.
wxPoint CellMiddle(int day, int hour) {
    return {78 + 22 * hour + 11, 15 + 17 * day + 8};
}

// Fails the test on any toolkit assertion (a capture left behind asserts).
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE() << "wx assertion " << cond << " in " << func << " (" << file << ":" << line
                  << "): " << msg;
}

class DayGridTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TwWxGuiReady())
            GTEST_SKIP() << "no display";
        previous_handler = wxSetAssertHandler(FailOnAssert);
    }
    void TearDown() override {
        if (frame != nullptr) {
            frame->Destroy();
            Settle();
        }
        if (TwWxGuiReady())
            wxSetAssertHandler(previous_handler);
    }

    // A new grid over `week` in a frame of its own (replacing the last one).
    TwDayGrid& Show(const WEEK_PREFS& week = WEEK_PREFS()) {
        if (frame != nullptr)
            frame->Destroy();
        frame = new wxFrame(nullptr, wxID_ANY, "grid", wxPoint(40, 40), wxSize(700, 260));
        grid = new TwDayGrid(frame, week);
        grid->SetPosition(wxPoint(20, 20));
        frame->Show();
        frame->Raise();
        Settle(20);
        return *grid;
    }

    static void Settle(int rounds = 5) {
        for (int i = 0; i < rounds; ++i)
            wxYield();
    }

    // The X server delivers simulated input on its own clock, so every step
    // waits until the grid has seen what it changes; otherwise a release
    // could overtake the last move.

    // Moves the pointer to a point of the grid's coordinates.
    void MoveTo(const wxPoint& pt) {
        mouse.MouseMove(grid->ClientToScreen(pt));
        int day, hour;
        if (grid->drag_day != -1 && grid->HitTest(pt, day, hour)) {
            EXPECT_TRUE(TwPumpUntil([&] { return grid->drag_hour == hour; }, kEventWait));
        }
        Settle();
    }
    void Press(const wxPoint& pt, int button = wxMOUSE_BTN_LEFT) {
        MoveTo(pt);
        mouse.MouseDown(button);
        int day, hour;
        if (grid->HitTest(pt, day, hour)) {
            EXPECT_TRUE(TwPumpUntil(
                [&] { return button == wxMOUSE_BTN_LEFT ? grid->drag_day == day : grid->touched; },
                kEventWait));
        }
        Settle();
    }
    void Release(int button = wxMOUSE_BTN_LEFT) {
        mouse.MouseUp(button);
        if (grid != nullptr && button == wxMOUSE_BTN_LEFT && grid->drag_day != -1) {
            EXPECT_TRUE(TwPumpUntil([&] { return grid->drag_day == -1; }, kEventWait));
        }
        Settle();
    }
    // A press on one cell, moves across the cells between, a release.
    void Drag(int day, int from, int to) {
        Press(CellMiddle(day, from));
        const int step = from <= to ? 1 : -1;
        for (int hour = from; hour != to; hour += step)
            MoveTo(CellMiddle(day, hour + step));
        Release();
    }

    static constexpr std::chrono::seconds kEventWait{5};
    wxUIActionSimulator mouse;
    wxAssertHandler_t previous_handler = nullptr;
    wxFrame* frame = nullptr;
    TwDayGrid* grid = nullptr;
};

TEST_F(DayGridTest, HitTestCoversExactlyTheCells) {
    const TwDayGrid& g = Show();
    struct Case {
        wxPoint pt;
        bool inside;
        int day, hour;
    };
    const Case cases[] = {
        {{77, 15}, false, 0, 0},   {{78, 14}, false, 0, 0},   {{78, 15}, true, 0, 0},
        {{99, 31}, true, 0, 0},    {{100, 32}, true, 1, 1},   {{605, 133}, true, 6, 23},
        {{606, 133}, false, 0, 0}, {{605, 134}, false, 0, 0}, {{300, 200}, false, 0, 0},
    };
    for (const Case& c : cases) {
        int day = -1, hour = -1;
        EXPECT_EQ(g.HitTest(c.pt, day, hour), c.inside) << c.pt.x << "," << c.pt.y;
        if (c.inside) {
            EXPECT_EQ(day, c.day) << c.pt.x << "," << c.pt.y;
            EXPECT_EQ(hour, c.hour) << c.pt.x << "," << c.pt.y;
        }
    }
}

TEST_F(DayGridTest, ADragStoresTheCellsItCoversOnItsOwnRow) {
    TwDayGrid& g = Show();
    struct Case {
        int day, from, to;
        double start, end;
    };
    const Case cases[] = {
        {1, 9, 16, 9, 17},    // 9 to 17
        {2, 16, 9, 9, 17},    // backwards: the same window
        {3, 22, 22, 22, 23},  // a click
        {4, 22, 23, 22, 0},   // up to midnight
        {5, 0, 23, 0, 0},     // the whole day: no restriction
    };
    for (const Case& c : cases) {
        Drag(c.day, c.from, c.to);
        const TIME_SPAN& day = g.week.days[c.day];
        EXPECT_TRUE(day.present) << c.from << "->" << c.to;
        EXPECT_EQ(day.start_hour, c.start) << c.from << "->" << c.to;
        EXPECT_EQ(day.end_hour, c.end) << c.from << "->" << c.to;
        EXPECT_EQ(g.drag_day, -1);
    }
    EXPECT_TRUE(g.touched);
    EXPECT_FALSE(g.week.days[0].present);
    EXPECT_FALSE(g.week.days[6].present);
}

// GTK reports the second press of a quick double click as a double click
// alone: a drag begun by it must count like any other.
TEST_F(DayGridTest, ADragBegunByAQuickSecondPressIsStored) {
    TwDayGrid& g = Show();
    Press(CellMiddle(2, 3));
    Release();
    Drag(2, 3, 8);
    EXPECT_EQ(g.week.days[2].start_hour, 3);
    EXPECT_EQ(g.week.days[2].end_hour, 9);
}

TEST_F(DayGridTest, ADragKeepsItsRowAndTheLastHourInsideTheCells) {
    TwDayGrid& g = Show();
    // Down to another row mid-drag: only the first row changes.
    Press(CellMiddle(2, 3));
    MoveTo(CellMiddle(4, 6));
    Release();
    EXPECT_EQ(g.week.days[2].start_hour, 3);
    EXPECT_EQ(g.week.days[2].end_hour, 7);
    EXPECT_FALSE(g.week.days[4].present);

    // Out of the cells and released there: the hour reached last stands.
    Press(CellMiddle(1, 20));
    MoveTo(CellMiddle(1, 21));
    MoveTo(wxPoint(640, 60));   // right of the cells, outside the grid
    MoveTo(wxPoint(300, 180));  // below the grid
    Release();
    EXPECT_TRUE(g.week.days[1].present);
    EXPECT_EQ(g.week.days[1].start_hour, 20);
    EXPECT_EQ(g.week.days[1].end_hour, 22);
    EXPECT_EQ(g.drag_day, -1);
    EXPECT_FALSE(g.HasCapture());
}

TEST_F(DayGridTest, PressesOutsideTheCellsDoNothing) {
    WEEK_PREFS week;
    week.set(0, 8, 12);
    TwDayGrid& g = Show(week);
    for (const wxPoint& pt : {wxPoint(10, 20), wxPoint(300, 5), wxPoint(606, 20)}) {
        Press(pt);
        Release();
        Press(pt, wxMOUSE_BTN_RIGHT);
        Release(wxMOUSE_BTN_RIGHT);
    }
    EXPECT_FALSE(g.touched);
    EXPECT_EQ(g.drag_day, -1);
    EXPECT_TRUE(g.week.days[0].present);
}

TEST_F(DayGridTest, ARightClickClearsTheDay) {
    WEEK_PREFS week;
    week.set(3, 8, 12);
    TwDayGrid& g = Show(week);
    Press(CellMiddle(3, 15), wxMOUSE_BTN_RIGHT);
    Release(wxMOUSE_BTN_RIGHT);
    EXPECT_FALSE(g.week.days[3].present);
    EXPECT_TRUE(g.touched);

    // A day never set: touched, and still absent.
    TwDayGrid& other = Show();
    Press(CellMiddle(5, 1), wxMOUSE_BTN_RIGHT);
    Release(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(other.touched);
    EXPECT_FALSE(other.week.days[5].present);
}

TEST_F(DayGridTest, ALostCaptureEndsTheDragUnstored) {
    TwDayGrid& g = Show();
    Press(CellMiddle(2, 4));
    MoveTo(CellMiddle(2, 8));
    ASSERT_TRUE(g.HasCapture());
    g.GTKReleaseMouseAndNotify();  // what the toolkit does when another grab takes the mouse
    Settle();
    EXPECT_EQ(g.drag_day, -1);
    EXPECT_FALSE(g.touched);
    Release();
    EXPECT_FALSE(g.week.days[2].present);
    EXPECT_FALSE(g.touched);
}

TEST_F(DayGridTest, DestroyedMidDragItLeavesNoCapture) {
    TwDayGrid& g = Show();
    Press(CellMiddle(1, 4));
    ASSERT_TRUE(g.HasCapture());
    g.Destroy();
    grid = nullptr;
    Settle();
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
    Release();
}

class DayGridPaintTest : public DayGridTest {
  protected:
    // The grid as painted, in a bitmap of its size.
    wxImage Paint() {
        wxBitmap bitmap(608, 136);
        wxMemoryDC dc(bitmap);
        grid->Draw(dc);
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }
    static wxColour At(const wxImage& image, const wxPoint& pt) {
        return {image.GetRed(pt.x, pt.y), image.GetGreen(pt.x, pt.y), image.GetBlue(pt.x, pt.y)};
    }
    // The row's 24 cells: '#' on, '.' off, '-' grey, '?' anything else.
    static std::string Row(const wxImage& image, int day) {
        std::string cells;
        for (int hour = 0; hour < 24; ++hour) {
            const wxColour c = At(image, CellMiddle(day, hour));
            cells += c == wxColour(60, 200, 60)     ? '#'
                     : c == wxColour(245, 245, 245) ? '.'
                     : c == wxColour(215, 215, 215) ? '-'
                                                    : '?';
        }
        return cells;
    }
};

TEST_F(DayGridPaintTest, CellsShowEachDaysWindow) {
    WEEK_PREFS week;
    week.set(0, 22, 6);    // past midnight
    week.set(1, 8.5, 17);  // a half hour: cells 9 to 16
    week.set(2, 5, 5);     // equal hours: no restriction
    Show(week);
    const wxImage image = Paint();
    EXPECT_EQ(Row(image, 0), "######................##");
    EXPECT_EQ(Row(image, 1), ".........########.......");
    EXPECT_EQ(Row(image, 2), "########################");
    EXPECT_EQ(Row(image, 3), "------------------------");
    // Cells are framed: the top and left edges of the first one.
    EXPECT_EQ(At(image, {89, 15}), wxColour(160, 160, 160));
    EXPECT_EQ(At(image, {78, 23}), wxColour(160, 160, 160));
}

TEST_F(DayGridPaintTest, AFullRowIsOnDuringTheDragAndAfterIt) {
    TwDayGrid& g = Show();
    Press(CellMiddle(4, 0));
    for (int hour = 1; hour < 24; ++hour)
        MoveTo(CellMiddle(4, hour));
    EXPECT_EQ(g.drag_day, 4);
    EXPECT_EQ(Row(Paint(), 4), "########################");
    Release();
    EXPECT_EQ(g.week.days[4].start_hour, g.week.days[4].end_hour);
    EXPECT_EQ(Row(Paint(), 4), "########################");
}

}  // namespace
