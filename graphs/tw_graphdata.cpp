/*
 * Turns task rows, samples and statistics series into bins, scale maxima, label texts and pixel
 * points, so that painting does no arithmetic of its own. Every double that becomes an int passes
 * through TwTruncate, which clamps before it converts. The line builders place values on a wxRect,
 * with TwValueY for heights and either the day or the sample index for x. They then thin the
 * result with TwKeepColumnExtremes.
 */
#include "graphs/tw_graphdata.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "views/tw_format.h"

namespace {

// Far off any screen, yet well inside int range: a value of 1e300 becomes 1,000,000.
constexpr double kPixelLimit = 1e6;
// The label loops run i from 0 to kLevels inclusive, which fills all five entries of
// TwScaleLabels.
constexpr int kLevels = 4;  // scale levels above the bottom line

// NaN sorts and compares as nothing else does; a point holding one is
// taken as 0 so that sorting and the ranges stay well defined.
double NotNaN(double value) {
    return std::isnan(value) ? 0 : value;
}

}  // namespace

int TwTruncate(double value, double low, double high) {
    // std::clamp returns NaN unchanged, because every comparison with it is false, and casting NaN
    // to int is undefined, so it is caught first.
    if (std::isnan(value)) {
        return 0;
    }
    // The cast truncates toward zero: 2.9 gives 2 and -0.7 gives 0.
    return static_cast<int>(std::clamp(value, low, high));
}

int TwPixels(double value) {
    return TwTruncate(value, -kPixelLimit, kPixelLimit);
}

std::vector<int> TwDeadlineBins(const std::vector<TwTaskRow>& tasks, double now) {
    std::vector<int> bins(kTwDeadlineBins, 0);
    for (const TwTaskRow& task : tasks) {
        // Written negated so that NaN and negative deadlines are skipped as well as 0.
        if (!(task.deadline > 0)) {
            continue;
        }
        const double days = (task.deadline - now) / static_cast<double>(kSecondsPerDay);
        // A deadline 1.5 days ahead gives 1.5 and bin 1; one 3 days overdue clamps to bin 0; one
        // 40 days ahead clamps to bin 14, the last.
        ++bins[TwTruncate(days, 0, kTwDeadlineBins - 1)];
    }
    return bins;
}

int TwValueY(double value, double maximum, const wxRect& area) {
    // The bottom row is area.y + height - 1. With y 34, height 200, value 50 and maximum 100 this
    // gives 34 + 199 - 100 = 133. A maximum of 0 gives inf or NaN, which TwPixels turns into a
    // bound or 0.
    return area.y + area.height - 1 - TwPixels(value / maximum * area.height);
}

int TwLevelY(int level, const wxRect& area) {
    // Integer division: level 2 of a height of 200 lies 100 rows above the same bottom row
    // TwValueY uses.
    return area.y + area.height - 1 - level * area.height / kLevels;
}

TwScaleLabels TwCreditLabels(double maximum) {
    TwScaleLabels labels;
    for (int i = 0; i <= kLevels; ++i) {
        // Quarter steps: a maximum of 1000 gives 0, 250, 500, 750 and 1000.
        labels[i] = fmtFixed(i * maximum * 0.25, 0);
    }
    return labels;
}

TwScaleLabels TwCountLabels(int maximum) {
    TwScaleLabels labels;
    for (int i = 0; i <= kLevels; ++i) {
        // Multiplies in long long so that a count near INT_MAX cannot overflow. The integer
        // division makes a maximum of 3 read 0, 0, 1, 2, 3.
        labels[i] = wxString::Format("%lld", static_cast<long long>(i) * maximum / kLevels);
    }
    return labels;
}

TwScaleLabels TwRateLabels(double maximum) {
    TwScaleLabels labels;
    for (int i = 0; i <= kLevels; ++i) {
        labels[i] = TwRateText(i * maximum * 0.25);
    }
    return labels;
}

wxString TwRateText(double bytes_per_second) {
    if (bytes_per_second >= 1000000) {
        return fmtFixed(bytes_per_second / 1000000, 1) + " MB/s";
    }
    if (bytes_per_second >= 1000) {
        return fmtFixed(bytes_per_second / 1000, 0) + " KB/s";
    }
    return fmtFixed(bytes_per_second, 0) + " B/s";
}

TwSlot TwDeadlineSlot(int plot_width, std::size_t bins) {
    TwSlot slot;
    // The bin count is taken as at least 1, so 0 bins divides nothing by zero. A width of 600 over
    // 15 bins gives slots of 40 and bars of 34. On a plot 50 wide, 50/15 = 3 rises to 6 with a bar
    // of 0.
    slot.width = std::max(plot_width / static_cast<int>(std::max<std::size_t>(bins, 1)), 6);
    slot.bar = slot.width - 6;
    return slot;
}

