// The history store's upkeep: what start-up does to the store, and the move
// of old rows to the long-term table that start-up and the hourly timer share.
// Windowless: the main window hands in its settings, computers and a way to
// write a line on its "Log" page.
#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

#include "core/tw_computer.h"
#include "core/tw_settings.h"
#include "history/tw_history.h"

// Writes one line on the "Log" page.
using TwLogLine = std::function<void(const wxString& text)>;

// Opens the store at `path`, then in this order: copies it to path + ".bak"
// when the backup setting is on and the store holds a row (a new or emptied
// store keeps the older copy); moves rows older than the long-term setting
// to the long-term table; prunes the recent table by the retention; and when
// both tables are empty, seeds them from the job logs in `data_dir` for every
// local computer, enabled or not, then moves and prunes once more (without a
// line). False when the store cannot be opened: nothing else is done.
bool TwStartHistory(TwHistory& history, const wxString& path, const TwSettings& settings,
                    const std::vector<TwComputer>& computers, const wxString& data_dir,
                    const TwLogLine& log);

// Moves the rows older than `days` to the long-term table (none for 0 or
// less) and logs how many when any moved. Returns that count.
int TwMoveToLongTerm(TwHistory& history, int days, const TwLogLine& log);
