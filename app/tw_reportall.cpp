#include "app/tw_reportall.h"

int TwCollectReportAll(const std::vector<TwTaskRow>& tasks, TwReportAllSet& set) {
    set.clear();
    int count = 0;
    for (const TwTaskRow& task : tasks) {
        if (task.status_category == TwCategoryReadyToReport) {
            set.emplace(task.computer, task.project_url);
            ++count;
        }
    }
    return count;
}

wxString TwReportAllLabel(int count) {
    if (count > 0) {
        return wxString::Format("Report all completed tasks %d", count);
    }
    return "Report all completed tasks";
}
