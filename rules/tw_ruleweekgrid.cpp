/*
 * Draws a fixed-size panel of seven day rows by 24 hour cells that the left mouse button paints.
 * The constructor marks the hour of each hourly step through every include window, counting
 * seconds from the start of the week, and Intervals turns the marks back into one window per run
 * of hours within a day. OnMouse keeps a stroke state in dragging and paint_value: a press fixes
 * the value and motion with the button held repeats it. Each change refreshes the panel, and
 * OnPaint draws through a buffered DC with the shared hour-grid helpers.
 */
#include "rules/tw_ruleweekgrid.h"

#include <cstdint>

#include <wx/dcbuffer.h>

#include "views/tw_hourgrid.h"

namespace {

constexpr int kDays = 7;
constexpr int kHours = 24;

const wxColour kSet(60, 200, 60);
const wxColour kClear(245, 245, 245);

}  // namespace

TwRuleWeekGrid::TwRuleWeekGrid(wxWindow* parent, const std::vector<TwRuleInterval>& intervals)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, kTwHourGridSize) {
    SetMinSize(kTwHourGridSize);
    SetMaxSize(kTwHourGridSize);
    // wxAutoBufferedPaintDC in OnPaint relies on this style, which leaves all background drawing
    // to the paint handler.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    for (const TwRuleInterval& window : intervals) {
        if (window.exclude) {
            continue;
        }
        // 64-bit steps: a start near the top of int from the file must not wrap.
        for (std::int64_t t = window.start; t < window.end; t += 3600) {
            // Seconds from the start of the week: t = 90000 is day 1, hour 1. Stepping from the
            // start, 09:30 to 10:15 marks only hour 9, and a day beyond 6 wraps through % 7.
            const std::int64_t day = (t / 86400) % kDays;
            const std::int64_t hour = (t % 86400) / 3600;
            if (day >= 0 && hour >= 0) {  // the remainders keep the sign of t
                cells[day][hour] = true;
            }
        }
    }
    Bind(wxEVT_LEFT_DOWN, &TwRuleWeekGrid::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &TwRuleWeekGrid::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &TwRuleWeekGrid::OnMouse, this);
    Bind(wxEVT_MOTION, &TwRuleWeekGrid::OnMouse, this);
    Bind(wxEVT_PAINT, &TwRuleWeekGrid::OnPaint, this);
}

std::vector<TwRuleInterval> TwRuleWeekGrid::Intervals() const {
    std::vector<TwRuleInterval> intervals;
    for (int day = 0; day < kDays; ++day) {
        int hour = 0;
        while (hour < kHours) {
            if (!cells[day][hour]) {
                ++hour;
                continue;
            }
            const int first = hour;
            while (hour < kHours && cells[day][hour]) {
                ++hour;
            }
            // Hours 9 and 10 of day 1 give 86400 + 32400 = 118800 to 86400 + 39600 = 126000; a run
            // reaching hour 23 ends at the next midnight and is not joined to the next day's run.
            intervals.push_back({day * 86400 + first * 3600, day * 86400 + hour * 3600, false});
        }
    }
    return intervals;
}

bool TwRuleWeekGrid::HitTest(const wxPoint& pt, int& day, int& hour) const {
    return TwHourCellAt(pt, day, hour);
}

void TwRuleWeekGrid::OnMouse(wxMouseEvent& event) {
    int day = 0;
    int hour = 0;
    // The toolkit reports the second press of a quick double click as a
    // double click only; it is a press like any other.
    if (event.LeftDown() || event.LeftDClick()) {
        if (HitTest(event.GetPosition(), day, hour)) {
            // The value is the inverse of the pressed cell and holds for the whole stroke, so a
            // drag over mixed cells sets them all alike.
            paint_value = !cells[day][hour];
            dragging = true;
            SetCell(day, hour, paint_value);
        }
    } else if (event.LeftUp()) {
        dragging = false;
    } else if (dragging && event.LeftIsDown() && HitTest(event.GetPosition(), day, hour) &&
               cells[day][hour] != paint_value) {
        SetCell(day, hour, paint_value);
    }
}

void TwRuleWeekGrid::SetCell(int day, int hour, bool value) {
    cells[day][hour] = value;
    // The whole panel is redrawn for each changed cell.
    Refresh();
}

void TwRuleWeekGrid::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

void TwRuleWeekGrid::Draw(wxDC& dc) const {
    TwDrawHourGridLabels(dc, *this, kDay);
    for (int day = 0; day < kDays; ++day) {
        for (int hour = 0; hour < kHours; ++hour) {
            TwDrawHourCell(dc, day, hour, cells[day][hour] ? kSet : kClear);
        }
    }
}
