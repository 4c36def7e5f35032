/*
 * Checks that default-built row and snapshot records start zeroed, false and empty, with two
 * exceptions: a task's status category is TwCategoryReadyToStart, and a message's priority is 1.
 * Numeric fields are summed so that one assertion covers many of them at once. A snapshot also
 * starts disconnected, with every row list empty.
 */
#include "core/tw_snapshot.h"

#include <gtest/gtest.h>

namespace {

TEST(RowRecords, FreshRecordsAreEmptyExceptTwoDefaults) {
    const TwTaskRow task;
    EXPECT_EQ(task.status_category, TwCategoryReadyToStart);
    EXPECT_EQ(task.cpu_pct + task.elapsed + task.cpu_time + task.time_left + task.progress_pct +
                  task.deadline + task.cpus + task.checkpoint_cpu_time + task.received_time +
                  task.swap_size + task.working_set + task.sched_priority,
              0);
    EXPECT_FALSE(task.running || task.error || task.gpu || task.non_cpu_intensive ||
                 task.deadline_warning);
    EXPECT_TRUE(task.status.empty() && task.name.empty() && task.account.empty());

    const TwMessageRow message;
    // A fresh row has priority 1, while building one from a default MESSAGE sets it to 0.
    EXPECT_EQ(message.priority, 1);
    EXPECT_EQ(message.seqno, 0);
    EXPECT_EQ(message.time, 0);

    const TwProjectRow project;
    EXPECT_EQ(project.hostid + project.tasks + project.cpu_tasks + project.gpu_tasks +
                  project.tasks_day + project.tasks_week,
              0);
    EXPECT_FALSE(project.low_work_warning || project.no_new_work || project.suspended);

    const TwSnapshot snapshot;
    EXPECT_FALSE(snapshot.connected);
    EXPECT_TRUE(snapshot.tasks.empty() && snapshot.projects.empty() && snapshot.transfers.empty() &&
                snapshot.messages.empty() && snapshot.history.empty() && snapshot.notices.empty() &&
                snapshot.stats.empty());
}

}  // namespace
