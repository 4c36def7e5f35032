// What the graphs draw, worked out without painting: bins, scales, labels
// and the pixel points of the lines.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "graphs/tw_graphdata.h"

namespace {

// kNow is a fixed current time that every case measures from; kNaN and kInf stand in for corrupt
// values that must never reach an integer conversion.
constexpr double kHour = 3600;
constexpr double kDay = 86400;
constexpr double kNow = 1.7e9;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Builds a task row with only its deadline set, which is the only field deadline binning reads
// here.
TwTaskRow Due(double deadline) {
    TwTaskRow task;
    task.deadline = deadline;
    return task;
}

// Builds expected bins: kTwDeadlineBins zeros with the listed (bin, count) pairs set, so each bin
// index must stay below kTwDeadlineBins.
std::vector<int> Bins(std::initializer_list<std::pair<int, int>> counts) {
    std::vector<int> bins(kTwDeadlineBins, 0);
    for (const auto& [bin, count] : counts) {
        bins[bin] = count;
    }
    return bins;
}

// Bins count whole days ahead, truncated: 23 hours lands in bin 0 and 36 hours in bin 1. Past
// deadlines join bin 0, and anything from 14 days on, infinity included, joins the last bin, 14.
// Zero, NaN and -1e300 are left out.
TEST(DeadlineBins, WholeDaysAheadWithDueAndLateTasksAtTheEnds) {
    const struct {
        double deadline;
        std::vector<int> bins;
    } cases[] = {
        {kNow + 23 * kHour, Bins({{0, 1}})},
        {kNow + 36 * kHour, Bins({{1, 1}})},
        {kNow - 2 * kDay, Bins({{0, 1}})},
        {kNow + 14.5 * kDay, Bins({{14, 1}})},
        {kNow + 20 * kDay, Bins({{14, 1}})},
        {0, Bins({})},  // no deadline: not counted
        {1e300, Bins({{14, 1}})},
        {kInf, Bins({{14, 1}})},
        {kNaN, Bins({})},
        {-1e300, Bins({})},
    };
    for (const auto& c : cases) {
        // The deadline is streamed so that a failure names its case.
        EXPECT_EQ(TwDeadlineBins({Due(c.deadline)}, kNow), c.bins) << c.deadline;
    }
    EXPECT_EQ(TwDeadlineBins({}, kNow), Bins({}));
    // 3 and 3.9 days ahead both truncate to 3, so bin 3 holds two tasks.
    EXPECT_EQ(
        TwDeadlineBins({Due(kNow + kHour), Due(kNow + 3 * kDay), Due(kNow + 3.9 * kDay)}, kNow),
        Bins({{0, 1}, {3, 2}}));
}

TEST(GraphPixels, ClampedBeforeTruncatingAndComputedInDouble) {
    // Truncation goes toward zero (2.9 gives 2, -2.9 gives -2), NaN gives 0, and results are
    // clamped to plus or minus 1000000 pixels.
    EXPECT_EQ(TwPixels(2.9), 2);
    EXPECT_EQ(TwPixels(-2.9), -2);
    EXPECT_EQ(TwPixels(kNaN), 0);
    EXPECT_EQ(TwPixels(1e300), 1000000);
    EXPECT_EQ(TwPixels(-kInf), -1000000);
    EXPECT_EQ(TwTruncate(7.5, 0, 14), 7);
    EXPECT_EQ(TwTruncate(-3, 0, 14), 0);

    // The bottom line is y + height - 1 = 34 + 100 - 1 = 133. A value v of max m sits at 133 -
    // v/m*100, so 3 of 6 gives 83, and -1e300 of 1e300 gives 233. Infinity over infinity is NaN,
    // which adds no offset.
    const wxRect area(70, 34, 200, 100);  // bottom line at 133
    EXPECT_EQ(TwValueY(0, 6, area), 133);
    EXPECT_EQ(TwValueY(3, 6, area), 83);  // half way, not flattened onto 0
    EXPECT_EQ(TwValueY(6, 6, area), 33);
    EXPECT_EQ(TwValueY(-1e300, 1e300, area), 233);
    EXPECT_EQ(TwValueY(1e300, 1, area), 133 - 1000000);
    EXPECT_EQ(TwValueY(kInf, kInf, area), 133);

    // The five levels are a quarter of the 100-pixel height, 25 pixels, apart.
    const int levels[] = {133, 108, 83, 58, 33};  // the last grid line at y - 1
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(TwLevelY(i, area), levels[i]) << i;
    }
}

