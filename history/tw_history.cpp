#include "history/tw_history.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <queue>
#include <set>
#include <string>

namespace {

// How long a statement waits for another connection's lock before failing.
// The store runs on the GUI thread, so the wait stays short.
constexpr int kBusyTimeoutMs = 1000;

constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS history(  computer TEXT NOT NULL,  name TEXT NOT NULL,  project "
    "TEXT,  application TEXT,  elapsed REAL,  cpu_time REAL,  completed_at REAL,  exit_status "
    "INTEGER,  status TEXT,  PRIMARY KEY(computer, name));CREATE INDEX IF NOT EXISTS "
    "idx_hist_completed  ON history(completed_at DESC);CREATE INDEX IF NOT EXISTS "
    "idx_hist_computer  ON history(computer, completed_at DESC);CREATE TABLE IF NOT EXISTS "
    "longterm(  computer TEXT NOT NULL,  name TEXT NOT NULL,  project TEXT,  application TEXT,  "
    "elapsed REAL,  cpu_time REAL,  completed_at REAL,  exit_status INTEGER,  status TEXT,  "
    "PRIMARY KEY(computer, name));CREATE INDEX IF NOT EXISTS idx_lt_completed  ON "
    "longterm(completed_at DESC);CREATE INDEX IF NOT EXISTS idx_lt_computer  ON "
    "longterm(computer, completed_at DESC);";

constexpr char kColumns[] =
    "computer,name,project,application,elapsed,cpu_time,completed_at,exit_status,status";

// Keeps the planner's statistics current as the tables grow to millions of
// rows; the limit keeps each analysis short. 0x10002 also analyses tables
// without statistics at open where SQLite supports it (3.46 on); older
// versions analyse only tables the connection has used, hence again at Close.
constexpr char kOptimizeAtOpen[] = "PRAGMA analysis_limit=400;PRAGMA optimize=0x10002;";
constexpr char kOptimizeAtClose[] = "PRAGMA optimize;";

// One prepared statement, finalized when it goes out of scope.
class Statement {
  public:
    Statement(sqlite3* db, const std::string& sql) {
        sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size() + 1), &stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Prepared() const { return stmt != nullptr; }
    sqlite3_stmt* operator*() const { return stmt; }

    void BindText(int index, const wxString& text) {
        const wxScopedCharBuffer utf8 = text.utf8_str();
        sqlite3_bind_text(stmt, index, utf8.data(), static_cast<int>(utf8.length()),
                          SQLITE_TRANSIENT);
    }
    // The same through `utf8`, which must stay as it is until the statement
    // has run: no allocation once it has grown, and SQLite makes no copy.
    void BindText(int index, const wxString& text, std::string& utf8) {
        utf8.resize(std::max(utf8.size(), text.length() * 4));  // a character is 4 bytes at most
        std::size_t bytes =
            wxConvUTF8.FromWChar(utf8.data(), utf8.size(), text.wc_str(), text.length());
        if (bytes == wxCONV_FAILED) {
            bytes = 0;  // as the copying form binds a text that cannot be encoded
        }
        sqlite3_bind_text(stmt, index, utf8.data(), static_cast<int>(bytes), SQLITE_STATIC);
    }

    wxString ColumnText(int column) const {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        if (bytes == nullptr) {
            return wxString();
        }
        // Invalid UTF-8 gives an empty text.
        return wxString::FromUTF8(bytes, sqlite3_column_bytes(stmt, column));
    }

  private:
    sqlite3_stmt* stmt = nullptr;
};

double CutOff(std::time_t now, int days) {
    return static_cast<double>(now) - days * 86400.0;
}

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Steps a statement that yields no rows; true when it ran to completion.
bool Run(Statement& statement) {
    return sqlite3_step(*statement) == SQLITE_DONE;
}

// The page cache of one bulk delete. Deleting most of a million rows visits
// the (computer, name) index in no useful order: with SQLite's default cache
// of about 2 MB nearly every visit rereads a page, and a shortened retention
// took 23 s instead of 4.
constexpr int kBulkCacheKiB = 64 * 1024;

// Raises the page cache for its scope; at its end the cache shrinks back to
// its old size, and hands the memory back.
class BulkCache {
  public:
    explicit BulkCache(sqlite3* db) : db(db) {
        Statement size(db, "PRAGMA cache_size;");
        if (size.Prepared() && sqlite3_step(*size) == SQLITE_ROW) {
            previous = sqlite3_column_int(*size, 0);
            Resize(-kBulkCacheKiB);
        }
    }
    ~BulkCache() {
        if (previous) {
            Resize(*previous);
        }
    }
    BulkCache(const BulkCache&) = delete;
    BulkCache& operator=(const BulkCache&) = delete;

  private:
    void Resize(int size) { Exec(db, ("PRAGMA cache_size=" + std::to_string(size) + ";").c_str()); }

    sqlite3* db;
    std::optional<int> previous;  // the size to go back to, once raised
};

// One table's rows newest first, at most the limit (the last parameter): of
// the computer named by parameter 1 when `one_computer`, else of all. One
// computer's rows come in order from the (computer, completed_at) index, all
// rows from the completed_at index.
std::string NewestFirst(const char* table, bool one_computer) {
    return std::string("SELECT ") + kColumns + " FROM " + table +
           (one_computer ? " WHERE computer=?1 ORDER BY completed_at DESC LIMIT ?2;"
                         : " ORDER BY completed_at DESC LIMIT ?1;");
}

// Into a row built in place: wxString has no move, so a row returned by
// value would copy every text again.
void ReadRow(const Statement& statement, TwHistoryRow& row) {
    const auto text = [&](int column, wxString& field) {
        wxString value = statement.ColumnText(column);
        field.swap(value);
    };
    text(0, row.computer);
    text(1, row.name);
    text(2, row.project);
    text(3, row.application);
    row.elapsed = sqlite3_column_double(*statement, 4);
    row.cpu_time = sqlite3_column_double(*statement, 5);
    row.completed_at = sqlite3_column_double(*statement, 6);
    row.exit_status = sqlite3_column_int(*statement, 7);
    text(8, row.status);
}

// Writes the rows inside the caller's transaction. A row that breaks a
// constraint of its own is dropped; any other failure (busy, read-only, disk
// full, I/O) fails the whole batch, since the next rows would fail alike.
bool InsertRows(sqlite3* db, const std::vector<TwHistoryRow>& rows) {
    Statement insert(db,
                     "INSERT OR IGNORE INTO history(computer,name,project,application,elapsed,"
                     "cpu_time,completed_at, exit_status,status) VALUES(?,?,?,?,?,?,?,?,?);");
    if (!insert.Prepared()) {
        return false;
    }
    std::string computer, name, project, application, status;
    for (const TwHistoryRow& row : rows) {
        insert.BindText(1, row.computer, computer);
        insert.BindText(2, row.name, name);
        insert.BindText(3, row.project, project);
        insert.BindText(4, row.application, application);
        sqlite3_bind_double(*insert, 5, row.elapsed);
        sqlite3_bind_double(*insert, 6, row.cpu_time);
        sqlite3_bind_double(*insert, 7, row.completed_at);
        sqlite3_bind_int(*insert, 8, row.exit_status);
        insert.BindText(9, row.status, status);
        const int result = sqlite3_step(*insert);
        sqlite3_reset(*insert);
        if (result != SQLITE_DONE && (result & 0xff) != SQLITE_CONSTRAINT) {
            return false;
        }
    }
    return true;
}

using Statements = std::vector<std::unique_ptr<Statement>>;

// Rows made room for at once: the pages ask for 5,000 or 50,000.
constexpr int kReserveAtMost = 100'000;

// The rows of statements that each yield rows newest first, merged newest
// first: at most `limit` (none below 0), each statement stepped only as far
// as its rows are taken. An error in any statement ends the rows there.
std::vector<TwHistoryRow> Merged(const Statements& cursors, int limit) {
    std::vector<TwHistoryRow> rows;
    // Growing the vector would copy every text of the rows read so far.
    rows.reserve(static_cast<std::size_t>(std::clamp(limit, 0, kReserveAtMost)));
    // The cursors standing on a row, by that row's completion time, newest
    // on top.
    std::priority_queue<std::pair<double, std::size_t>> standing;
    const auto advance = [&](std::size_t i) {
        const int result = sqlite3_step(**cursors[i]);
        if (result == SQLITE_ROW) {
            standing.emplace(sqlite3_column_double(**cursors[i], 6), i);
        }
        return result == SQLITE_ROW || result == SQLITE_DONE;
    };
    for (std::size_t i = 0; i < cursors.size(); ++i) {
        if (!advance(i)) {
            return rows;
        }
    }
    while (!standing.empty() && (limit < 0 || rows.size() < static_cast<std::size_t>(limit))) {
        const std::size_t newest = standing.top().second;
        standing.pop();
        ReadRow(*cursors[newest], rows.emplace_back());
        if (!advance(newest)) {
            break;
        }
    }
    return rows;
}

// Removes the journals SQLite may have left beside a database file: a stale
// journal next to a new file would be played back into it.
void RemoveJournals(const std::string& path) {
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        ::unlink((path + suffix).c_str());
    }
}

void RemoveDatabaseFile(const std::string& path) {
    ::unlink(path.c_str());
    RemoveJournals(path);
}

// SQLite's online backup of `from` into the fresh database file `to`: a
// consistent copy of the committed rows, wherever they stand.
bool CopyDatabase(sqlite3* from, const std::string& to) {
    sqlite3* copy = nullptr;
    bool copied = false;
    if (sqlite3_open(to.c_str(), &copy) == SQLITE_OK) {
        if (sqlite3_backup* backup = sqlite3_backup_init(copy, "main", from, "main")) {
            copied = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            copied = sqlite3_backup_finish(backup) == SQLITE_OK && copied;
        }
    }
    return sqlite3_close(copy) == SQLITE_OK && copied;
}

}  // namespace

