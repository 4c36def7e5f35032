// A main window watching fake clients: computers served by FakeComputers,
// and what the window shows.
#pragma once

#include <utility>

#include <wx/statusbr.h>

#include "tests/app/fake_computers.h"
#include "tests/app/frame_fixture.h"
#include "views/tw_logview.h"

class FakeFrameTest : public FrameTest {
  protected:
    // A computer served by the fake client of the same name.
    TwComputer Fake(const wxString& name, const wxString& group = {}, bool enabled = true) {
        TwComputer computer = Computer(name, group, enabled, fakes[name].fake->port());
        computer.password = FakeComputers::kPassword;
        return computer;
    }

    // The computer's latest snapshot as the window holds it (empty if none).
    const TwSnapshot& Snapshot(const wxString& name) {
        static const TwSnapshot none;
        auto found = frame->snapshots.find(name);
        return found != frame->snapshots.end() && found->second ? *found->second : none;
    }

    bool Connected(const wxString& name) { return Snapshot(name).connected; }

    wxString Status() { return frame->GetStatusBar()->GetStatusText(1); }

    // The newest line of a log page as (computer, event).
    static std::pair<wxString, wxString> LastLine(const LogView& view) {
        const auto& entries = view.Entries();
        if (entries.empty())
            return {};
        return {entries.front().at(1), entries.front().at(2)};
    }
    std::pair<wxString, wxString> LastLog() { return LastLine(*frame->log_view); }

    FakeComputers fakes;
};