TEST(GraphScales, LabelsOfTheFiveLevels) {
    const auto labels = [](const TwScaleLabels& all) {
        return std::vector<wxString>(all.begin(), all.end());
    };
    using Texts = std::vector<wxString>;
    // Count labels truncate the quarters: 1.5 gives 1, 4.5 gives 4. For INT_MAX the quarter
    // 536870911.75 gives 536870911, with no int overflow at the top.
    EXPECT_EQ(labels(TwCountLabels(6)), (Texts{"0", "1", "3", "4", "6"}));
    EXPECT_EQ(labels(TwCountLabels(1)), (Texts{"0", "0", "0", "0", "1"}));
    EXPECT_EQ(labels(TwCountLabels(INT_MAX)),
              (Texts{"0", "536870911", "1073741823", "1610612735", "2147483647"}));
    // Halves round to even, as printf does: 308.5 gives 308 but 925.5 gives 926.
    EXPECT_EQ(labels(TwCreditLabels(1234)), (Texts{"0", "308", "617", "926", "1234"}));
    EXPECT_EQ(labels(TwRateLabels(2000000)),
              (Texts{"0 B/s", "500 KB/s", "1.0 MB/s", "1.5 MB/s", "2.0 MB/s"}));
    // No traffic: printf gives 0.5 without decimals as 0.
    EXPECT_EQ(labels(TwRateLabels(1)), (Texts{"0 B/s", "0 B/s", "0 B/s", "1 B/s", "1 B/s"}));
    EXPECT_EQ(TwRateText(999), "999 B/s");
    EXPECT_EQ(TwRateText(1000), "1 KB/s");
    // 999999 B/s rounds to "1000 KB/s" because the unit is picked before rounding; MB/s keeps one
    // decimal.
    EXPECT_EQ(TwRateText(999999), "1000 KB/s");
    EXPECT_EQ(TwRateText(1e6), "1.0 MB/s");
}

TEST(GraphSlots, DeadlineSlotsAtLeastSixWide) {
    const struct {
        int width;
        int slot;
        int bar;
    } cases[] = {{200, 13, 7}, {60, 6, 0}, {1300, 86, 80}};
    for (const auto& c : cases) {
        // The slot is the width over 15 bins, truncated, and the bar is 6 narrower: 200 gives 13
        // and 7. 60 would give 4, so the slot is raised to 6, leaving a bar of 0.
        const TwSlot slot = TwDeadlineSlot(c.width, kTwDeadlineBins);
        EXPECT_EQ(slot.width, c.slot) << c.width;
        EXPECT_EQ(slot.bar, c.bar) << c.width;
    }
}

std::deque<TwTaskSample> Samples(std::initializer_list<double> times) {
    std::deque<TwTaskSample> samples;
    for (double time : times) {
        // The fields after the time are 1, 2 and 3, with total last at 3; both rates are 0.
        samples.push_back({time, 1, 2, 3, 0, 0});
    }
    return samples;
}

TEST(GraphSamples, SpacedByIndexWhateverTheirTimes) {
    const wxRect area(70, 34, 300, 100);
    const auto total = [](const TwTaskSample& s) { return double(s.total); };
    const auto close = Samples({0, 10, 20});
    const auto far = Samples({0, 3600, 7200});
    // Three samples over width 300 sit at x 70, 220 and 370. Total 3 on a scale of 3 puts each on
    // the top level, 33.
    EXPECT_EQ(TwSampleLine(close, total, 3, area), TwSampleLine(far, total, 3, area));
    EXPECT_EQ(TwSampleLine(close, total, 3, area),
              (std::vector<wxPoint>{{70, 33}, {220, 33}, {370, 33}}));
    EXPECT_EQ(TwSpanText(close), "0 min ago");
    // The span from the first to the last sample is 7200 s, which is 120 minutes; 20 s shows as 0.
    EXPECT_EQ(TwSpanText(far), "120 min ago");
    EXPECT_EQ(TwTaskScaleMax(close), 3);
    EXPECT_EQ(TwTaskScaleMax({}), 1);
    EXPECT_EQ(TwRateScaleMax(close), 1.0);  // no traffic
    // The rate scale takes the largest rate and skips NaN. With no traffic it falls back to 1.
    EXPECT_EQ(TwRateScaleMax({{0, 0, 0, 0, 2e6, 5}, {10, 0, 0, 0, kNaN, 7}}), 2e6);
    EXPECT_EQ(TwSampleX(0, 2, area), 70);
    EXPECT_EQ(TwSampleX(1, 2, area), 370);  // two samples span the plot
}

