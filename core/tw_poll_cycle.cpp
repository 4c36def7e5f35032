/*
 * Runs one poll of a client: Poll asks for the client state only when it is due, then for tasks,
 * projects, transfers, finished tasks, messages, statistics, notices and version, filling one
 * snapshot. Only the state and task requests decide whether the cycle succeeds. A later request
 * that fails leaves its part of the snapshot unset, or for messages and statistics shows the kept
 * copy. Between cycles it keeps the state, the last message number and the messages taken, the
 * names of finished tasks already handed on, the statistics, and the CPU samples that task rows
 * update and ForgetGoneTasks prunes.
 */
#include "core/tw_poll_cycle.h"

#include <algorithm>
#include <string_view>

#include "core/tw_text.h"
#include "core/tw_thread_settings.h"
#include "rpc/file_transfer.h"
#include "rpc/gui_rpc_client.h"
#include "rpc/message.h"
#include "rpc/notice.h"
#include "rpc/old_result.h"
#include "rpc/project.h"
#include "rpc/result.h"
#include "rpc/util.h"

namespace {

// How many cycles apart a request made about every `period_ms` comes, with
// `fallback` cycles when there is no pause between cycles.
int cyclesPer(int period_ms, int interval_ms, int fallback) {
    // Integer division: a 2000 ms pause gives 30000 / 2000 = 15 cycles, and a pause longer than
    // the period gives 0, which makes the request come every cycle.
    return interval_ms <= 0 ? fallback : period_ms / interval_ms;
}

}  // namespace

TwPollCycle::TwPollCycle(const wxString& computer, int interval_ms, TwCpuSamples& samples)
    : computer_(computer),
      state_every_(cyclesPer(30000, interval_ms, 15)),
      stats_every_(cyclesPer(60000, interval_ms, 30)),
      samples_(samples) {}

void TwPollCycle::Connected() {
    // The next PollState asks for the state at once, as long as state_every_ is below kStateDue.
    state_age_ = kStateDue;
    // A restarted client numbers its messages afresh, so the next PollMessages checks the count
    // once.
    check_message_numbers_ = true;
}

bool TwPollCycle::Poll(RPC_CLIENT& client, TwSnapshot& snapshot) {
    if (!PollState(client))
        return false;
    // One time for the whole cycle, so tasks, projects and transfers judge deadlines and waits
    // against the same moment.
    const double now = dtime();
    if (!PollTasks(client, snapshot, now))
        return false;
    // Must follow PollTasks: the project rows take their task totals from snapshot.tasks.
    PollProjects(client, snapshot, now);
    PollTransfers(client, snapshot, now);
    PollFinishedTasks(client, snapshot);
    PollMessages(client, snapshot);
    PollStatistics(client, snapshot);
    PollNotices(client, snapshot);
    snapshot.connected = true;
    snapshot.computer = computer_;
    // Uses state_, which may come from an earlier cycle when no fetch was due.
    TwSetSnapshotHost(snapshot, state_);
    PollVersion(client, snapshot);
    return true;
}

bool TwPollCycle::PollState(RPC_CLIENT& client) {
    // Age counts cycles since the last fetch. With state_every_ 15, a fetch sets the age to 1, the
    // next 15 cycles only raise it to 16, and the cycle after that fetches again, so the state
    // comes once every 16 cycles.
    if (state_age_ <= state_every_) {
        ++state_age_;
        return true;
    }
    // A failed request leaves the age above state_every_, so the next cycle asks again.
    if (client.get_state(state_))
        return false;
    state_age_ = 1;
    return true;
}

bool TwPollCycle::PollTasks(RPC_CLIENT& client, TwSnapshot& snapshot, double now) {
    RESULTS results;
    if (client.get_results(results, false))
        return false;
    // Read once, so every row of this cycle uses the same settings.
    const TwThreadSettings settings = TwThreadSettingsNow();
    snapshot.tasks.reserve(results.results.size());
    for (const RESULT* result : results.results)
        TwBuildTaskRow(snapshot.tasks.emplace_back(), *result, state_, computer_, settings, now,
                       samples_);
    // Runs after the rows, which have already recorded this cycle's samples for running tasks.
    ForgetGoneTasks(results.results);
    return true;
}

void TwPollCycle::ForgetGoneTasks(const std::vector<RESULT*>& results) {
    std::vector<std::string_view> present;
    present.reserve(results.size());
    for (const RESULT* result : results)
        present.push_back(result->name);
    // Sorted once so each sample is looked up by binary search. The views stay valid while
    // `results` holds the names.
    std::sort(present.begin(), present.end());
    std::erase_if(samples_, [&present](const auto& sample) {
        return !std::binary_search(present.begin(), present.end(), std::string_view(sample.first));
    });
}

void TwPollCycle::PollProjects(RPC_CLIENT& client, TwSnapshot& snapshot, double now) {
    PROJECTS projects;
    if (client.get_project_status(projects) == 0)
        snapshot.projects =
            TwBuildProjectRows(projects.projects, state_, snapshot.tasks, computer_, now);
}