TwHistory::~TwHistory() {
    Close();
}

bool TwHistory::Open(const wxString& path) {
    Close();
    if (sqlite3_open(path.utf8_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    Exec(db, "PRAGMA journal_mode=WAL;");
    Exec(db, "PRAGMA synchronous=NORMAL;");
    if (!Exec(db, kSchema)) {
        sqlite3_close(db);
        db = nullptr;
        return false;
    }
    Exec(db, kOptimizeAtOpen);
    return true;
}

void TwHistory::Close() {
    if (db == nullptr) {
        return;
    }
    Exec(db, kOptimizeAtClose);
    sqlite3_close(db);
    db = nullptr;
}

bool TwHistory::Insert(const std::vector<TwHistoryRow>& rows) {
    if (db == nullptr) {
        return false;
    }
    if (rows.empty()) {
        return true;
    }
    if (!Exec(db, "BEGIN;")) {
        return false;
    }
    if (InsertRows(db, rows) && Exec(db, "COMMIT;")) {
        return true;
    }
    // A failed step or COMMIT may leave the transaction open, holding its
    // lock and an old snapshot: end it so the next call starts clean.
    if (!sqlite3_get_autocommit(db)) {
        Exec(db, "ROLLBACK;");
    }
    return false;
}

// One statement per table and computer, merged: a single statement for a
// group would either sort every row of its computers or scan the tables for
// theirs, which for a few of many computers reads nearly every row.
std::vector<TwHistoryRow> TwHistory::Query(const std::vector<wxString>& computers, int limit,
                                           bool long_term) const {
    if (db == nullptr) {
        return {};
    }
    const std::set<wxString> distinct(computers.begin(), computers.end());
    std::vector<const char*> tables{"history"};
    if (long_term) {
        tables.push_back("longterm");
    }
    Statements queries;
    for (const char* table : tables) {
        if (distinct.empty()) {
            queries.push_back(std::make_unique<Statement>(db, NewestFirst(table, false)));
        }
        for (const wxString& computer : distinct) {
            queries.push_back(std::make_unique<Statement>(db, NewestFirst(table, true)));
            queries.back()->BindText(1, computer);
        }
    }
    for (const auto& query : queries) {
        if (!query->Prepared()) {
            return {};
        }
        sqlite3_bind_int(**query, sqlite3_bind_parameter_count(**query), limit);
    }
    return Merged(queries, limit);
}

int TwHistory::Prune(int days) {
    if (days <= 0 || db == nullptr) {
        return 0;
    }
    const BulkCache cache(db);
    Statement remove(db, "DELETE FROM history WHERE completed_at < ?;");
    if (!remove.Prepared()) {
        return 0;
    }
    sqlite3_bind_double(*remove, 1, CutOff(clock(), days));
    return Run(remove) ? sqlite3_changes(db) : 0;
}

int TwHistory::MoveToLongTerm(int days) {
    if (days <= 0 || db == nullptr) {
        return 0;
    }
    const double cut_off = CutOff(clock(), days);
    const BulkCache cache(db);
    Statement copy(db, std::string("INSERT OR IGNORE INTO longterm SELECT ") + kColumns +
                           " FROM history WHERE completed_at < ?;");
    if (!copy.Prepared()) {
        return 0;
    }
    sqlite3_bind_double(*copy, 1, cut_off);
    if (!Run(copy)) {
        return 0;
    }
    const int copied = sqlite3_changes(db);
    Statement remove(db, "DELETE FROM history WHERE completed_at < ?;");
    if (remove.Prepared()) {
        sqlite3_bind_double(*remove, 1, cut_off);
        Run(remove);
    }
    return copied;
}

bool TwHistory::Backup(const wxString& target) const {
    if (db == nullptr) {
        return false;
    }
    const std::string path = target.utf8_string();
    const std::string temporary = path + ".tmp";
    RemoveDatabaseFile(temporary);  // left by a copy that was cut short
    if (CopyDatabase(db, temporary) && std::rename(temporary.c_str(), path.c_str()) == 0) {
        // Those of the older copy, which a program killed while it had that
        // copy open leaves behind.
        RemoveJournals(path);
        return true;
    }
    RemoveDatabaseFile(temporary);
    return false;
}

long long TwHistory::Count() const {
    if (db == nullptr) {
        return 0;
    }
    Statement count(db, "SELECT (SELECT COUNT(*) FROM history)+(SELECT COUNT(*) FROM longterm);");
    if (!count.Prepared() || sqlite3_step(*count) != SQLITE_ROW) {
        return 0;
    }
    return sqlite3_column_int64(*count, 0);
}

std::map<wxString, int> TwHistory::CountSince(double since) const {
    std::map<wxString, int> counts;
    if (db == nullptr) {
        return counts;
    }
    Statement count(db,
                    "SELECT computer, project, COUNT(*) FROM history WHERE completed_at >= ? "
                    "GROUP BY computer, project");
    if (!count.Prepared()) {
        return counts;
    }
    sqlite3_bind_double(*count, 1, since);
    while (sqlite3_step(*count) == SQLITE_ROW) {
        const wxString key = count.ColumnText(0) + wxUniChar(0x1F) + count.ColumnText(1);
        counts[key] = sqlite3_column_int(*count, 2);
    }
    return counts;
}
