/*
 * Paints the graph the panel's mode selects. Paint clears, leaves out an out-of-range mode, and
 * lets DrawFrame draw the title and shrink the rect to the plot area. It then hands that area to
 * one drawer per mode. Each drawer reads the panel's series, bins or samples, turns them into
 * points through tw_graphdata, and falls back to a message when there is too little to plot.
 * ScaleLabels works out the labels its drawer will draw, so that DrawFrame can size the left
 * margin first; the two must stay in agreement. The helpers set their own pen and text colour,
 * since the dc keeps whatever was set last.
 */
#include "graphs/tw_graphpanel.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <optional>
#include <span>

#include <wx/dcbuffer.h>

#include "graphs/tw_graphdata.h"
#include "views/tw_format.h"

namespace {

const wxColour kTitleText(60, 60, 60);
const wxColour kAxisText(110, 110, 110);
const wxColour kScaleText(120, 120, 120);
const wxColour kAxisPen(160, 160, 160);
const wxColour kGridPen(232, 232, 232);

constexpr int kNarrowest = 40;     // a plot narrower than this shows no graph
constexpr int kSmallestAxes = 40;  // a plot smaller than this gets no axes
constexpr int kPlotLeft = 70;      // the plot's left edge, unless its scale needs more
constexpr int kAxisLabelX = 16;    // the left edge of the rotated axis label

// Where the legend starts, left of the plot's right edge.
constexpr int kStatisticsLegend = 211;
// The legend starts this far left of the plot's right edge; the statistics legend starts further
// left, since its names are project labels.
constexpr int kTasksLegend = 71;
constexpr int kTransferLegend = 81;

const char* const kNoStatistics = "No statistics yet - the client sends these once a day.";
const char* const kTooFewPoints = "Not enough data to plot yet.";
const char* const kNoDeadlines = "No tasks with deadlines.";
const char* const kCollecting = "Collecting samples...";

// One line over the samples.
struct SampleLine {
    const char* name;
    wxColour colour;
    // A plain function pointer, which captureless lambdas convert to; TwSampleLine wraps it in a
    // std::function for each call.
    double (*value)(const TwTaskSample&);
};

// The order here is the order of the legend's rows.
const SampleLine kTaskLines[] = {
    {"total", wxColour(31, 119, 180), [](const TwTaskSample& s) { return double(s.total); }},
    {"ready", wxColour(255, 150, 60), [](const TwTaskSample& s) { return double(s.ready); }},
    {"running", wxColour(44, 160, 44), [](const TwTaskSample& s) { return double(s.running); }},
};

const SampleLine kTransferLines[] = {
    {"download", wxColour(31, 119, 180), [](const TwTaskSample& s) { return s.download; }},
    {"upload", wxColour(255, 127, 14), [](const TwTaskSample& s) { return s.upload; }},
};

// Bars of tasks due soon stand out.
wxColour BinColour(std::size_t bin) {
    // Bins 0 and 1, which include overdue tasks, are red; bins 2 and 3 are orange; all later bins
    // are blue.
    if (bin < 2) {
        return {214, 39, 40};
    }
    return bin < 4 ? wxColour(255, 150, 60) : wxColour(70, 130, 200);
}

// In the font and colour the frame left.
void DrawMessage(wxDC& dc, const wxRect& area, const wxString& text) {
    dc.DrawText(text, area.x + 10, area.y + 10);
}

// Grid lines above the bottom line, labels ending 8 pixels left of the axis.
void DrawScale(wxDC& dc, const wxRect& area, const TwScaleLabels& labels) {
    dc.SetTextForeground(kScaleText);
    dc.SetPen(wxPen(kGridPen, 1));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const int y = TwLevelY(static_cast<int>(i), area);
        // Level 0 is the axis DrawFrame already drew, so it gets a label but no grid line.
        if (i > 0) {
            dc.DrawLine(area.x + 1, y, area.x + area.width - 1, y);
        }
        // Ends each label 8 pixels left of the axis, and 8 pixels up so the text sits about level
        // with its line.
        dc.DrawText(labels[i], area.x - dc.GetTextExtent(labels[i]).x - 8, y - 8);
    }
}

// The scale labels that the panel's graph draws; empty ones where it has
// no scale.
TwScaleLabels ScaleLabels(const TwGraphPanel& panel) {
    // Each case repeats its drawer's check, such as two samples here and in DrawOverTime, so the
    // margin fits what is drawn.
    const bool sampled = panel.samples.size() >= 2;
    switch (panel.mode) {
        case TwGraphStatistics: {
            const std::optional<TwStatRange> range = TwStatisticsRange(panel.series);
            return range ? TwCreditLabels(range->top) : TwScaleLabels{};
        }
        case TwGraphDeadline: {
            const auto most = std::max_element(panel.bins.begin(), panel.bins.end());
            return most != panel.bins.end() && *most > 0 ? TwCountLabels(*most) : TwScaleLabels{};
        }
        case TwGraphTasks:
            return sampled ? TwCountLabels(TwTaskScaleMax(panel.samples)) : TwScaleLabels{};
        case TwGraphTransfer:
            return sampled ? TwRateLabels(TwRateScaleMax(panel.samples)) : TwScaleLabels{};
        default:
            return {};
    }
}

