// The road of the remote editors (preferences, proxy, cc_config.xml)
// through one computer's poller: each step runs as a job on the poller that
// serves the computer at the moment it is queued, and what the step returns
// reaches the main window on the GUI thread, unless the window has closed.
//
//   TwPostEditStep(poller_by_name, name, Handle(),
//                  [](RPC_CLIENT& rpc) { return TwFetchPrefs(rpc); },
//                  [name](MainFrame& frame, const TwPrefsFetch& fetch) { ... });
#pragma once

#include <map>
#include <memory>
#include <type_traits>
#include <utility>

#include <wx/string.h>

#include "app/tw_framehandle.h"
#include "core/tw_poller.h"

// Queues `step` (RPC_CLIENT& -> Result, poller thread) on the poller of
// `computer` and hands its result to `then` (MainFrame&, const Result&; GUI
// thread). False, and nothing queued, when the computer has no poller.
template <class Step, class Then>
bool TwPostEditStep(const std::map<wxString, TwPoller*>& poller_by_name, const wxString& computer,
                    const TwFrameHandle& frame, Step step, Then then) {
    const auto found = poller_by_name.find(computer);
    if (found == poller_by_name.end() || found->second == nullptr)
        return false;
    found->second->Post([frame, step = std::move(step), then = std::move(then)](RPC_CLIENT& rpc) {
        using Result = std::invoke_result_t<const Step&, RPC_CLIENT&>;
        auto result = std::make_shared<const Result>(step(rpc));
        TwHandBack(frame, [then, result](MainFrame& window) { then(window, *result); });
    });
    return true;
}

// An edit's outcome: status-bar field 1 reads the computer, ": " and the
// text, and the "Log" page gets the text as an event of that computer.
void TwShowEditResult(MainFrame& frame, const wxString& computer, const wxString& text);
