// Changes to the computer list as plain decisions: what an edit does to the
// list and to the snapshots held by computer name. The main window saves,
// restarts the pollers and redraws as the outcome asks; nothing here touches
// a window or a poller.
#pragma once

#include <optional>
#include <vector>

#include <wx/string.h>

#include "app/tw_snapshotmerge.h"
#include "core/tw_computer.h"

// A decimal integer as the C library reads one: leading blanks and a sign
// allowed, nothing after the digits; none for an empty or malformed text or
// one beyond the range of long.
std::optional<long> TwParseDecimal(const wxString& text);

// A port: a decimal integer in 1..65535.
std::optional<long> TwParsePort(const wxString& text);

// Whether a computer of the list is called exactly `name`.
bool TwHasComputer(const std::vector<TwComputer>& computers, const wxString& name);

// Caption and text of the message that refuses a name already in use.
inline constexpr const char* kTwComputersCaption = "Computers";
wxString TwNameTakenMessage(const wxString& name);

// Why the add or edit dialog's entry is refused: TwNameTakenMessage when a
// computer has its name already, else the empty text. `kept` is the edited
// computer's present name, which it may keep (none when adding). An entry
// without a host is not refused here: the caller drops it without a word.
wxString TwDialogNameRefusal(const std::vector<TwComputer>& computers, const TwComputer& entered,
                             const std::optional<wxString>& kept);

// Erases every computer called by one of `names`, keeping the order of the
// rest, and the snapshots of those names.
void TwRemoveComputers(std::vector<TwComputer>& computers, TwSnapshotMap& snapshots,
                       const std::vector<wxString>& names);

// Enables or disables every computer called by one of `names`; disabling
// also erases their snapshots.
void TwSetEnabled(std::vector<TwComputer>& computers, TwSnapshotMap& snapshots,
                  const std::vector<wxString>& names, bool enabled);

// Moves the snapshot held under `from` to `to`, replacing one there; does
// nothing when `from` has none or the names are equal.
void TwMoveSnapshot(TwSnapshotMap& snapshots, const wxString& from, const wxString& to);

// Replaces every field of `computer` by those of `edited` and moves its
// snapshot along with a new name.
void TwReplaceComputer(TwComputer& computer, const TwComputer& edited, TwSnapshotMap& snapshots);

// What an edit in a cell of the "Computers" page asks of the main window.
enum class TwCellEdit {
    unchanged,   // nothing to do
    group,       // save and redraw; the pollers keep running
    restart,     // save, restart the pollers and redraw
    name_taken,  // refuse with TwNameTakenMessage; nothing changed
};

// Applies the new text of `column` (0 group, 1 name, 2 host, 3 port,
// 4 password) to the last computer called `name`. An empty name, host or
// password and a port outside 1..65535 change nothing; a rename moves the
// snapshot.
TwCellEdit TwEditCell(std::vector<TwComputer>& computers, TwSnapshotMap& snapshots,
                      const wxString& name, int column, const wxString& text);
