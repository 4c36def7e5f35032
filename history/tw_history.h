// The local store of completed tasks: one SQLite database with a recent table
// "history", which the retention prunes, and a table "longterm", into which old
// rows move and which is never pruned. Used on the GUI thread only. Without an
// open connection every operation is a no-op returning 0, empty or false.
#pragma once

#include <ctime>
#include <functional>
#include <map>
#include <vector>

#include <wx/string.h>

#include "core/tw_snapshot.h"

struct sqlite3;

class TwHistory {
  public:
    TwHistory() = default;
    ~TwHistory();
    TwHistory(const TwHistory&) = delete;
    TwHistory& operator=(const TwHistory&) = delete;

    // Closes any open connection, then opens or creates the file and its
    // tables. False leaves the store closed.
    bool Open(const wxString& path);
    void Close();

    // Stores the rows in "history" in one transaction; the first row stored
    // for a computer and task name stays. False when nothing was stored (no
    // connection, database busy or failing): the caller may keep the rows and
    // offer them again, which stores each at most once.
    bool Insert(const std::vector<TwHistoryRow>& rows);

    // Rows of the named computers (all when empty; a name given twice counts
    // once), newest completed first, at most limit (below 0: no limit); with
    // long_term the rows of both tables, else "history" only.
    std::vector<TwHistoryRow> Query(const std::vector<wxString>& computers, int limit,
                                    bool long_term) const;

    // Deletes "history" rows completed before now minus days; days <= 0 keeps
    // all. Returns the number deleted.
    int Prune(int days);

    // Moves "history" rows completed before now minus days into "longterm";
    // days <= 0 moves none. Returns the number of rows newly copied.
    int MoveToLongTerm(int days);

    // Copies the database, rows still in its write-ahead log included, to
    // `target` through target + ".tmp", which replaces `target` (and any
    // journal left beside it) only once the copy is complete. False when
    // there is nothing open or the copy failed: then `target` stays as it
    // was and no temporary file is left.
    bool Backup(const wxString& target) const;

    // Rows in both tables together.
    long long Count() const;

    // Tasks in "history" completed at or after since, keyed by computer,
    // U+001F and project.
    std::map<wxString, int> CountSince(double since) const;

    // Whole seconds since 1970 that Prune and MoveToLongTerm count back from;
    // tests set a fixed time.
    std::function<std::time_t()> clock = [] { return std::time(nullptr); };

  private:
    sqlite3* db = nullptr;
};
