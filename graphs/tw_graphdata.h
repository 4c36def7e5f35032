// What the graphs draw, worked out without a window: the deadline bins, the
// scales and their labels, and the pixel points of every line. Painting
// then only draws these. Every double becomes a pixel or an index through
// TwTruncate, so no value a client sends (NaN, 1e300, inf) can make an
// integer conversion undefined.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "core/tw_snapshot.h"

constexpr int kTwDeadlineBins = 15;

// `value` truncated toward zero after clamping it to [low, high]; NaN gives 0.
int TwTruncate(double value, double low, double high);

// A pixel offset: `value` truncated, within ±1,000,000.
int TwPixels(double value);

// Counts of tasks by whole days until their deadline at `now`: bin 0 also
// holds the tasks already due, the last bin all later ones. Tasks without
// a deadline (0) are not counted.
std::vector<int> TwDeadlineBins(const std::vector<TwTaskRow>& tasks, double now);

// The height of `value` on a plot `area` whose scale runs from 0 at the
// bottom line to `maximum` at its top.
int TwValueY(double value, double maximum, const wxRect& area);

// The height of scale level `level` (0 to 4): level 0 is the bottom line.
int TwLevelY(int level, const wxRect& area);

// The texts of the five scale levels, the bottom one first.
using TwScaleLabels = std::array<wxString, 5>;
TwScaleLabels TwCreditLabels(double maximum);
TwScaleLabels TwCountLabels(int maximum);
TwScaleLabels TwRateLabels(double maximum);

// A transfer rate in decimal units: "%.1f MB/s", "%.0f KB/s" or "%.0f B/s".
wxString TwRateText(double bytes_per_second);

// One bar slot of the deadline graph: its width and the bar's width.
struct TwSlot {
    int width = 0;
    int bar = 0;
};
TwSlot TwDeadlineSlot(int plot_width, std::size_t bins);

// Where sample `index` of `count` lies: spread evenly over the plot by
// index, whatever the samples' times; the last one at the right edge.
int TwSampleX(std::size_t index, std::size_t count, const wxRect& area);

// The scale maxima over the samples: the largest total task count, at least
// 1; the largest download or upload rate, at least 1 byte per second.
int TwTaskScaleMax(const std::deque<TwTaskSample>& samples);
double TwRateScaleMax(const std::deque<TwTaskSample>& samples);

// "%.0f min ago" of the minutes from the oldest to the newest sample.
wxString TwSpanText(const std::deque<TwTaskSample>& samples);

// The days and credits the statistics graph spans.
struct TwStatRange {
    double first_day = 0;
    double last_day = 0;
    double top = 0;  // the largest credit
};
// None when there is no point, the points lie on one day or no credit is
// above 0: then there is nothing to plot.
std::optional<TwStatRange> TwStatisticsRange(const std::vector<TwStatSeries>& series);

// The line of one series: its points sorted by day (then credit) and placed
// on the plot.
std::vector<wxPoint> TwSeriesLine(const TwStatSeries& series, const TwStatRange& range,
                                  const wxRect& area);

// The line of one sample value over the samples against `maximum`.
std::vector<wxPoint> TwSampleLine(const std::deque<TwTaskSample>& samples,
                                  const std::function<double(const TwTaskSample&)>& value,
                                  double maximum, const wxRect& area);

// Of each run of points in one pixel column keeps only the first, the
// lowest, the highest and the last, in their order: the line looks the
// same, but a column of hundreds of zig-zags costs three segments.
std::vector<wxPoint> TwKeepColumnExtremes(const std::vector<wxPoint>& line);
