#include "app/tw_rowfilters.h"

bool TwTaskPassesFilters(const TwTaskRow& task, const TwSettings& settings) {
    // The type switches are exclusive: a GPU task that is also
    // non-CPU-intensive answers to the NCI switch alone.
    const bool type_shown = task.non_cpu_intensive ? settings.filter_nci
                            : task.gpu             ? settings.filter_gpu
                                                   : settings.filter_cpu;
    const bool active = task.running || task.status_category == TwCategoryUploadDownload ||
                        task.status_category == TwCategoryReadyToReport;
    return type_shown && (!settings.filter_only_active || active);
}

void TwFilterTasks(std::vector<TwTaskRow>& tasks, const TwSettings& settings) {
    if (!settings.filter_only_active && settings.filter_cpu && settings.filter_gpu &&
        settings.filter_nci) {
        return;
    }
    std::erase_if(tasks,
                  [&](const TwTaskRow& task) { return !TwTaskPassesFilters(task, settings); });
}
