/*
 * Draws and hit-tests a week grid of 7 day rows by 24 hour cells at fixed pixel positions. A
 * caller paints the labels with TwDrawHourGridLabels, which also clears the DC, then paints each
 * cell with TwDrawHourCell. TwHourCellAt maps mouse positions back to cells. All three read the
 * same layout constants, so changing one moves drawing and hit-testing together.
 */
#include "views/tw_hourgrid.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/window.h>

namespace {

// Cell (day d, hour h) is the rectangle at (kLeft + kCellWidth h,
// kTop + kCellHeight d).
constexpr int kLeft = 78;
constexpr int kTop = 15;
constexpr int kCellWidth = 22;
constexpr int kCellHeight = 17;
constexpr int kDays = 7;
constexpr int kHours = 24;

const wxColour kFrame(160, 160, 160);

}  // namespace

const wxSize kTwHourGridSize(608, 136);

bool TwHourCellAt(const wxPoint& pt, int& day, int& hour) {
    if (pt.x < kLeft || pt.y < kTop)
        return false;
    // Integer division picks the cell. Example: x 100 gives (100 - 78) / 22 = 1, which is hour 1.
    hour = (pt.x - kLeft) / kCellWidth;
    day = (pt.y - kTop) / kCellHeight;
    // Only the right and bottom bounds are left to check. Hour and day are written even when the
    // result is false.
    return hour < kHours && pt.y < kTop + kCellHeight * kDays;
}

void TwDrawHourGridLabels(wxDC& dc, const wxWindow& window, const char* const (&days)[7]) {
    dc.SetBackground(wxBrush(window.GetBackgroundColour()));
    dc.Clear();
    wxFont font = window.GetFont();
    // Two points smaller but never below 6. Example: 9 pt becomes 7 pt, and 7 pt becomes 6 pt.
    font.SetPointSize(std::max(6, font.GetPointSize() - 2));
    dc.SetFont(font);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    for (int hour = 0; hour < kHours; hour += 2)
        dc.DrawText(wxString::Format("%d", hour), kLeft + 2 + kCellWidth * hour, 1);
    for (int day = 0; day < kDays; ++day)
        dc.DrawText(days[day], 2, kTop + kCellHeight * day + 2);
}

void TwDrawHourCell(wxDC& dc, int day, int hour, const wxColour& fill) {
    dc.SetPen(wxPen(kFrame, 1));
    dc.SetBrush(wxBrush(fill));
    dc.DrawRectangle(kLeft + kCellWidth * hour, kTop + kCellHeight * day, kCellWidth, kCellHeight);
}
