// The drawing panel of the "Graphs" page: it holds the data of all four
// graphs, written by the main window's rebuild, and paints the chosen one.
// It computes nothing from the clients itself. GUI thread only.
#pragma once

#include <deque>
#include <vector>

#include <wx/colour.h>
#include <wx/panel.h>

#include "core/tw_snapshot.h"

class wxDC;

// The graphs, numbered as the page's choice lists them.
enum TwGraphMode : int {
    TwGraphStatistics = 0,
    TwGraphDeadline,
    TwGraphTasks,
    TwGraphTransfer,
    TwGraphCount
};

struct TwGraphNames {
    const char* choice;  // the item of the page's choice
    const char* title;
    const char* axis;  // the label of the vertical axis
};

// By mode.
inline constexpr TwGraphNames kTwGraphNames[TwGraphCount] = {
    {"Statistics (credit per day)", "Average credit per day", "credit"},
    {"Deadline distribution", "Tasks by days until deadline", "tasks"},
    {"Tasks over time", "Tasks over time", "tasks"},
    {"Data transfer", "Data transfer rate", "bytes/s"},
};

class TwGraphPanel : public wxPanel {
  public:
    explicit TwGraphPanel(wxWindow* parent);
    ~TwGraphPanel() override;

    // Recounts the deadline bins from the tasks' deadlines and repaints.
    void SetTasks(const std::vector<TwTaskRow>& tasks);

    // The colour of series `index`: a palette of eight, repeated.
    static wxColour SeriesColour(std::size_t index);

    void OnPaint(wxPaintEvent& event);
    // Paints the chosen graph over the whole of `size` on `dc`.
    void Paint(wxDC& dc, const wxSize& size) const;

    // Draws the title and, when there is room, the axes and the axis label;
    // leaves `area` as the plot area inside them.
    void DrawFrame(wxDC& dc, wxRect& area, const wxString& title, const wxString& axis) const;
    void DrawStatistics(wxDC& dc, const wxRect& area) const;
    void DrawDeadline(wxDC& dc, const wxRect& area) const;
    void DrawTasks(wxDC& dc, const wxRect& area) const;
    void DrawTransfer(wxDC& dc, const wxRect& area) const;

    int mode = TwGraphStatistics;
    std::vector<TwStatSeries> series;  // one per project, drawn in this order
    std::vector<int> bins;             // empty until the first SetTasks
    std::deque<TwTaskSample> samples;  // oldest first
};
