#include "history/tw_history.h"

#include <sqlite3.h>

#include <ctime>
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

// "?" once per name, or nothing when the list is empty. One name uses the
// (computer, completed_at) index, which yields its rows newest first. For
// several names SQLite would gather every row of those computers from that
// index and sort them all (seconds on a million rows); the "+" keeps it on
// the completed_at index instead, which it reads newest first up to the limit.
std::string ComputerFilter(size_t names) {
    if (names == 0) {
        return std::string();
    }
    std::string filter = names == 1 ? " WHERE computer IN (?" : " WHERE +computer IN (?";
    for (size_t i = 1; i < names; ++i) {
        filter += ",?";
    }
    return filter + ")";
}

TwHistoryRow ReadRow(const Statement& statement) {
    TwHistoryRow row;
    row.computer = statement.ColumnText(0);
    row.name = statement.ColumnText(1);
    row.project = statement.ColumnText(2);
    row.application = statement.ColumnText(3);
    row.elapsed = sqlite3_column_double(*statement, 4);
    row.cpu_time = sqlite3_column_double(*statement, 5);
    row.completed_at = sqlite3_column_double(*statement, 6);
    row.exit_status = sqlite3_column_int(*statement, 7);
    row.status = statement.ColumnText(8);
    return row;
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
    for (const TwHistoryRow& row : rows) {
        insert.BindText(1, row.computer);
        insert.BindText(2, row.name);
        insert.BindText(3, row.project);
        insert.BindText(4, row.application);
        sqlite3_bind_double(*insert, 5, row.elapsed);
        sqlite3_bind_double(*insert, 6, row.cpu_time);
        sqlite3_bind_double(*insert, 7, row.completed_at);
        sqlite3_bind_int(*insert, 8, row.exit_status);
        insert.BindText(9, row.status);
        const int result = sqlite3_step(*insert);
        sqlite3_reset(*insert);
        if (result != SQLITE_DONE && (result & 0xff) != SQLITE_CONSTRAINT) {
            return false;
        }
    }
    return true;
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

std::vector<TwHistoryRow> TwHistory::Query(const std::vector<wxString>& computers, int limit,
                                           bool long_term) const {
    std::vector<TwHistoryRow> rows;
    if (db == nullptr) {
        return rows;
    }
    const std::string filter = ComputerFilter(computers.size());
    const std::string select = std::string("SELECT ") + kColumns;
    std::string sql = select + " FROM history" + filter;
    if (long_term) {
        sql = select + " FROM longterm" + filter + " UNION ALL " + sql;
    }
    sql += " ORDER BY completed_at DESC LIMIT ?;";
    Statement query(db, sql);
    if (!query.Prepared()) {
        return rows;
    }
    int parameter = 1;
    for (int copy = 0; copy < (long_term ? 2 : 1); ++copy) {
        for (const wxString& computer : computers) {
            query.BindText(parameter++, computer);
        }
    }
    sqlite3_bind_int(*query, parameter, limit);
    while (sqlite3_step(*query) == SQLITE_ROW) {
        rows.push_back(ReadRow(query));
    }
    return rows;
}

int TwHistory::Prune(int days) {
    if (days <= 0 || db == nullptr) {
        return 0;
    }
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
