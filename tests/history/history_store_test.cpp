/*
 * Checks the history store's normal behaviour: rows read back field for field, the first row kept
 * for a computer and task name, Query's filter, order and limit over one or both tables, counts
 * per computer and project since a time, age-based Prune and MoveToLongTerm on a fixed clock, and
 * reopening on another file. Rows go in through Insert and come out through Query or Count, while
 * a RawConnection to the same file writes long-term rows directly and inspects what reached the
 * disk. AtFixedTime sets the store's clock so that cut-offs computed from a day count are exact.
 */
#include <ctime>

#include "tests/history/history_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

TEST_F(HistoryTest, RowsRoundTripFieldForFieldWithNonAsciiTexts) {
    TwHistoryRow row;
    row.computer = wxString::FromUTF8("Rechner-Müller");
    row.project = wxString::FromUTF8("Проект Ω");
    row.application = wxString::FromUTF8("應用");
    row.name = wxString::FromUTF8("tâche_😀_1");
    row.status = "Error (-161)";
    row.elapsed = 7200.5;
    row.cpu_time = 3600.25;
    row.completed_at = 1700000000.75;
    row.exit_status = -161;
    // Every text field holds non-ASCII characters and the numbers carry fractions, so a lossy
    // conversion shows up as a mismatch below.
    ASSERT_TRUE(store.Insert({row}));

    const auto rows = store.Query({row.computer}, 10, false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].computer, row.computer);
    EXPECT_EQ(rows[0].project, row.project);
    EXPECT_EQ(rows[0].application, row.application);
    EXPECT_EQ(rows[0].name, row.name);
    EXPECT_EQ(rows[0].status, row.status);
    EXPECT_EQ(rows[0].elapsed, row.elapsed);
    EXPECT_EQ(rows[0].cpu_time, row.cpu_time);
    EXPECT_EQ(rows[0].completed_at, row.completed_at);
    EXPECT_EQ(rows[0].exit_status, row.exit_status);

    // Stored as UTF-8, so other programs reading the file see the same text.
    RawConnection raw(path);
    // The raw connection compares the column bytes with UTF-8 literals, which match only if the
    // store wrote UTF-8.
    EXPECT_EQ(raw.Number("SELECT COUNT(*) FROM history WHERE computer='Rechner-Müller' AND "
                         "name='tâche_😀_1'"),
              1);
}

TEST_F(HistoryTest, FirstRowStoredForComputerAndNameStays) {
    TwHistoryRow first = MakeRow("alpha", "t1", 100);
    TwHistoryRow later = MakeRow("alpha", "t1", 200);
    later.status = "Error (1)";
    later.exit_status = 1;
    // Same name on another computer is another task.
    ASSERT_TRUE(store.Insert({first, later, MakeRow("beta", "t1", 300)}));
    // Inserting the later row again in a batch of its own must also leave the first one in place.
    ASSERT_TRUE(store.Insert({later}));

    const auto rows = store.Query({"alpha"}, 10, false);
    ASSERT_EQ(rows.size(), 1u);
    // Status and completed_at are those of first, so a duplicate computer and name is ignored, not
    // overwritten.
    EXPECT_EQ(rows[0].status, "Reported: OK");
    EXPECT_EQ(rows[0].completed_at, 100);
    // Two rows: alpha/t1 once plus beta/t1.
    EXPECT_EQ(store.Count(), 2);
}

TEST_F(HistoryTest, QueryFiltersByComputersOrdersNewestFirstAndLimits) {
    ASSERT_TRUE(store.Insert({MakeRow("alpha", "a1", 10), MakeRow("beta", "b1", 20),
                              MakeRow("gamma", "g1", 30), MakeRow("alpha", "a2", 40),
                              MakeRow("beta", "b2", 50)}));
    struct Case {
        std::vector<wxString> computers;
        int limit;
        std::vector<wxString> expected;
    };
    // Each case gives the computers to match, the limit and the names expected newest first by
    // completed_at; limit 2 over all five keeps b2 (50) and a2 (40).
    const Case cases[] = {
        {{}, 100, {"b2", "a2", "g1", "b1", "a1"}},
        {{}, 2, {"b2", "a2"}},
        {{"alpha"}, 100, {"a2", "a1"}},
        {{"alpha", "gamma"}, 100, {"a2", "g1", "a1"}},
        {{"alpha", "beta", "gamma"}, 3, {"b2", "a2", "g1"}},
        {{"nobody"}, 100, {}},
        {{"Alpha"}, 100, {}},  // names compare exactly
        {{}, 0, {}},
        {{}, -1, {"b2", "a2", "g1", "b1", "a1"}},  // below 0: no limit
        {{"gamma", "alpha"}, -1, {"a2", "g1", "a1"}},
        {{"alpha", "beta", "alpha"}, 100, {"b2", "a2", "b1", "a1"}},  // a name twice, rows once
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Names(store.Query(c.computers, c.limit, false)), c.expected)
            << c.computers.size() << " names, limit " << c.limit;
    }
}

