/*
 * Decides, control by control, whether a value in the preferences dialog changed since it opened,
 * and writes changed values in their stored unit. Numbers compare as displayed text, days as
 * truncated integers, switches directly, and day grids day by day.
 */
#include "app/tw_prefsapply.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The text a control with `digits` decimals shows for `value`.
std::string Shown(double value, int digits) {
    char text[64];
    // With digits 0, 59.6 and 60.4 both print "60", so moving a control between them is no change.
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

bool SameDay(const TIME_SPAN& a, const TIME_SPAN& b) {
    if (a.present != b.present)
        return false;
    // Two absent days are equal whatever hours they hold.
    return !a.present || (std::fabs(a.start_hour - b.start_hour) <= 1e-9 &&
                          std::fabs(a.end_hour - b.end_hour) <= 1e-9);
}

}  // namespace

bool TwApplyNumber(double shown, double shown_at_open, double scale, int digits, double& out,
                   bool& flag) {
    if (Shown(shown, digits) == Shown(shown_at_open, digits))
        return false;
    // Dividing undoes the display scale: 50 shown as per cent with scale 100 stores 0.5.
    out = shown / scale;
    flag = true;
    return true;
}

bool TwApplyWholeDays(double shown, double shown_at_open, int& out, bool& flag) {
    // int() truncates, so 2.9 and 2.1 both give 2 and count as unchanged.
    const int days = int(shown);
    if (days == int(shown_at_open))
        return false;
    out = days;
    flag = true;
    return true;
}

bool TwApplySwitch(bool shown, bool opened, bool& out, bool& flag) {
    if (shown == opened)
        return false;
    out = shown;
    flag = true;
    return true;
}

bool TwSameWeek(const WEEK_PREFS& a, const WEEK_PREFS& b) {
    for (int day = 0; day < 7; ++day)
        if (!SameDay(a.days[day], b.days[day]))
            return false;
    return true;
}

bool TwApplyWeek(const WEEK_PREFS& shown, bool touched, const WEEK_PREFS& opened, WEEK_PREFS& out,
                 bool& start_flag, bool& end_flag) {
    if (!touched || TwSameWeek(shown, opened))
        return false;
    out = shown;
    start_flag = end_flag = true;
    return true;
}