// Segment by segment: one stroke over a long zig-zag costs far more.
void DrawLine(wxDC& dc, const std::vector<wxPoint>& line, const wxColour& colour) {
    dc.SetPen(wxPen(colour, 2));
    for (std::size_t i = 1; i < line.size(); ++i) {
        dc.DrawLine(line[i - 1], line[i]);
    }
}

void DrawLegend(wxDC& dc, const wxRect& area, int inset, int entry, const wxString& name,
                const wxColour& colour) {
    dc.SetTextForeground(colour);
    // Legend rows stack 16 pixels apart, from 4 pixels below the plot's top.
    dc.DrawText(name, area.x + area.width - inset, area.y + 4 + 16 * entry);
}

// The graphs over the samples: their lines, legend and time span.
void DrawOverTime(wxDC& dc, const wxRect& area, const std::deque<TwTaskSample>& samples,
                  std::span<const SampleLine> lines, double maximum, const TwScaleLabels& labels,
                  int legend_inset) {
    // The same narrow or too-few test that ScaleLabels applies.
    if (area.width < kNarrowest || samples.size() < 2) {
        DrawMessage(dc, area, kCollecting);
        return;
    }
    DrawScale(dc, area, labels);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        DrawLine(dc, TwSampleLine(samples, lines[k].value, maximum, area), lines[k].colour);
        DrawLegend(dc, area, legend_inset, static_cast<int>(k), lines[k].name, lines[k].colour);
    }
    dc.SetTextForeground(kScaleText);
    const int y = area.y + area.height + 5;
    dc.DrawText(TwSpanText(samples), area.x, y);
    // Set 31 pixels in from the right edge to leave room for the word.
    dc.DrawText("now", area.x + area.width - 31, y);
}

}  // namespace

TwGraphPanel::TwGraphPanel(wxWindow* parent) : wxPanel(parent) {
    // The paint handler clears the background itself, so wx erases nothing first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    Bind(wxEVT_PAINT, &TwGraphPanel::OnPaint, this);
}

TwGraphPanel::~TwGraphPanel() = default;

void TwGraphPanel::SetTasks(const std::vector<TwTaskRow>& tasks) {
    // Deadlines are compared against the current time in seconds.
    bins = TwDeadlineBins(tasks, static_cast<double>(std::time(nullptr)));
    Refresh();
}

wxColour TwGraphPanel::SeriesColour(std::size_t index) {
    static const std::array<wxColour, 8> palette = {
        wxColour(31, 119, 180),  wxColour(255, 127, 14),  wxColour(44, 160, 44),
        wxColour(214, 39, 40),   wxColour(148, 103, 189), wxColour(140, 86, 75),
        wxColour(227, 119, 194), wxColour(127, 127, 127),
    };
    // The palette repeats: series 9 takes the colour of series 1.
    return palette[index % palette.size()];
}

void TwGraphPanel::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    // Paint takes any dc and size, so it draws the same graph off screen as well.
    Paint(dc, GetClientSize());
}

void TwGraphPanel::Paint(wxDC& dc, const wxSize& size) const {
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // mode is a plain int set from the choice; this check keeps the lookup in kTwGraphNames in
    // range.
    if (mode < 0 || mode >= TwGraphCount) {
        return;
    }
    wxRect area(size);
    // DrawFrame shrinks area to the plot, which every drawer then uses.
    DrawFrame(dc, area, kTwGraphNames[mode].title, kTwGraphNames[mode].axis);
    switch (mode) {
        case TwGraphStatistics:
            DrawStatistics(dc, area);
            break;
        case TwGraphDeadline:
            DrawDeadline(dc, area);
            break;
        case TwGraphTasks:
            DrawTasks(dc, area);
            break;
        // After the range check, only TwGraphTransfer reaches this.
        default:
            DrawTransfer(dc, area);
            break;
    }
}

