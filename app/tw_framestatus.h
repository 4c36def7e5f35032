// The texts and switches of the frame around the pages that every rebuild
// brings up to date: status-bar fields 0 and 1, the "Notices" tab caption
// and the local client's start and stop items.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "core/tw_computer.h"
#include "core/tw_snapshot.h"

// Status field 0: connected of included snapshots.
wxString TwConnectedText(int connected, int included);

// Status field 1: the rows the pages show.
wxString TwCountsText(std::size_t tasks, std::size_t projects, std::size_t transfers);

// The "Notices" tab caption for that many notices.
wxString TwNoticesCaption(std::size_t notices);

struct TwLocalClientItems {
    bool start = false;  // a local computer exists and none is connected
    bool stop = false;   // a local computer is connected
};

// A computer is local here only when its host is exactly "localhost" or
// "127.0.0.1": the items start and stop the client of this machine.
TwLocalClientItems TwLocalClientItemStates(
    const std::vector<TwComputer>& computers,
    const std::map<wxString, std::shared_ptr<TwSnapshot>>& snapshots);
