// The tasks completed per project in the last day and week, from the
// history store, written onto the "Projects" page's rows.
#pragma once

#include <map>
#include <vector>

#include <wx/string.h>

#include "core/tw_snapshot.h"

constexpr double kTwCountsSpacing = 60;  // seconds between two count queries
constexpr double kTwDaySeconds = 86400;
constexpr double kTwWeekSeconds = 604800;

// Counts keyed by computer name, U+001F and project (name or URL host).
using TwProjectCounts = std::map<wxString, int>;

bool TwProjectCountsDue(double counts_time, double now);

// Looks each row up by its project name and then by its URL host; a later
// key found overwrites, a row found under neither keeps its counts.
void TwApplyProjectCounts(std::vector<TwProjectRow>& projects, const TwProjectCounts& day,
                          const TwProjectCounts& week);
