/*
 * Builds one sample from the merged tasks and transfers, and keeps a bounded, spaced-out history
 * of them.
 */
#include "app/tw_tasksample.h"

namespace {

const wxString kReadyToStart = "Ready to start";  // converted once, not per task

}  // namespace

TwTaskSample TwSampleTasks(const std::vector<TwTaskRow>& tasks,
                           const std::vector<TwTransferRow>& transfers, double now) {
    TwTaskSample sample;
    sample.time = now;
    sample.total = static_cast<int>(tasks.size());
    for (const TwTaskRow& task : tasks) {
        if (task.running) {
            ++sample.running;
        } else if (task.status == kReadyToStart) {
            ++sample.ready;
        }
    }
    for (const TwTransferRow& transfer : transfers) {
        // Idle transfers are skipped. The rest go to upload if their status starts with "Upload",
        // and to download otherwise.
        if (transfer.speed <= 0) {
            continue;
        }
        (transfer.status.StartsWith("Upload") ? sample.upload : sample.download) += transfer.speed;
    }
    return sample;
}

void TwAddTaskSample(std::deque<TwTaskSample>& samples, const TwTaskSample& sample) {
    // For example, with the newest sample at t=100, a sample at 105 is dropped and one at 110 is
    // kept.
    if (!samples.empty() && sample.time - samples.back().time < kTwSampleSpacing) {
        return;
    }
    samples.push_back(sample);
    if (samples.size() > kTwSampleLimit) {
        samples.pop_front();
    }
}
