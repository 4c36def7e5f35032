// The task-count and transfer-rate samples behind the graphs over time.
#pragma once

#include <deque>
#include <vector>

#include "core/tw_snapshot.h"

constexpr double kTwSampleSpacing = 10;      // seconds between two samples, at least
constexpr std::size_t kTwSampleLimit = 720;  // two hours at one sample per 10 s

// Counts running and ready tasks and sums the active transfers' speeds.
TwTaskSample TwSampleTasks(const std::vector<TwTaskRow>& tasks,
                           const std::vector<TwTransferRow>& transfers, double now);

// Appends `sample` unless the newest one is younger than the spacing, and
// drops the oldest beyond the limit.
void TwAddTaskSample(std::deque<TwTaskSample>& samples, const TwTaskSample& sample);