TEST_F(HistoryTest, LongTermFlagMergesBothTablesAndKeepsDuplicates) {
    RawConnection raw(path);
    // Long-term rows are written directly; gamma has 'both' in long term at 35 and, after the
    // insert below, in history at 30.
    ASSERT_TRUE(
        raw.Exec("INSERT INTO longterm VALUES('alpha','old',NULL,NULL,1,1,5,0,NULL);"
                 "INSERT INTO longterm VALUES('beta','oldb','P','a',1,1,15,0,'Reported: OK');"
                 "INSERT INTO longterm VALUES('gamma','both','P','a',1,1,35,0,'Reported: OK');"));
    ASSERT_TRUE(store.Insert(
        {MakeRow("alpha", "a1", 10), MakeRow("beta", "b1", 20), MakeRow("gamma", "both", 30)}));

    EXPECT_THAT(Names(store.Query({}, 100, false)), ElementsAre("both", "b1", "a1"));
    // With long term included the two tables merge by completed_at, newest first, without removing
    // duplicates: both 35, both 30, b1 20, oldb 15, a1 10, old 5.
    EXPECT_THAT(Names(store.Query({}, 100, true)),
                ElementsAre("both", "both", "b1", "oldb", "a1", "old"));
    // Three names bound twice, then the limit.
    EXPECT_THAT(Names(store.Query({"alpha", "gamma", "beta"}, 4, true)),
                ElementsAre("both", "both", "b1", "oldb"));
    // The computer filter applies to both tables: alpha has a1 at 10 and old at 5.
    EXPECT_THAT(Names(store.Query({"alpha"}, 100, true)), ElementsAre("a1", "old"));

    // NULL columns read as empty texts.
    const auto old = store.Query({"alpha"}, 100, true).back();
    EXPECT_TRUE(old.project.empty() && old.application.empty() && old.status.empty());
}

TEST_F(HistoryTest, CountSinceCountsRecentRowsPerComputerAndProject) {
    // t4 at 99 is before 100 and t1 at exactly 100 counts, so alpha/P1 comes to 2 with t2 at 150.
    ASSERT_TRUE(store.Insert({MakeRow("alpha", "t1", 100, "P1"), MakeRow("alpha", "t2", 150, "P1"),
                              MakeRow("alpha", "t3", 200, "P2"), MakeRow("beta", "t4", 99, "P1"),
                              MakeRow("beta", "t5", 300, wxString::FromUTF8("Прøject"))}));
    RawConnection raw(path);
    // This long-term alpha/P1 row at 500 is newer than both cut-offs, yet neither count includes
    // it, so CountSince reads only history; Count includes it, giving 6.
    ASSERT_TRUE(raw.Exec("INSERT INTO longterm VALUES('alpha','lt','P1','a',1,1,500,0,'x')"));

    // Keys join computer and project with the 0x1F character between them.
    const wxString sep(wxUniChar(0x1F));
    EXPECT_THAT(store.CountSince(100),
                UnorderedElementsAre(std::pair(wxString("alpha") + sep + "P1", 2),
                                     std::pair(wxString("alpha") + sep + "P2", 1),
                                     std::pair("beta" + sep + wxString::FromUTF8("Прøject"), 1)));
    // 301 is after every history row, even t5 at 300, so no key is left.
    EXPECT_THAT(store.CountSince(301), IsEmpty());
    EXPECT_EQ(store.Count(), 6);
}

// Runs check on a fresh store whose clock stands still, so the cut-off the
// store computes is the one the test expects.
template <class Check>
void AtFixedTime(Check check) {
    // Cut-offs are derived from this now at 86400 seconds a day.
    const std::time_t now = 1'700'000'000;
    TwTempHome home;
    TwHistory store;
    // Set before Open, so the cut-offs the store computes come from this fixed now.
    store.clock = [now] { return now; };
    ASSERT_TRUE(store.Open(wxString((home.Path() / "h.db").string())));
    check(store, static_cast<double>(now));
}

