// What start-up does to the history store, in order, on a clock that stands
// still: backup, move to long term, prune, and seeding an empty store.
#include <ctime>
#include <filesystem>
#include <fstream>

#include "history/tw_upkeep.h"
#include "tests/history/history_fixture.h"
#include "tests/support/computers.h"

namespace {

namespace fs = std::filesystem;

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

constexpr std::time_t kNow = 1'700'000'000;

// Completed `days` days and a minute before now.
double DaysAgo(double days) {
    // The extra 60 seconds put a row dated n days ago strictly before an n-day cut-off; DaysAgo(1)
    // is 1699913540.
    return static_cast<double>(kNow) - days * 86400 - 60;
}

class UpkeepTest : public ::testing::Test {
  protected:
    UpkeepTest() {
        // Stored copies this clock, so earlier runs date their cut-offs from the same now.
        store.clock = [] { return kNow; };
        fs::create_directory(data_dir);
    }

    // Stores rows as an earlier run of the program would have.
    void Stored(const std::vector<TwHistoryRow>& rows, int move_after_days = 0) {
        TwHistory earlier;
        earlier.clock = store.clock;
        ASSERT_TRUE(earlier.Open(wxString(path)));
        ASSERT_TRUE(earlier.Insert(rows));
        // The default 0 moves nothing, so rows stay in history unless a day count is given.
        earlier.MoveToLongTerm(move_after_days);
    }
    void JobLog(const std::string& project, const std::string& lines) {
        std::ofstream(data_dir / ("job_log_" + project + ".txt")) << lines;
    }
    bool Start() {
        // Passes the test's settings, computers and job-log folder, and a sink that collects every
        // line start-up logs.
        return TwStartHistory(store, wxString(path), settings, computers,
                              wxString(data_dir.string()),
                              [this](const wxString& line) { lines.push_back(line); });
    }
    std::vector<std::string> Table(const char* table) {
        // A new raw connection on each call reads one table's names, newest first.
        return RawConnection(path).Texts(std::string("SELECT name FROM ") + table +
                                         " ORDER BY completed_at DESC");
    }

