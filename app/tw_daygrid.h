// The per-day time windows of a client's preferences as seven rows of 24
// hour cells: dragging along a row sets that day's window, a right click
// removes it so the day follows the daily window again. The grid edits its
// own copy of the week; its owner reads `touched` and `week` back.
#pragma once

#include <wx/panel.h>

#include "rpc/prefs.h"

class wxDC;

// Sunday to Saturday, the order of WEEK_PREFS.
extern const char* const kDayName[7];

enum class TwHourCell { absent, on, off };

// How an hour cell of a day with this window looks: absent days follow the
// daily window, equal hours mean no restriction, a start after the end runs
// past midnight.
TwHourCell TwDayCell(const TIME_SPAN& day, int hour);

class TwDayGrid : public wxPanel {
  public:
    TwDayGrid(wxWindow* parent, const WEEK_PREFS& week);
    ~TwDayGrid() override;

    // The cell under pt (client coordinates); false outside the cells.
    bool HitTest(const wxPoint& pt, int& day, int& hour) const;
    // Stores the drag in progress into week.
    void Commit();
    // The whole grid, the drag in progress previewed on its row.
    void Draw(wxDC& dc) const;

    WEEK_PREFS week;
    bool touched = false;  // by a finished drag or a right click; never cleared
    int drag_day = -1;     // the row of the drag in progress; -1: none
    int drag_start = 0;    // hour cell where the drag began
    int drag_hour = 0;     // hour cell the drag has reached

  private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
};
