// The frame of a week shown as seven day rows of 24 hour cells, as the
// rule editor's week grid and the preferences' day grids show it: fixed
// pixel positions, hour labels above, day names to the left.
#pragma once

#include <wx/gdicmn.h>

class wxColour;
class wxDC;
class wxWindow;

// The whole grid, labels included.
extern const wxSize kTwHourGridSize;

// The cell under pt (grid coordinates); false outside the cells, which
// cover x 78..605 and y 15..133.
bool TwHourCellAt(const wxPoint& pt, int& day, int& hour);

// Clears dc with the window's background and writes the even hours and the
// day names (Sunday first) in the window's font, two points smaller.
void TwDrawHourGridLabels(wxDC& dc, const wxWindow& window, const char* const (&days)[7]);

// Fills one cell with `fill`, framed in grey.
void TwDrawHourCell(wxDC& dc, int day, int hour, const wxColour& fill);