TEST(HistoryAge, PruneDeletesOnlyRowsBeforeTheCutOff) {
    AtFixedTime([](TwHistory& store, double now) {
        // For Prune(2) the cut-off is now minus 172800: the row one second older goes, the row
        // exactly at the cut-off stays, so only rows strictly before it are deleted.
        const double cut = now - 2 * 86400.0;
        ASSERT_TRUE(store.Insert({MakeRow("c", "older", cut - 1), MakeRow("c", "at", cut),
                                  MakeRow("c", "newer", cut + 1)}));
        // A day count of zero or below deletes nothing.
        EXPECT_EQ(store.Prune(0), 0);
        EXPECT_EQ(store.Prune(-3), 0);
        EXPECT_EQ(store.Count(), 3);
        EXPECT_EQ(store.Prune(2), 1);
        EXPECT_THAT(Names(store.Query({}, 10, false)), ElementsAre("newer", "at"));
    });
}

TEST(HistoryAge, MoveToLongTermCopiesOldRowsOnceAndEmptiesThemFromHistory) {
    AtFixedTime([](TwHistory& store, double now) {
        const double cut = now - 86400.0;
        TwHistoryRow already = MakeRow("c", "already", cut - 10);
        ASSERT_TRUE(store.Insert({already}));
        // already is one day and ten seconds old, so MoveToLongTerm(1) moves it and returns 1.
        EXPECT_EQ(store.MoveToLongTerm(1), 1);
        // The same task shows up in history again, with another status.
        already.status = "Error (3)";
        // History no longer holds already, so inserting it again is accepted, while long term
        // still has the copy with the old status.
        ASSERT_TRUE(store.Insert({already, MakeRow("c", "older", cut - 1), MakeRow("c", "at", cut),
                                  MakeRow("c", "newer", cut + 1)}));

        EXPECT_EQ(store.MoveToLongTerm(0), 0);
        EXPECT_EQ(store.MoveToLongTerm(-1), 0);
        // older is moved and counted; already is in long term, so its history copy is deleted
        // without being copied, and the long-term row keeps 'Reported: OK'; at, on the cut-off,
        // stays.
        EXPECT_EQ(store.MoveToLongTerm(1), 1);  // "already" is dropped, not counted

        EXPECT_THAT(Names(store.Query({}, 10, false)), ElementsAre("newer", "at"));
        const auto all = store.Query({}, 10, true);
        EXPECT_THAT(Names(all), ElementsAre("newer", "at", "older", "already"));
        EXPECT_EQ(all.back().status, "Reported: OK");
        // Count spans both tables: newer and at in history, older and already in long term.
        EXPECT_EQ(store.Count(), 4);
        // Long-term rows are never pruned.
        EXPECT_EQ(store.Prune(1), 0);
        EXPECT_EQ(store.Count(), 4);
    });
}

TEST(HistoryOpen, ReopenSwitchesFilesAndKeepsWhatWasStored) {
    TwTempHome home;
    const wxString first((home.Path() / "one.db").string());
    const wxString second((home.Path() / "two.db").string());
    TwHistory store;
    ASSERT_TRUE(store.Open(first));
    ASSERT_TRUE(store.Insert({MakeRow("c", "in-one", 1)}));
    // Opening while open switches to the second file, whose fresh database holds nothing from the
    // first.
    ASSERT_TRUE(store.Open(second));
    EXPECT_EQ(store.Count(), 0);
    ASSERT_TRUE(store.Insert({MakeRow("c", "in-two", 2)}));
    store.Close();
    // After Close, Count reports 0 as on a store never opened.
    EXPECT_EQ(store.Count(), 0);

    ASSERT_TRUE(store.Open(first));
    EXPECT_THAT(Names(store.Query({}, 10, true)), ElementsAre("in-one"));
    RawConnection raw((home.Path() / "one.db").string());
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw.db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // Read through a separate connection, the journal mode stored in the file shows Open put it in
    // WAL mode.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
}

TEST(HistoryOpen, NonAsciiPathIsUsedAsUtf8) {
    TwTempHome home;
    const auto path = home.Path() / "Verlauf-ü.db";
    TwHistory store;
    // The path is given as UTF-8, and the file then exists under that same UTF-8 name.
    ASSERT_TRUE(store.Open(wxString::FromUTF8(path.string().c_str())));
    ASSERT_TRUE(store.Insert({MakeRow("c", "t", 1)}));
    store.Close();
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