TEST(GraphStatistics, RangeNeedsTwoDaysAndSomeCredit) {
    EXPECT_FALSE(TwStatisticsRange({}));
    EXPECT_FALSE(TwStatisticsRange({{"", "a", {}}}));
    // Every point here lies on one day, so there is no range.
    EXPECT_FALSE(TwStatisticsRange({{"", "a", {{kDay, 5}, {kDay, 7}}}, {"", "b", {{kDay, 1}}}}));
    EXPECT_FALSE(TwStatisticsRange({{"", "a", {{kDay, 0}, {2 * kDay, 0}}}}));

    // The first and last days span all the series. The top is the largest credit, 30; the -4 does
    // not lower anything.
    const auto range = TwStatisticsRange(
        {{"", "a", {{5 * kDay, 10}, {3 * kDay, -4}}}, {"", "b", {{4 * kDay, 30}}}});
    ASSERT_TRUE(range);
    EXPECT_EQ(range->first_day, 3 * kDay);
    EXPECT_EQ(range->last_day, 5 * kDay);
    EXPECT_EQ(range->top, 30);
}

TEST(GraphStatistics, SeriesLineSortedByDayThenCredit) {
    const wxRect area(70, 34, 200, 100);
    const TwStatSeries series{"", "a", {{2 * kDay, 50}, {0, 100}, {kDay, 25}, {0, 0}}};
    const TwStatRange range{0, 2 * kDay, 100};
    // Sorted, the points are (0,0), (0,100), (kDay,25), (2kDay,50). x is 70 + day/2days*200,
    // giving 70, 170 and 270. y is 133 - credit, giving 133, 33, 108 and 83.
    EXPECT_EQ(TwSeriesLine(series, range, area),
              (std::vector<wxPoint>{{70, 133}, {70, 33}, {170, 108}, {270, 83}}));
}

TEST(GraphStatistics, HostileValuesStayOnTheClampedPlot) {
    const wxRect area(70, 34, 200, 100);
    const TwStatSeries series{
        "", "a", {{kNaN, kNaN}, {1e300, -1e300}, {-kInf, kInf}, {kDay, 1e300}, {2 * kDay, 5}}};
    const auto range = TwStatisticsRange({series});
    ASSERT_TRUE(range);
    for (const wxPoint& point : TwSeriesLine(series, *range, area)) {
        // Each point stays within 1000000 pixels of the plot's corner, whatever NaN or infinity it
        // came from.
        EXPECT_LE(std::abs(point.x - area.x), 1000000);
        EXPECT_LE(std::abs(point.y - 133), 1000000);
    }
}

TEST(GraphLines, OnlyTheExtremesOfEachColumnStay) {
    using Line = std::vector<wxPoint>;
    // A column of zig-zags between two single points: first, lowest (the
    // largest y), highest and last, in the order they come.
    const Line zigzag{{0, 50}, {5, 40}, {5, 90}, {5, 20}, {5, 60}, {5, 10}, {5, 70}, {9, 30}};
    // In the x = 5 column, 40 (first), 90 (largest y), 10 (smallest y) and 70 (last) remain, while
    // 20 and 60 go.
    EXPECT_EQ(TwKeepColumnExtremes(zigzag),
              (Line{{0, 50}, {5, 40}, {5, 90}, {5, 10}, {5, 70}, {9, 30}}));
    const Line distinct{{0, 1}, {1, 5}, {2, 3}};
    EXPECT_EQ(TwKeepColumnExtremes(distinct), distinct);
    // First or last being an extreme keeps no point twice.
    EXPECT_EQ(TwKeepColumnExtremes(Line{{3, 9}, {3, 5}, {3, 1}}), (Line{{3, 9}, {3, 1}}));
    // Two equal points are still the first and last of the column, so both remain.
    EXPECT_EQ(TwKeepColumnExtremes(Line{{3, 4}, {3, 4}}), (Line{{3, 4}, {3, 4}}));
    EXPECT_TRUE(TwKeepColumnExtremes({}).empty());
}

}  // namespace