    TwTempHome home;
    std::string path = (home.Path() / "history.db").string();
    fs::path data_dir = home.Path() / "boinc-client";
    TwHistory store;
    TwSettings settings;
    std::vector<TwComputer> computers{TwTestComputer("local", "127.0.0.1")};
    std::vector<wxString> lines;
};

TEST_F(UpkeepTest, RowsMoveToLongTermBeforeThePrune) {
    struct Case {
        int retention;
        int long_term;
        std::vector<std::string> longterm;
        std::vector<std::string> history;
        std::vector<wxString> lines;
    };
    // Rows are 10, 6, 4 and 1 days old; with retention 3 and long term after 5, d10 and d6 move
    // first and d4 is then pruned, leaving d1; 0 turns a step off, and only a move writes a line.
    const Case cases[] = {
        {3, 5, {"d6", "d10"}, {"d1"}, {"history: moved 2 row(s) to long term"}},
        {3, 0, {}, {"d1"}, {}},
        {0, 5, {"d6", "d10"}, {"d1", "d4"}, {"history: moved 2 row(s) to long term"}},
        {0, 0, {}, {"d1", "d4", "d6", "d10"}, {}},
    };
    for (const Case& c : cases) {
        // Each case starts from a new file.
        fs::remove(path);
        lines.clear();
        Stored({MakeRow("c", "d10", DaysAgo(10)), MakeRow("c", "d6", DaysAgo(6)),
                MakeRow("c", "d4", DaysAgo(4)), MakeRow("c", "d1", DaysAgo(1))});
        settings.retention_days = c.retention;
        settings.long_term_after = c.long_term;
        ASSERT_TRUE(Start());
        store.Close();
        EXPECT_EQ(Table("longterm"), c.longterm) << c.retention << "/" << c.long_term;
        EXPECT_EQ(Table("history"), c.history) << c.retention << "/" << c.long_term;
        EXPECT_EQ(lines, c.lines) << c.retention << "/" << c.long_term;
    }
}

TEST_F(UpkeepTest, EmptyStoreIsSeededForEveryLocalComputerThenMovedAndPrunedWithoutALine) {
    // The expected rows below come only from a, b and e; c and d get none.
    computers = {TwTestComputer("a", "127.0.0.1"), TwTestComputer("b", "MyLocalHost"),
                 TwTestComputer("c", "127.0.0.2"), TwTestComputer("d", "::1"),
                 TwTestComputer("e", "localhost", false)};
    // Job-log rows are 20, 9 and 1 days old: with long term after 10 old moves, week is pruned by
    // the 7-day retention, and day stays in history.
    JobLog("p", wxString::Format("%.0f nm old\n%.0f nm week\n%.0f nm day\n", DaysAgo(20),
                                 DaysAgo(9), DaysAgo(1))
                    .ToStdString());
    settings.long_term_after = 10;  // retention stays 7
    ASSERT_TRUE(Start());
    // No line is logged although rows were moved to long term.
    EXPECT_THAT(lines, IsEmpty());
    const auto rows = store.Query({}, 100, true);
    std::vector<wxString> seen;
    for (const TwHistoryRow& row : rows) {
        seen.push_back(row.computer + "/" + row.name);
    }
    EXPECT_THAT(seen, UnorderedElementsAre("a/old", "a/day", "b/old", "b/day", "e/old", "e/day"));
    // Without long term, computer a shows only day.
    EXPECT_THAT(Names(store.Query({"a"}, 100, false)), ElementsAre("day"));
}

TEST_F(UpkeepTest, SeedingOnlyWhenBothTablesAreEmpty) {
    JobLog("p", wxString::Format("%.0f nm seeded\n", DaysAgo(1)).ToStdString());
    // A long-term row alone holds the seeding off.
    Stored({MakeRow("c", "kept", DaysAgo(30))}, 20);
    // Retention does not touch the long-term row, so kept survives the start.
    ASSERT_TRUE(Start());
    EXPECT_THAT(Names(store.Query({}, 100, true)), ElementsAre("kept"));
    store.Close();

    // A store that this start-up's prune empties is seeded again.
    fs::remove(path);
    // At 30 days the only row falls to the 7-day retention, with no long-term setting to save it.
    Stored({MakeRow("c", "pruned", DaysAgo(30))});
    ASSERT_TRUE(Start());
    EXPECT_THAT(Names(store.Query({}, 100, true)), ElementsAre("seeded"));
}

TEST_F(UpkeepTest, BackupIsLoggedAndAFailedOneLetsStartUpGoOn) {
    Stored({MakeRow("c", "old", DaysAgo(30))});
    settings.retention_days = 0;
    // With retention off, the backup holds the single history row.
    settings.history_backup = true;
    ASSERT_TRUE(Start());
    // The backup path is the store path plus .bak.
    EXPECT_THAT(lines, ElementsAre("history: backed up to " + wxString(path) + ".bak"));
    EXPECT_EQ(RawConnection(path + ".bak").Number("SELECT COUNT(*) FROM history"), 1);
    store.Close();

    lines.clear();
    fs::remove(path + ".bak");
    // A directory in place of the backup makes it fail: Start still succeeds, logs no backup line
    // and goes on to move the row.
    fs::create_directory(path + ".bak");
    settings.long_term_after = 10;
    ASSERT_TRUE(Start());
    EXPECT_THAT(lines, ElementsAre("history: moved 1 row(s) to long term"));
    // The directory is left where it was.
    EXPECT_TRUE(fs::is_directory(path + ".bak"));
}

// The backup is there for the day the store is lost: a start that finds no
// row, in either table, keeps it.
TEST_F(UpkeepTest, BackupOutlivesAStoreThatIsLostOrEmptied) {
    struct Case {
        const char* what;
        void (*lose)(const std::string& path);
    };
    const Case cases[] = {
        {"removed", [](const std::string& store) { fs::remove(store); }},
        {"truncated", [](const std::string& store) { fs::resize_file(store, 0); }},
        {"emptied",
         [](const std::string& store) {
             RawConnection(store).Exec("DELETE FROM history;DELETE FROM longterm;");
         }},
    };
    const std::string backup = path + ".bak";
    settings.history_backup = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path);
        fs::remove(backup);
        lines.clear();
        // recent stays in history; old, at 30 days, moves to long term as it is past 20.
        Stored({MakeRow("c", "recent", DaysAgo(1)), MakeRow("c", "old", DaysAgo(30))}, 20);
        ASSERT_TRUE(Start());  // a store with rows is backed up
        EXPECT_THAT(lines, ElementsAre("history: backed up to " + wxString(backup)));
        store.Close();

        c.lose(path);
        lines.clear();
        ASSERT_TRUE(Start());
        store.Close();
        // Finding no rows, start-up logs nothing, and the earlier backup still lists recent and
        // then old across its two tables.
        EXPECT_THAT(lines, IsEmpty());
        RawConnection copy(backup);
        EXPECT_THAT(copy.Texts("SELECT name FROM history UNION ALL SELECT name FROM longterm"),
                    ElementsAre("recent", "old"));
    }
}

TEST_F(UpkeepTest, StoreThatCannotOpenIsLeftAloneAndNothingElseHappens) {
    // The parent folder is missing, so Open fails and Start reports false without backing up,
    // seeding from the job log, logging or creating the folder.
    path = (home.Path() / "missing" / "history.db").string();
    settings.history_backup = true;
    JobLog("p", "1700000000 nm t\n");
    EXPECT_FALSE(Start());
    EXPECT_THAT(lines, IsEmpty());
    EXPECT_EQ(store.Count(), 0);
    EXPECT_FALSE(fs::exists(home.Path() / "missing"));
}

}  // namespace
