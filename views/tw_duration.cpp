/*
 * Formats a duration as a clock, with a day count in front from one day on; one day plus 3661
 * seconds gives 01d,01:01:01.
 */
#include "views/tw_duration.h"

#include "views/tw_format.h"

wxString fmtDuration(double seconds) {
    const std::optional<std::int64_t> whole = wholeSeconds(seconds);
    if (!whole) {
        return "-";
    }
    const wxString clock = fmtClock(*whole % kSecondsPerDay);
    if (*whole < kSecondsPerDay) {
        return clock;
    }
    return wxString::Format("%02lldd,%s", static_cast<long long>(*whole / kSecondsPerDay), clock);
}
