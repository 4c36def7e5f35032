#include "app/tw_daygrid.h"

#include <algorithm>

#include <wx/dcbuffer.h>

#include "views/tw_hourgrid.h"

const char* const kDayName[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

namespace {

const wxColour kAbsent(215, 215, 215);
const wxColour kOn(60, 200, 60);
const wxColour kOff(245, 245, 245);

const wxColour& CellColour(TwHourCell cell) {
    switch (cell) {
        case TwHourCell::absent:
            return kAbsent;
        case TwHourCell::on:
            return kOn;
        case TwHourCell::off:
            break;
    }
    return kOff;
}

}  // namespace

TwHourCell TwDayCell(const TIME_SPAN& day, int hour) {
    if (!day.present)
        return TwHourCell::absent;
    const double h = hour;
    bool on = true;  // equal hours: no restriction
    if (day.start_hour < day.end_hour)
        on = day.start_hour <= h && h < day.end_hour;
    else if (day.start_hour > day.end_hour)
        on = h >= day.start_hour || h < day.end_hour;
    return on ? TwHourCell::on : TwHourCell::off;
}

TwDayGrid::TwDayGrid(wxWindow* parent, const WEEK_PREFS& week)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, kTwHourGridSize,
              wxBORDER_NONE | wxTAB_TRAVERSAL),
      week(week) {
    SetMinSize(kTwHourGridSize);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &TwDayGrid::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &TwDayGrid::OnLeftDown, this);
    // The toolkit reports the second press of a quick double click as a
    // double click only; it is a press like any other.
    Bind(wxEVT_LEFT_DCLICK, &TwDayGrid::OnLeftDown, this);
    Bind(wxEVT_MOTION, &TwDayGrid::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &TwDayGrid::OnLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &TwDayGrid::OnRightDown, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &TwDayGrid::OnCaptureLost, this);
}

// The dialog may end mid-drag (Escape, Enter): a capture held by a window
// that is gone would leave the toolkit asserting.
TwDayGrid::~TwDayGrid() {
    if (HasCapture())
        ReleaseMouse();
}

bool TwDayGrid::HitTest(const wxPoint& pt, int& day, int& hour) const {
    return TwHourCellAt(pt, day, hour);
}

// The window covers the cells from the lower to the higher hour, both
// included; one that reaches the last cell ends at midnight (0).
void TwDayGrid::Commit() {
    const int lo = std::min(drag_start, drag_hour);
    const int hi = std::max(drag_start, drag_hour);
    week.set(drag_day, lo, std::min(hi + 1, 24) % 24);
    touched = true;
}

void TwDayGrid::Draw(wxDC& dc) const {
    TwDrawHourGridLabels(dc, *this, kDayName);
    for (int d = 0; d < 7; ++d) {
        TIME_SPAN day = week.days[d];
        if (d == drag_day) {
            // Not taken modulo 24, so a drag to the last cell previews as on.
            day.present = true;
            day.start_hour = std::min(drag_start, drag_hour);
            day.end_hour = std::max(drag_start, drag_hour) + 1;
        }
        for (int h = 0; h < 24; ++h)
            TwDrawHourCell(dc, d, h, CellColour(TwDayCell(day, h)));
    }
}

void TwDayGrid::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

void TwDayGrid::OnLeftDown(wxMouseEvent& event) {
    int day, hour;
    if (!HitTest(event.GetPosition(), day, hour))
        return;
    drag_day = day;
    drag_start = drag_hour = hour;
    CaptureMouse();
    Refresh();
}

// A drag stays on the row where it began; outside the cells the hour
// reached last stands.
void TwDayGrid::OnMotion(wxMouseEvent& event) {
    if (drag_day < 0 || !event.LeftIsDown())
        return;
    int day, hour;
    if (HitTest(event.GetPosition(), day, hour) && hour != drag_hour) {
        drag_hour = hour;
        Refresh();
    }
}

void TwDayGrid::OnLeftUp(wxMouseEvent&) {
    if (drag_day < 0)
        return;
    if (HasCapture())
        ReleaseMouse();
    Commit();
    drag_day = -1;
    Refresh();
}

void TwDayGrid::OnRightDown(wxMouseEvent& event) {
    int day, hour;
    if (!HitTest(event.GetPosition(), day, hour))
        return;
    week.unset(day);
    touched = true;
    Refresh();
}

// Another window took the mouse: the drag ends without storing anything.
void TwDayGrid::OnCaptureLost(wxMouseCaptureLostEvent&) {
    drag_day = -1;
    Refresh();
}
