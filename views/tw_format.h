// Texts of numbers, durations, sizes and times shared by the list views, the
// task model and the task properties. Numbers are printed as printf would in
// the "C" locale, whatever locale the process runs in.
#pragma once

#include <cstdint>
#include <optional>

#include <wx/string.h>

constexpr std::int64_t kSecondsPerDay = 86400;

// "%.*f" of value (a negative count means six decimals, as in printf).
wxString fmtFixed(double value, int decimals);

// "%.*g" of value.
wxString fmtGeneral(double value, int digits);

// A duration as whole seconds, truncated toward zero; none for 0 or less
// and for values that are not numbers. Very large values are capped.
std::optional<std::int64_t> wholeSeconds(double seconds);

// "%02ld:%02ld:%02ld" of seconds / 3600, seconds % 3600 / 60, seconds % 60;
// the hours are not limited to a day.
wxString fmtClock(std::int64_t seconds);

// A task duration: "-" for none; from one day on "%02ldd,%s" of the days
// and the clock of the rest while "/View/time_days" is on, else the clock
// with hours past 24.
wxString fmtElapsed(double seconds);

// A time in seconds since 1970 as local time with strftime's `format`;
// "-" for 0 or less and for times beyond the year 9999.
wxString fmtLocalTime(double time, const char* format);

// A time in seconds since 1970 as local "%m/%d/%Y %I:%M:%S %p"; "-" for none.
wxString fmtDeadline(double time);

// A memory size: "%.2f MB" with the unit 2^20 bytes; "-" for 0 or less.
wxString fmtBytes(double bytes);

// A byte count in decimal units: "%.2f GB", "%.2f MB" or "%.2f KB" from
// 1e9, 1e6 and 1000 bytes on, else "%.0f B" (also for negative counts).
wxString fmtSize(double bytes);

// "%.*f" of value; while "/View/thousands" is on the integer digits are
// grouped by three with "," counted from the right.
wxString fmtNumber(double value, int decimals);
