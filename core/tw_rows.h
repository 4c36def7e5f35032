// Turns the records of one client's replies into snapshot rows. Plain
// functions of the records, the settings, the current time and the CPU
// samples, so they run without a connection or a clock. Every text from a
// client goes through TwFromClient.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/tw_snapshot.h"
#include "core/tw_thread_settings.h"
#include "rpc/cc_state.h"
#include "rpc/file_transfer.h"
#include "rpc/message.h"
#include "rpc/notice.h"
#include "rpc/old_result.h"

// Task name -> (elapsed, CPU time) of the last cycle in which the task was
// active with more than one second elapsed; feeds the short-term CPU %.
using TwCpuSamples = std::map<std::string, std::pair<double, double>>;

// One task row. `state` supplies the names the task reply lacks; `settings`
// is one TwThreadSettingsNow() per cycle; `now` is seconds since 1970 (whole
// seconds count); `samples` is read and updated.
TwTaskRow TwBuildTaskRow(const RESULT& result, const CC_STATE& state, const wxString& computer,
                         const TwThreadSettings& settings, double now, TwCpuSamples& samples);
// The same into row, whatever it held. wxString has no move constructor, so
// building into a row already in place, e.g.
// TwBuildTaskRow(snapshot.tasks.emplace_back(), ...), saves copying every text.
void TwBuildTaskRow(TwTaskRow& row, const RESULT& result, const CC_STATE& state,
                    const wxString& computer, const TwThreadSettings& settings, double now,
                    TwCpuSamples& samples);

// One row per project in reply order, with task counts and time left taken
// over `tasks` (the same snapshot's task rows, built first).
std::vector<TwProjectRow> TwBuildProjectRows(const std::vector<PROJECT*>& projects,
                                             const CC_STATE& state,
                                             const std::vector<TwTaskRow>& tasks,
                                             const wxString& computer, double now);

TwTransferRow TwBuildTransferRow(const FILE_TRANSFER& transfer, const wxString& computer,
                                 double now);

TwHistoryRow TwBuildHistoryRow(const OLD_RESULT& old, const CC_STATE& state,
                               const wxString& computer);

// "Reported: OK" for exit status 0, else "Error (%d)".
wxString TwHistoryStatus(int exit_status);

TwMessageRow TwBuildMessageRow(const MESSAGE& message, const wxString& computer);
// The same into row, whatever it held (see the task row's in-place form).
void TwBuildMessageRow(TwMessageRow& row, const MESSAGE& message, const wxString& computer);

TwNoticeRow TwBuildNoticeRow(const NOTICE& notice, const wxString& computer);

// One series per project of a statistics reply that has daily entries.
std::vector<TwStatSeries> TwBuildStatSeries(const std::vector<PROJECT*>& projects,
                                            const wxString& computer);

// The snapshot's host name and platform from the client state.
void TwSetSnapshotHost(TwSnapshot& snapshot, const CC_STATE& state);