int TwSampleX(std::size_t index, std::size_t count, const wxRect& area) {
    // The span is at least 1, so a count of 0 or 1 divides nothing by zero. The 64-bit product
    // keeps index times width from overflowing. With 5 samples and a width of 400, index 4 lies at
    // area.x + 400.
    const auto span = static_cast<std::int64_t>(std::max<std::size_t>(count, 2) - 1);
    return area.x + static_cast<int>(static_cast<std::int64_t>(index) * area.width / span);
}

int TwTaskScaleMax(const std::deque<TwTaskSample>& samples) {
    // Starting at 1 keeps the divisor of TwValueY nonzero, even for no samples.
    int most = 1;
    for (const TwTaskSample& sample : samples) {
        most = std::max(most, sample.total);
    }
    return most;
}

double TwRateScaleMax(const std::deque<TwTaskSample>& samples) {
    double most = 1;
    for (const TwTaskSample& sample : samples) {
        // most comes first and any comparison with NaN is false, so a NaN rate is never chosen.
        most = std::max({most, sample.download, sample.upload});
    }
    return most;
}

wxString TwSpanText(const std::deque<TwTaskSample>& samples) {
    // No sample or one sample spans 0. A span of 5400 s reads "90 min ago".
    const double span = samples.empty() ? 0 : samples.back().time - samples.front().time;
    return fmtFixed(span / 60, 0) + " min ago";
}

std::optional<TwStatRange> TwStatisticsRange(const std::vector<TwStatSeries>& series) {
    TwStatRange range;
    // The first point seeds both day bounds. top starts at 0, so credits that are all negative
    // leave it at 0 and give no range.
    bool any = false;
    for (const TwStatSeries& one : series) {
        for (const auto& [raw_day, raw_credit] : one.points) {
            const double day = NotNaN(raw_day);
            if (!any) {
                range.first_day = range.last_day = day;
                any = true;
            }
            range.first_day = std::min(range.first_day, day);
            range.last_day = std::max(range.last_day, day);
            range.top = std::max(range.top, NotNaN(raw_credit));
        }
    }
    // Points on a single day would make the day span 0, the divisor in TwSeriesLine.
    if (!any || range.first_day >= range.last_day || range.top <= 0) {
        return std::nullopt;
    }
    return range;
}

std::vector<wxPoint> TwSeriesLine(const TwStatSeries& series, const TwStatRange& range,
                                  const wxRect& area) {
    std::vector<std::pair<double, double>> points;
    points.reserve(series.points.size());
    for (const auto& [day, credit] : series.points) {
        // NaN is replaced before sorting, since it would break the ordering std::sort needs.
        points.emplace_back(NotNaN(day), NotNaN(credit));
    }
    std::sort(points.begin(), points.end());
    // This is above 0 when the range came from TwStatisticsRange. Days 100 to 110 on a width of
    // 500 put day 104 at x + 200.
    const double days = range.last_day - range.first_day;
    std::vector<wxPoint> line;
    line.reserve(points.size());
    for (const auto& [day, credit] : points) {
        line.emplace_back(area.x + TwPixels((day - range.first_day) / days * area.width),
                          TwValueY(credit, range.top, area));
    }
    return TwKeepColumnExtremes(line);
}

std::vector<wxPoint> TwSampleLine(const std::deque<TwTaskSample>& samples,
                                  const std::function<double(const TwTaskSample&)>& value,
                                  double maximum, const wxRect& area) {
    std::vector<wxPoint> line;
    line.reserve(samples.size());
    // x comes from the index alone, so samples with uneven times are still spread evenly.
    for (std::size_t j = 0; j < samples.size(); ++j) {
        line.emplace_back(TwSampleX(j, samples.size(), area),
                          TwValueY(value(samples[j]), maximum, area));
    }
    return TwKeepColumnExtremes(line);
}

std::vector<wxPoint> TwKeepColumnExtremes(const std::vector<wxPoint>& line) {
    std::vector<wxPoint> kept;
    kept.reserve(line.size());
    // Only consecutive points with equal x form a run, so a column is one run only in lines sorted
    // by x, as both builders produce.
    for (std::size_t first = 0; first < line.size();) {
        std::size_t end = first;
        std::size_t lowest = first;  // on screen: the largest y
        std::size_t highest = first;
        // The comparisons are strict, so on equal y the earliest index is kept.
        for (; end < line.size() && line[end].x == line[first].x; ++end) {
            if (line[end].y > line[lowest].y) {
                lowest = end;
            }
            if (line[end].y < line[highest].y) {
                highest = end;
            }
        }
        // The indices ascend, so a repeat can only sit next to its twin. Run y 5, 5, 5 gives {0,
        // 0, 0, 2} and keeps two points; a lone point gives {0, 0, 0, 0} and keeps one.
        const std::size_t in_order[] = {first, std::min(lowest, highest), std::max(lowest, highest),
                                        end - 1};
        kept.push_back(line[first]);
        for (std::size_t k = 1; k < std::size(in_order); ++k) {
            if (in_order[k] != in_order[k - 1]) {
                kept.push_back(line[in_order[k]]);
            }
        }
        first = end;
    }
    return kept;
}
