#include "app/tw_reportall.h"

int TwCollectReportAll(const std::vector<TwTaskRow>& tasks, TwReportAllSet& set) {
    set.clear();
    int count = 0;
    const std::pair<wxString, wxString>* last = nullptr;
    for (const TwTaskRow& task : tasks) {
        if (task.status_category != TwCategoryReadyToReport) {
            continue;
        }
        ++count;
        // Tasks come computer by computer: skip the copies of a repeated pair.
        if (last == nullptr || last->first != task.computer || last->second != task.project_url) {
            last = &*set.emplace(task.computer, task.project_url).first;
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
