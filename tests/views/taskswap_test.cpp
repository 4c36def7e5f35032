/*
 * Checks that TwSwapTasks leaves each of two task rows holding exactly what the other held before.
 * Fields ties every member into one tuple so a single == compares them all, and Filled gives each
 * seed its own values for every member. Heap-sized strings, a short status and an empty one are
 * all exchanged.
 */
#include "views/tw_taskswap.h"

#include <tuple>

#include <gtest/gtest.h>

namespace {

// A tuple of references, so comparing two of them compares member by member; a member missing from
// this list would go unchecked.
auto Fields(const TwTaskRow& t) {
    return std::tie(t.computer, t.project, t.application, t.name, t.status, t.project_url,
                    t.cpu_pct, t.elapsed, t.cpu_time, t.time_left, t.progress_pct, t.deadline,
                    t.cpus, t.running, t.error, t.gpu, t.non_cpu_intensive, t.deadline_warning,
                    t.checkpoint_cpu_time, t.received_time, t.swap_size, t.working_set,
                    t.sched_priority, t.account, t.status_category);
}

TwTaskRow Filled(int seed) {
    // Long enough to live outside the string object, unlike the short status below, so both kinds
    // of string storage get swapped.
    const wxString text = wxString::Format("text %d, long enough for the heap", seed);
    TwTaskRow t;
    t.computer = "c" + text;
    t.project = "p" + text;
    t.application = "a" + text;
    t.name = "n" + text;
    t.status = "s";  // a short one stays inside the string object
    t.project_url = "u" + text;
    t.account = "x" + text;
    // Seed 1 gives 101 to 112 and seed 2 gives 201 to 212, so no number matches between the two
    // rows.
    double value = seed * 100;
    for (double* field : {&t.cpu_pct, &t.elapsed, &t.cpu_time, &t.time_left, &t.progress_pct,
                          &t.deadline, &t.cpus, &t.checkpoint_cpu_time, &t.received_time,
                          &t.swap_size, &t.working_set, &t.sched_priority}) {
        *field = ++value;
    }
    // Odd and even seeds get opposite flags, so every bool differs between the rows.
    const bool flag = seed % 2 == 0;
    t.running = flag;
    t.error = !flag;
    t.gpu = flag;
    t.non_cpu_intensive = !flag;
    t.deadline_warning = flag;
    t.status_category = seed;
    return t;
}

TEST(TaskSwapTest, ExchangesEveryField) {
    TwTaskRow a = Filled(1);
    TwTaskRow b = Filled(2);
    // An empty status swapped against "s" covers the empty case as well.
    b.status = "";
    // Copies taken before the swap are what each row must end up matching.
    const TwTaskRow a0 = a;
    const TwTaskRow b0 = b;
    TwSwapTasks(a, b);
    EXPECT_TRUE(Fields(a) == Fields(b0));
    EXPECT_TRUE(Fields(b) == Fields(a0));
}

}  // namespace
