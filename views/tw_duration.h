// Durations of the list pages (time left, run times): unlike the task
// list's elapsed time they always show days.
#pragma once

#include <wx/string.h>

// "-" for 0 or less; "%02ld:%02ld:%02ld" below a day; from one day on
// "%02ldd," followed by the clock of the rest. Fractions are cut off.
wxString fmtDuration(double seconds);
