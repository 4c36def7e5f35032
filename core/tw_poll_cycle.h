// The requests of one poll of a client and what a poller keeps between them:
// the client state (asked for only now and then), the messages taken so far,
// the finished tasks already handed on and the credit statistics. Used by one
// poller thread; survives reconnects.
#pragma once

#include <set>
#include <vector>

#include <wx/string.h>

#include "core/tw_rows.h"
#include "core/tw_snapshot.h"
#include "rpc/cc_state.h"

class RESULT;
class RPC_CLIENT;

class TwPollCycle {
  public:
    static constexpr size_t kMaxMessages = 2000;
    // Above this many names the set of handed-on tasks starts afresh.
    static constexpr size_t kMaxSentResults = 5000;

    // `samples` is the poller's and outlives the cycle.
    TwPollCycle(const wxString& computer, int interval_ms, TwCpuSamples& samples);

    // A new connection: the state is due, and the client may have restarted.
    void Connected();
    // Jobs changed the client: the state is due in this cycle.
    void StateDue() { state_age_ = kStateDue; }
    // One cycle's requests into `snapshot`. False when the state or the task
    // request failed; the snapshot is then incomplete.
    bool Poll(RPC_CLIENT& client, TwSnapshot& snapshot);

  private:
    static constexpr int kStateDue = 999;

    bool PollState(RPC_CLIENT& client);
    bool PollTasks(RPC_CLIENT& client, TwSnapshot& snapshot, double now);
    void PollProjects(RPC_CLIENT& client, TwSnapshot& snapshot, double now);
    void PollTransfers(RPC_CLIENT& client, TwSnapshot& snapshot, double now);
    void PollFinishedTasks(RPC_CLIENT& client, TwSnapshot& snapshot);
    void PollMessages(RPC_CLIENT& client, TwSnapshot& snapshot);
    void PollStatistics(RPC_CLIENT& client, TwSnapshot& snapshot);
    void PollNotices(RPC_CLIENT& client, TwSnapshot& snapshot);
    void PollVersion(RPC_CLIENT& client, TwSnapshot& snapshot);
    // Forgets the taken messages when the client numbers them from the start again.
    void CheckMessageNumbers(RPC_CLIENT& client);
    // The kept messages followed by `fresh`, without the oldest beyond kMaxMessages.
    void KeepMessages(std::vector<TwMessageRow> fresh);
    // Drops the CPU samples of tasks the client no longer lists.
    void ForgetGoneTasks(const std::vector<RESULT*>& results);

    const wxString computer_;
    const int state_every_;  // the state is asked for when its age exceeds this
    const int stats_every_;
    TwCpuSamples& samples_;

    CC_STATE state_;
    int state_age_ = kStateDue;
    int stats_age_ = 9999;
    int message_seqno_ = 0;  // highest message number taken
    bool check_message_numbers_ = false;
    TwSharedRows<TwMessageRow> kept_messages_;  // oldest first, at most kMaxMessages
    std::set<wxString> sent_results_;
    std::vector<TwStatSeries> kept_stats_;
};
