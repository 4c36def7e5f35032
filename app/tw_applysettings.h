// What an OK in the settings dialog does beyond storing its result: the
// plain steps that need no window.
#pragma once

#include "core/tw_settings.h"

class TwHistory;

// The dialog's `result` with the fields the dialog has no control for
// (splitter, side bar, combine and filter switches, window geometry) kept
// from `current`: the menu's check marks show those and nothing would bring
// them back in line with a reset.
TwSettings TwWithUnshownFields(TwSettings result, const TwSettings& current);

// Moves old rows to the long-term table on every OK when moving is on, then
// prunes, but only when the retention changed: an unchanged retention
// leaves the pruning to its own schedule.
void TwUpkeepHistory(TwHistory& history, int long_term_after, int retention_before,
                     int retention_now);
