/*
 * Decides when the per-project task counts are queried again, and copies day and week counts onto
 * project rows by computer-qualified keys.
 */
#include "app/tw_projectcounts.h"

#include "app/tw_urlhost.h"

bool TwProjectCountsDue(double counts_time, double now) {
    return now - counts_time >= kTwCountsSpacing;
}

void TwApplyProjectCounts(std::vector<TwProjectRow>& projects, const TwProjectCounts& day,
                          const TwProjectCounts& week) {
    if (day.empty() && week.empty()) {
        return;
    }
    const wxString separator(wxUniChar(0x1F));
    for (TwProjectRow& row : projects) {
        const wxString prefix = row.computer + separator;
        // The host key is tried last, so when both keys are found its count wins.
        for (const wxString& key : {prefix + row.project, prefix + TwUrlHost(row.master_url)}) {
            if (const auto found = day.find(key); found != day.end()) {
                row.tasks_day = found->second;
            }
            if (const auto found = week.find(key); found != week.end()) {
                row.tasks_week = found->second;
            }
        }
    }
}
