/*
 * Exchanges two TwTaskRows field by field, using wxString's swap for the texts and std::swap for
 * the numbers and flags, so no text is copied. TaskFields mirrors TwTaskRow's fields so that a
 * static_assert fails to build when a field is added to the record but not to this swap.
 */
#include "views/tw_taskswap.h"

#include <utility>

namespace {

// The fields of TwTaskRow in order: a new field changes the size of the
// record and stops the build here until TwSwapTasks exchanges it too.
struct TaskFields {
    wxString computer, project, application, name, status, project_url;
    double cpu_pct, elapsed, cpu_time, time_left, progress_pct, deadline, cpus;
    bool running, error, gpu, non_cpu_intensive, deadline_warning;
    double checkpoint_cpu_time, received_time, swap_size, working_set, sched_priority;
    wxString account;
    int status_category;
};
// Only the sizes are compared, so the mirror must list TwTaskRow's fields with the same types in
// the same order for the padding to match.
static_assert(sizeof(TaskFields) == sizeof(TwTaskRow), "TwSwapTasks misses a field of TwTaskRow");

}  // namespace

// Each field is exchanged exactly once, so the order of the swaps does not matter. Account is
// swapped with the other texts although it is declared later.
void TwSwapTasks(TwTaskRow& a, TwTaskRow& b) noexcept {
    a.computer.swap(b.computer);
    a.project.swap(b.project);
    a.application.swap(b.application);
    a.name.swap(b.name);
    a.status.swap(b.status);
    a.project_url.swap(b.project_url);
    a.account.swap(b.account);
    std::swap(a.cpu_pct, b.cpu_pct);
    std::swap(a.elapsed, b.elapsed);
    std::swap(a.cpu_time, b.cpu_time);
    std::swap(a.time_left, b.time_left);
    std::swap(a.progress_pct, b.progress_pct);
    std::swap(a.deadline, b.deadline);
    std::swap(a.cpus, b.cpus);
    std::swap(a.running, b.running);
    std::swap(a.error, b.error);
    std::swap(a.gpu, b.gpu);
    std::swap(a.non_cpu_intensive, b.non_cpu_intensive);
    std::swap(a.deadline_warning, b.deadline_warning);
    std::swap(a.checkpoint_cpu_time, b.checkpoint_cpu_time);
    std::swap(a.received_time, b.received_time);
    std::swap(a.swap_size, b.swap_size);
    std::swap(a.working_set, b.working_set);
    std::swap(a.sched_priority, b.sched_priority);
    std::swap(a.status_category, b.status_category);
}