void TwPollCycle::PollTransfers(RPC_CLIENT& client, TwSnapshot& snapshot, double now) {
    FILE_TRANSFERS transfers;
    if (client.get_file_transfers(transfers))
        return;
    snapshot.transfers.reserve(transfers.file_transfers.size());
    for (const FILE_TRANSFER* transfer : transfers.file_transfers)
        snapshot.transfers.push_back(TwBuildTransferRow(*transfer, computer_, now));
}

void TwPollCycle::PollFinishedTasks(RPC_CLIENT& client, TwSnapshot& snapshot) {
    std::vector<OLD_RESULT> finished;
    if (client.get_old_results(finished))
        return;
    for (const OLD_RESULT& old : finished) {
        // Only a name not yet in the set yields a row, so each finished task is handed on once
        // while the set remembers it.
        if (sent_results_.insert(TwFromClient(old.result_name)).second)
            snapshot.history.push_back(TwBuildHistoryRow(old, state_, computer_));
    }
    // After clearing, names the client still lists are new again and are handed on in the next
    // cycle.
    if (sent_results_.size() > kMaxSentResults)
        sent_results_.clear();
}

void TwPollCycle::CheckMessageNumbers(RPC_CLIENT& client) {
    // Cleared first, so a failed count request is not retried before the next Connected.
    check_message_numbers_ = false;
    int highest = 0;
    // A highest number below the last one taken means the numbering restarted. For example,
    // message_seqno_ 500 and a count of 20 drop the kept messages and ask again from 0. With
    // nothing taken yet, there is nothing to compare.
    if (message_seqno_ > 0 && client.get_message_count(highest) == 0 && highest < message_seqno_) {
        kept_messages_ = {};
        message_seqno_ = 0;
    }
}

void TwPollCycle::PollMessages(RPC_CLIENT& client, TwSnapshot& snapshot) {
    if (check_message_numbers_)
        CheckMessageNumbers(client);
    MESSAGES messages;
    if (client.get_messages(message_seqno_, messages, false) == 0) {
        std::vector<TwMessageRow> fresh;
        // Rows are not cheap to move: their strings copy.
        fresh.reserve(messages.messages.size());
        for (const MESSAGE* message : messages.messages) {
            // A message at or below the last number taken is skipped, so one the client sends
            // again is not kept twice.
            if (message->seqno <= message_seqno_)
                continue;
            TwBuildMessageRow(fresh.emplace_back(), *message, computer_);
            message_seqno_ = message->seqno;
        }
        if (!fresh.empty())
            KeepMessages(std::move(fresh));
    }
    // Set even when the request failed, so the snapshot still shows the messages taken so far.
    snapshot.messages = kept_messages_;
}

void TwPollCycle::KeepMessages(std::vector<TwMessageRow> fresh) {
    const std::vector<TwMessageRow>& kept = kept_messages_.rows();
    // Nothing kept and the fresh rows fit: they become the kept rows without any copying.
    if (kept.empty() && fresh.size() <= kMaxMessages) {
        kept_messages_ = std::move(fresh);
        return;
    }
    const size_t total = kept.size() + fresh.size();
    // With 1900 kept and 300 fresh, total 2200 drops 200 of the oldest kept rows. With 100 kept
    // and 2500 fresh, 600 are dropped: all the kept rows and the first 500 fresh ones, leaving
    // 2000.
    const size_t dropped = total > kMaxMessages ? total - kMaxMessages : 0;
    std::vector<TwMessageRow> messages;
    messages.reserve(total - dropped);
    if (dropped < kept.size())
        messages.insert(messages.end(), kept.begin() + ptrdiff_t(dropped), kept.end());
    const size_t fresh_dropped = dropped > kept.size() ? dropped - kept.size() : 0;
    messages.insert(messages.end(), fresh.begin() + ptrdiff_t(fresh_dropped), fresh.end());
    kept_messages_ = std::move(messages);
}

void TwPollCycle::PollStatistics(RPC_CLIENT& client, TwSnapshot& snapshot) {
    // stats_age_ starts at 9999, so the first cycle asks. With stats_every_ 30, a fetch sets the
    // age to 1 and the next one comes 31 cycles later. A failed request keeps the age growing, so
    // the next cycle asks again.
    const bool due = stats_age_ > stats_every_;
    ++stats_age_;
    PROJECTS projects;
    if (due && client.get_statistics(projects) == 0) {
        kept_stats_ = TwBuildStatSeries(projects.projects, computer_);
        stats_age_ = 1;
    }
    snapshot.stats = kept_stats_;
}

void TwPollCycle::PollNotices(RPC_CLIENT& client, TwSnapshot& snapshot) {
    NOTICES notices;
    // Asks for every notice from number 0 each cycle; nothing is kept between cycles.
    if (client.get_notices(0, notices))
        return;
    snapshot.notices.reserve(notices.notices.size());
    for (const NOTICE* notice : notices.notices)
        snapshot.notices.push_back(TwBuildNoticeRow(*notice, computer_));
}

void TwPollCycle::PollVersion(RPC_CLIENT& client, TwSnapshot& snapshot) {
    VERSION_INFO version;
    // Asked for every cycle. On failure snapshot.version stays unset.
    if (client.exchange_versions(version) == 0)
        snapshot.version =
            wxString::Format(wxS("%d.%d.%d"), version.major, version.minor, version.release);
}
