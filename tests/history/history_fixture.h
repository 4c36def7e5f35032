// A history store on a database file in a fresh temporary folder, with row
// makers and a second, raw connection for looking behind the store's back.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "history/tw_history.h"
#include "tests/support/temp_home.h"

inline TwHistoryRow MakeRow(const wxString& computer, const wxString& name, double completed_at,
                            const wxString& project = "Proj") {
    TwHistoryRow row;
    row.computer = computer;
    row.name = name;
    row.project = project;
    row.application = "app";
    row.status = "Reported: OK";
    row.elapsed = 100;
    row.cpu_time = 90;
    row.completed_at = completed_at;
    return row;
}

inline std::vector<wxString> Names(const std::vector<TwHistoryRow>& rows) {
    std::vector<wxString> names;
    for (const TwHistoryRow& row : rows) {
        names.push_back(row.name);
    }
    return names;
}

// A plain connection to the same file, closed on destruction.
class RawConnection {
  public:
    explicit RawConnection(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    }
    ~RawConnection() { sqlite3_close(db); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Exec(const std::string& sql) {
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    long long Number(const std::string& sql) {
        const std::vector<std::string> column = Texts(sql);
        return column.empty() ? -1 : std::stoll(column[0]);
    }
    // The first column of every row, as text ("" for NULL); empty when the
    // statement fails.
    std::vector<std::string> Texts(const std::string& sql) {
        std::vector<std::string> column;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                column.emplace_back(text == nullptr ? "" : text);
            }
        }
        sqlite3_finalize(stmt);
        return column;
    }

    sqlite3* db = nullptr;
};

class HistoryTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(store.Open(wxString::FromUTF8(path.c_str()))); }

    TwTempHome home;
    std::string path = (home.Path() / "history.db").string();
    TwHistory store;
};