void TwGraphPanel::DrawFrame(wxDC& dc, wxRect& area, const wxString& title,
                             const wxString& axis) const {
    // The bold font serves the title only; the normal font is set back for everything drawn after,
    // the messages included.
    dc.SetFont(GetFont().Bold());
    dc.SetTextForeground(kTitleText);
    dc.DrawText(title, 14, 8);
    dc.SetFont(GetFont());
    // The scale labels end 8 pixels left of the axis: a wide one moves the
    // plot right, clear of the axis label.
    int widest = 0;
    for (const wxString& label : ScaleLabels(*this)) {
        widest = std::max(widest, dc.GetTextExtent(label).x);
    }
    // With a character height of 15 and a widest label of 60, this gives 16 + 15 + 4 + 60 + 8 =
    // 103, so the plot moves right of 70.
    const int left = std::max(kPlotLeft, kAxisLabelX + dc.GetCharHeight() + 4 + widest + 8);
    // 34 pixels at the top leave room for the title; 40 at the bottom hold the time or day labels.
    // Tiny windows give negative sizes, which the drawers reject.
    area = wxRect(area.x + left, area.y + 34, area.width - left - 30, area.height - 74);
    // The area stays shrunk even without axes, and each drawer then decides whether to draw.
    if (area.width < kSmallestAxes || area.height < kSmallestAxes) {
        return;
    }
    dc.SetPen(wxPen(kAxisPen, 1));
    const int bottom = area.y + area.height - 1;
    dc.DrawLine(area.x, area.y, area.x, bottom);
    dc.DrawLine(area.x, bottom, area.x + area.width - 1, bottom);
    dc.SetTextForeground(kAxisText);
    // Rotated by 90 degrees, the text runs upward from its starting point, 20 pixels below the
    // plot's middle.
    dc.DrawRotatedText(axis, kAxisLabelX, area.y + area.height / 2 + 20, 90);
}

void TwGraphPanel::DrawStatistics(wxDC& dc, const wxRect& area) const {
    // With no series at all, the message says none have arrived; series without a range say there
    // are too few points.
    if (area.width < kNarrowest || series.empty()) {
        DrawMessage(dc, area, kNoStatistics);
        return;
    }
    const std::optional<TwStatRange> range = TwStatisticsRange(series);
    if (!range) {
        DrawMessage(dc, area, kTooFewPoints);
        return;
    }
    DrawScale(dc, area, TwCreditLabels(range->top));
    int entry = 0;
    for (std::size_t j = 0; j < series.size(); ++j) {
        // Series are left out without taking a legend row, since entry counts only drawn ones; the
        // colour follows j.
        if (series[j].points.size() < 2) {
            continue;  // keeps its colour index all the same
        }
        const wxColour colour = SeriesColour(j);
        DrawLine(dc, TwSeriesLine(series[j], *range, area), colour);
        DrawLegend(dc, area, kStatisticsLegend, entry++, series[j].label, colour);
    }
    dc.SetTextForeground(kScaleText);
    const int y = area.y + area.height + 5;
    // Day values are formatted as times; the last date is aligned right at the plot's right edge.
    dc.DrawText(fmtLocalTime(range->first_day, "%d %b"), area.x, y);
    const wxString last = fmtLocalTime(range->last_day, "%d %b");
    dc.DrawText(last, area.x + area.width - 1 - dc.GetTextExtent(last).x, y);
}

void TwGraphPanel::DrawDeadline(wxDC& dc, const wxRect& area) const {
    // Before the first SetTasks, bins is empty and nothing is drawn.
    if (area.width < kNarrowest || bins.empty()) {
        return;
    }
    const int most = std::max(0, *std::max_element(bins.begin(), bins.end()));
    if (most == 0) {
        DrawMessage(dc, area, kNoDeadlines);
        return;
    }
    DrawScale(dc, area, TwCountLabels(most));
    const TwSlot slot = TwDeadlineSlot(area.width, bins.size());
    const int bottom = area.y + area.height;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        // Slots start 4 pixels inside the axis.
        const int left = area.x + 4 + static_cast<int>(i) * slot.width;
        // A bin of 5 with a most of 10 on a height of 200 is 100 pixels high.
        const int height = TwPixels(static_cast<double>(bins[i]) / most * area.height);
        // The extra 1 stands the bar on the axis row, which is bottom - 1.
        const int top = bottom - height - 1;
        const wxColour colour = BinColour(i);
        dc.SetBrush(wxBrush(colour));
        dc.SetPen(wxPen(colour, 1));
        // An empty bin draws no rectangle but still gets its day label.
        if (height > 0) {
            dc.DrawRectangle(left, top, slot.bar, height);
        }
        dc.SetTextForeground(kAxisText);
        const bool last = i + 1 == bins.size();
        // The last label reads like "14+", since that bin holds every later deadline.
        dc.DrawText(wxString::Format(last ? "%d+" : "%d", static_cast<int>(i)), left + 2,
                    bottom + 5);
        if (bins[i] > 0) {
            dc.SetTextForeground(kTitleText);
            // The count sits 16 pixels above its bar's top.
            dc.DrawText(wxString::Format("%d", bins[i]), left + 2, top - 16);
        }
    }
    dc.SetTextForeground(kScaleText);
    dc.DrawText("days until deadline", area.x + area.width / 2 - 50, bottom + 23);
}

void TwGraphPanel::DrawTasks(wxDC& dc, const wxRect& area) const {
    // At least 1, so the lines never divide by zero.
    const int most = TwTaskScaleMax(samples);
    DrawOverTime(dc, area, samples, kTaskLines, most, TwCountLabels(most), kTasksLegend);
}

void TwGraphPanel::DrawTransfer(wxDC& dc, const wxRect& area) const {
    const double most = TwRateScaleMax(samples);
    DrawOverTime(dc, area, samples, kTransferLines, most, TwRateLabels(most), kTransferLegend);
}
