// What counts as a change in the preferences dialog, without windows.
#include <gtest/gtest.h>

#include "app/tw_prefsapply.h"

namespace {

// Bytes per second to KB/s: a stored value times this is its shown value.
constexpr double kKilobyte = 1.0 / 1024;

TEST(PrefsApplyTest, ANumberChangesOnlyWhenItsShownTextDoes) {
    struct Case {
        const char* what;
        double shown, shown_at_open, scale;
        int digits;
        bool changed;
        double written;
    };
    // shown_at_open is in shown units and a change writes shown divided by scale: 50 / 100 = 0.5,
    // 100 / (1/1024) = 102400.
    const Case cases[] = {
        // Rounding ties the control resolves downwards: untouched.
        {"128 B/s shows 0.12 KB/s", 0.12, 128 * kKilobyte, kKilobyte, 2, false, 0},
        {"60.5 s shows 60", 60, 60.5, 1, 0, false, 0},
        {"1000 B/s shows 0.98 KB/s", 0.98, 1000 * kKilobyte, kKilobyte, 2, false, 0},
        {"0.1234 shows 0.12", 0.12, 0.1234, 1, 2, false, 0},
        // One step of the last decimal is a change.
        {"0.125 KB/s raised to 0.13", 0.13, 128 * kKilobyte, kKilobyte, 2, true, 0.13 * 1024},
        {"100 KB/s", 100, 0, kKilobyte, 2, true, 102400},
        {"idle memory 90 % to 50 %", 50, 90, 100, 2, true, 0.5},
        {"lowered from the range end", 29.9, 30, 1, 2, true, 29.9},
        {"61 s", 61, 60.5, 1, 0, true, 61},
    };
    for (const Case& c : cases) {
        // -7 marks an output that an unchanged case must leave alone.
        double out = -7;
        bool flag = false;
        // Return value and flag must both agree with each case's expected change.
        EXPECT_EQ(TwApplyNumber(c.shown, c.shown_at_open, c.scale, c.digits, out, flag), c.changed)
            << c.what;
        EXPECT_EQ(flag, c.changed) << c.what;
        EXPECT_DOUBLE_EQ(out, c.changed ? c.written : -7) << c.what;
    }
}

TEST(PrefsApplyTest, WholeDaysAndSwitchesChangeOnAnyDifference) {
    int days = -1;
    bool flag = false;
    // 3.9 shown against 3 opened is no change: the fraction does not count.
    EXPECT_FALSE(TwApplyWholeDays(3.9, 3, days, flag));
    EXPECT_TRUE(TwApplyWholeDays(5, 3, days, flag));
    EXPECT_EQ(days, 5);
    EXPECT_TRUE(flag);

    bool value = false;
    flag = false;
    // Equal switches return false and leave the flag clear.
    EXPECT_FALSE(TwApplySwitch(true, true, value, flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(TwApplySwitch(false, true, value, flag));
    EXPECT_FALSE(value);
    EXPECT_TRUE(flag);
}

TEST(PrefsApplyTest, AWeekChangesWhenTouchedAndUnlikeTheOpenedOne) {
    WEEK_PREFS opened;
    opened.set(1, 9, 17);
    opened.set(2, 8, 12);
    // Day 2 is absent but keeps its hours, which nearly then alters to show they are ignored.
    opened.unset(2);  // absent, hours kept

    WEEK_PREFS nearly = opened;
    // A difference of 1e-10 on a present day's hour is treated as equal.
    nearly.days[1].end_hour += 1e-10;
    nearly.days[2].start_hour = 3;  // an absent day's hours do not count
    WEEK_PREFS moved = opened;
    moved.set(1, 9, 18);
    WEEK_PREFS cleared = opened;
    cleared.unset(1);

    struct Case {
        const char* what;
        const WEEK_PREFS& shown;
        bool touched, changed;
    };
    const Case cases[] = {
        {"touched, restored", nearly, true, false},
        {"moved but never touched", moved, false, false},
        {"an hour moved", moved, true, true},
        {"a day cleared", cleared, true, true},
    };
    for (const Case& c : cases) {
        WEEK_PREFS out;
        // Day 6 in out is a marker: a change replaces it with shown's week, where day 6 is absent,
        // while no change leaves it present.
        out.set(6, 1, 2);
        bool start = false, end = false;
        EXPECT_EQ(TwApplyWeek(c.shown, c.touched, opened, out, start, end), c.changed) << c.what;
        EXPECT_EQ(start, c.changed) << c.what;
        EXPECT_EQ(end, c.changed) << c.what;
        // A change copies all seven days; otherwise out stays as it was.
        EXPECT_EQ(TwSameWeek(out, c.shown), c.changed) << c.what;
        EXPECT_EQ(out.days[6].present, !c.changed) << c.what;
    }
}

}  // namespace
