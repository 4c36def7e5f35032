// How the preferences dialog decides that the user changed a value, and
// what it writes then. Only changed values may reach the client's override:
// everything else must keep following the project's web preferences, so a
// value the controls merely rounded must never count as changed.
//
// Each function compares what a control shows with what it showed when the
// dialog opened (a client value outside the control's range shows as the
// nearer end: untouched, it is no change); when they differ it writes the
// shown value, in the stored unit, into `out`, raises `flag` and returns
// true. Otherwise it leaves both alone and returns false.
#pragma once

#include "rpc/prefs.h"

// A number shown with `digits` decimals as stored x `scale` (1; 1 / 1024
// for rates shown in KB/s; 100 for fractions shown in per cent). It changed
// when its text differs from the text it showed at opening, so a rounding
// tie (0.125 shown as 0.12) counts as untouched.
bool TwApplyNumber(double shown, double shown_at_open, double scale, int digits, double& out,
                   bool& flag);

// A whole number of days; the shown values are truncated.
bool TwApplyWholeDays(double shown, double shown_at_open, int& out, bool& flag);

bool TwApplySwitch(bool shown, bool opened, bool& out, bool& flag);

// Whether two weeks hold the same days: presence, and the hours of present
// days within 1e-9.
bool TwSameWeek(const WEEK_PREFS& a, const WEEK_PREFS& b);

// A day grid: when it was touched and ends unlike the opened-with week,
// all seven days go into `out` and both flags of its daily window rise.
bool TwApplyWeek(const WEEK_PREFS& shown, bool touched, const WEEK_PREFS& opened, WEEK_PREFS& out,
                 bool& start_flag, bool& end_flag);
