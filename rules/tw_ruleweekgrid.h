// The week of a rule's wall-clock condition as seven rows of 24 hour cells,
// painted with the left mouse button and read back as week windows.
#pragma once

#include <vector>

#include <wx/panel.h>

#include "rules/tw_rules.h"

class wxDC;

class TwRuleWeekGrid : public wxPanel {
  public:
    // Marks the hours of the include windows; exclude windows are not shown.
    TwRuleWeekGrid(wxWindow* parent, const std::vector<TwRuleInterval>& intervals);

    // One include window per run of marked hours, ordered by day and hour;
    // runs end at midnight.
    std::vector<TwRuleInterval> Intervals() const;

    // Whether pt lies on a cell, with that cell's day and hour.
    using wxPanel::HitTest;
    bool HitTest(const wxPoint& pt, int& day, int& hour) const;

    // A press inverts a cell and starts a stroke that paints its new value
    // over every cell the held button passes.
    void OnMouse(wxMouseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void Draw(wxDC& dc) const;

  private:
    void SetCell(int day, int hour, bool value);

    bool cells[7][24] = {};
    bool dragging = false;
    bool paint_value = true;
};
