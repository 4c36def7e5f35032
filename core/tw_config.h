#pragma once

#include <chrono>
#include <memory>

#include <wx/string.h>

#include "core/tw_configfile.h"

// The program's configuration file and the other files beside it.
//
// Every access opens the file afresh with TwOpenConfig, reads or writes its
// keys and drops the object again; nothing keeps the file open in between.
// Only the GUI thread touches the file.

// Home directory + "/.config/tarnwick.conf"; creates the folder when missing.
wxString TwConfigPath();

// Home directory + "/.config/tarnwick-history.db"; creates the folder when missing.
wxString TwHistoryPath();

// The local BOINC client's data directory, "/var/lib/boinc-client" (safe on
// any thread).
wxString TwBoincDataDir();
// Tests only: points TwBoincDataDir at `dir`, so no test reads a real
// client's files; an empty text restores the real directory.
void TwSetBoincDataDir(const wxString& dir);

// Writes what the object still holds and leaves the file readable and
// writable by its owner only: it holds GUI RPC passwords in clear text.
void TwFlushConfig(TwConfigFile& config);

// Flushes (as TwFlushConfig) and deletes the configuration object.
struct TwConfigCloser {
    void operator()(TwConfigFile* config) const;
};
using TwConfigPtr = std::unique_ptr<TwConfigFile, TwConfigCloser>;

// A fresh configuration object over TwConfigPath() with the system-wide
// "/etc/tarnwick.conf" as a read-only lower layer. Never fails: a missing or
// unreadable file gives an empty configuration. Environment variables in
// stored texts are never expanded.
TwConfigPtr TwOpenConfig();

// How long the copy of the legacy history database waits for a lock on it:
// another program's write, or a second instance's recovery of its log,
// holds one for moments.
constexpr std::chrono::milliseconds kLegacyStoreLockWait{5000};

// What became of the legacy history database's copy at this start.
struct TwLegacyHistoryCopy {
    // "history: cannot copy " + legacy path + ": " + why; empty when the
    // copy was made, found made by another instance, or not needed.
    wxString failure;
    // The copy may succeed at a later start: until then no store of the
    // program's own may take its name.
    bool retry_later = false;
};

// Copies the legacy configuration file and history database to the current
// names where those are missing. A copy takes its name only once whole and
// only while no file stands there, so one broken off is made again at the
// next start and one made by a second instance meanwhile is kept. The
// legacy files are only read; the history copy holds every row they hold,
// also those still in the database's write-ahead log. A failed
// configuration copy is silent: the program starts with defaults.
TwLegacyHistoryCopy TwMigrateLegacyConfig(
    std::chrono::milliseconds store_lock_wait = kLegacyStoreLockWait);

// Removes the new files that a save or copy broken off by a kill left beside
// the configuration file and the history database (one may hold every
// password), once they are a minute old.
void TwRemoveLeftoverFiles();
