#include <wx/notebook.h>

#include "app/tw_framesize.h"
#include "app/tw_mainframe.h"
#include "views/tw_logview.h"

namespace {

constexpr int kRebuildDelayMs = 500;

}  // namespace

void MainFrame::OnSnapshot(const wxString& name, std::shared_ptr<TwSnapshot> snapshot) {
    auto previous = snapshots.find(name);
    const bool was_connected = previous != snapshots.end() && previous->second->connected;
    if (snapshot->connected != was_connected) {
        log_view->Append(name, snapshot->connected ? wxString("connected")
                                                   : "lost connection: " + snapshot->error);
    }
    // Stored on arrival, whatever is shown, so no finished task waits on
    // the tree selection or a restored window.
    history_intake.Take(name, snapshot->history, [this](const std::vector<TwHistoryRow>& rows) {
        return history.Insert(rows);
    });
    snapshots[name] = std::move(snapshot);
    ScheduleRebuild();
}

// A burst of snapshots costs one rebuild, 500 ms after its first one.
void MainFrame::ScheduleRebuild() {
    if (rebuild_pending) {
        return;
    }
    rebuild_pending = true;
    CallAfter([this] {
        if (!rebuild_timer.IsRunning()) {
            rebuild_timer.StartOnce(kRebuildDelayMs);
        }
    });
}

void MainFrame::OnIconize(wxIconizeEvent& event) {
    event.Skip();
    if (!event.IsIconized() && rebuild_owed) {
        rebuild_owed = false;
        TwLayOutNow(*this);
        Rebuild();
    }
}

// Page changes of notebooks inside the pages also arrive here; only the
// main notebook's own rebuild.
void MainFrame::OnPageChanged(wxBookCtrlEvent& event) {
    event.Skip();
    if (event.GetEventObject() == notebook) {
        Rebuild();
    }
}
