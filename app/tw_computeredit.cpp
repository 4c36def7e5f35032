/*
 * Applies edits to the computer list while keeping the snapshot map keyed by the same names:
 * parses ports, checks for duplicate names, removes, enables and renames computers. TwEditCell
 * returns a TwCellEdit telling the caller whether to save, restart the pollers or refuse the name.
 * Renames always call TwMoveSnapshot before the name changes, because it looks up the snapshot
 * under the old name.
 */
#include "app/tw_computeredit.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

std::optional<long> TwParseDecimal(const wxString& text) {
    const std::string bytes = text.utf8_string();
    const char* start = bytes.c_str();
    char* end = nullptr;
    // errno is cleared first so that an ERANGE left by an earlier call cannot reject a valid
    // number.
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    // end == start catches an empty text or one with no digits, such as "abc"; a non-NUL *end
    // rejects trailing characters, as in "12x" or "12 ". Example: " -7" parses to -7.
    if (end == start || *end != '\0' || errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

std::optional<long> TwParsePort(const wxString& text) {
    const std::optional<long> port = TwParseDecimal(text);
    // Example: "0" and "65536" give none, while "8080" gives 8080.
    if (!port || *port < 1 || *port > 65535) {
        return std::nullopt;
    }
    return port;
}

bool TwHasComputer(const std::vector<TwComputer>& computers, const wxString& name) {
    return std::any_of(computers.begin(), computers.end(),
                       [&](const TwComputer& c) { return c.name == name; });
}

wxString TwNameTakenMessage(const wxString& name) {
    return "A computer called \"" + name + "\" already exists.";
}

wxString TwDialogNameRefusal(const std::vector<TwComputer>& computers, const TwComputer& entered,
                             const std::optional<wxString>& kept) {
    // When kept is set, a name equal to it is accepted; when kept is empty, the comparison is
    // false and the duplicate check decides. An empty host is never refused here.
    if (entered.host.empty() || entered.name == kept || !TwHasComputer(computers, entered.name)) {
        return {};
    }
    return TwNameTakenMessage(entered.name);
}

void TwRemoveComputers(std::vector<TwComputer>& computers, TwSnapshotMap& snapshots,
                       const std::vector<wxString>& names) {
    for (const wxString& name : names) {
        // Erases every computer with the name, so duplicates all go together with their single
        // snapshot.
        std::erase_if(computers, [&](const TwComputer& c) { return c.name == name; });
        snapshots.erase(name);
    }
}

void TwSetEnabled(std::vector<TwComputer>& computers, TwSnapshotMap& snapshots,
                  const std::vector<wxString>& names, bool enabled) {
    for (TwComputer& computer : computers) {
        if (std::find(names.begin(), names.end(), computer.name) != names.end()) {
            computer.enabled = enabled;
        }
    }
    // Enabling leaves the snapshots in place; only disabling erases them.
    if (!enabled) {
        for (const wxString& name : names) {
            snapshots.erase(name);
        }
    }
}

void TwMoveSnapshot(TwSnapshotMap& snapshots, const wxString& from, const wxString& to) {
    const auto found = snapshots.find(from);
    // Without the equality check, the move would leave the snapshot under the same key and the
    // erase that follows would then delete it.
    if (from == to || found == snapshots.end()) {
        return;
    }
    snapshots[to] = std::move(found->second);
    snapshots.erase(from);
}

void TwReplaceComputer(TwComputer& computer, const TwComputer& edited, TwSnapshotMap& snapshots) {
    // The old name is copied before the assignment overwrites it, since TwMoveSnapshot needs it as
    // the source key.
    const wxString old_name = computer.name;
    computer = edited;
    TwMoveSnapshot(snapshots, old_name, edited.name);
}

TwCellEdit TwEditCell(std::vector<TwComputer>& computers, TwSnapshotMap& snapshots,
                      const wxString& name, int column, const wxString& text) {
    // Searches from the back, so when names repeat the last matching computer is the one edited.
    const auto last = std::find_if(computers.rbegin(), computers.rend(),
                                   [&](const TwComputer& c) { return c.name == name; });
    if (last == computers.rend()) {
        return TwCellEdit::unchanged;
    }
    TwComputer& computer = *last;
    switch (column) {
        case 0:
            computer.group = text;
            return TwCellEdit::group;
        case 1:
            if (text.empty() || text == computer.name) {
                return TwCellEdit::unchanged;
            }
            // The whole list is searched, but text already differs from this computer's own name,
            // so any match belongs to another computer.
            if (TwHasComputer(computers, text)) {
                return TwCellEdit::name_taken;
            }
            // The snapshot is moved before the rename, because TwMoveSnapshot looks it up under
            // the current name.
            TwMoveSnapshot(snapshots, computer.name, text);
            computer.name = text;
            return TwCellEdit::restart;
        case 2:
        case 4:
            // The password's editor opens empty: leaving it so keeps the password.
            if (text.empty()) {
                return TwCellEdit::unchanged;
            }
            (column == 2 ? computer.host : computer.password) = text;
            return TwCellEdit::restart;
        case 3:
            // A text that is not a decimal in 1..65535 leaves the port unchanged and asks for
            // nothing.
            if (const std::optional<long> port = TwParsePort(text)) {
                computer.port = *port;
                return TwCellEdit::restart;
            }
            return TwCellEdit::unchanged;
        default:
            return TwCellEdit::unchanged;
    }
}
