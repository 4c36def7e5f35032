/*
 * Checks how the history store behaves when things go wrong: a database that never opens, a file
 * that is no database, a second connection holding the write lock or a read snapshot, a row a
 * trigger rejects, and stored text that is not valid UTF-8. Several tests use the HistoryTest
 * fixture, whose store is already open on a fresh file, with a RawConnection to the same file
 * setting up the failure from outside. After a failed Insert, ExpectNoTransactionLeft shows the
 * store can still see another writer's commit and write again.
 */
#include <chrono>

#include "tests/history/history_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The parent folder does not exist, so Open fails; the loop runs twice with Close in between, so
// Close on a store that never opened and calls after it change nothing.
TEST(HistoryClosed, EveryOperationIsANoOpAndInsertReportsFalse) {
    TwTempHome home;
    const auto path = home.Path() / "missing-folder" / "history.db";
    TwHistory store;
    EXPECT_FALSE(store.Open(wxString(path.string())));
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(store.Insert({MakeRow("c", "t", 1)}));
        EXPECT_FALSE(store.Insert({}));
        EXPECT_THAT(store.Query({}, 10, true), IsEmpty());
        EXPECT_EQ(store.Prune(1), 0);
        EXPECT_EQ(store.MoveToLongTerm(1), 0);
        EXPECT_EQ(store.Count(), 0);
        EXPECT_THAT(store.CountSince(0), IsEmpty());
        store.Close();
    }
    // No call made in the closed state created the database file.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(HistoryClosed, FileThatIsNoDatabaseFailsToOpen) {
    TwTempHome home;
    const auto path = home.Path() / "history.db";
    // Plain text sits where the database should be, so Open must fail, and Insert afterwards
    // reports false as on a closed store.
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("this is not an SQLite database, just a text file of some length\n", file);
    std::fclose(file);
    TwHistory store;
    EXPECT_FALSE(store.Open(wxString(path.string())));
    EXPECT_FALSE(store.Insert({MakeRow("c", "t", 1)}));
}

// The store must not be left inside a transaction: it would keep its lock or
// its old snapshot, hiding later writes of others and blocking them.
void ExpectNoTransactionLeft(TwHistory& store, RawConnection& other) {
    // BEGIN IMMEDIATE takes the write lock, so it succeeds only if the store holds no write
    // transaction; computer 'other' lets the query below pick this row out.
    ASSERT_TRUE(
        other.Exec("BEGIN IMMEDIATE; INSERT INTO history(computer,name,completed_at) "
                   "VALUES('other','late',9); COMMIT;"));
    // A store still inside an open read transaction would see its old snapshot and miss 'late'.
    EXPECT_THAT(Names(store.Query({"other"}, 10, false)), ElementsAre("late"));
    ASSERT_TRUE(store.Insert({MakeRow("c", "retry", 2)}));
    // Counted through the other connection, so the store's retry must be committed, not only
    // visible to the store itself.
    EXPECT_EQ(other.Number("SELECT COUNT(*) FROM history WHERE computer='c'"), 1);
}

TEST_F(HistoryTest, InsertWhileAnotherWriterHoldsTheLockStoresNothingAndReportsFalse) {
    RawConnection other(path);
    // The other connection keeps the write lock until the COMMIT below, so the store cannot write
    // any row of its batch.
    ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE;"));
    const auto start = std::chrono::steady_clock::now();
    // All five rows fail together: after COMMIT, computer c holds only 'retry', so nothing of this
    // batch was kept.
    EXPECT_FALSE(store.Insert({MakeRow("c", "t1", 1), MakeRow("c", "t2", 2), MakeRow("c", "t3", 3),
                               MakeRow("c", "t4", 4), MakeRow("c", "t5", 5)}));
    // One busy wait for the batch, not one per row.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    ASSERT_TRUE(other.Exec("COMMIT;"));

    ExpectNoTransactionLeft(store, other);
    EXPECT_THAT(Names(store.Query({"c"}, 10, false)), ElementsAre("retry"));
}

TEST(HistoryCommit, FailedCommitIsRolledBack) {
    TwTempHome home;
    const std::string path = (home.Path() / "history.db").string();
    {
        TwHistory create;
        ASSERT_TRUE(create.Open(wxString(path)));
    }
    // In the rollback journal a reader blocks the writer's commit (not its
    // inserts); with the reader there the store cannot switch to WAL.
    RawConnection reader(path);
    // Sets the file's journal mode before the reader starts its transaction.
    ASSERT_TRUE(reader.Exec("PRAGMA journal_mode=DELETE;"));
    // The SELECT makes the reader's transaction take a read lock that lasts until its COMMIT, and
    // the store's commit has to wait on it.
    ASSERT_TRUE(reader.Exec("BEGIN; SELECT COUNT(*) FROM history;"));
    ASSERT_EQ(reader.Number("SELECT COUNT(*) FROM history"), 0);
    TwHistory store;
    ASSERT_TRUE(store.Open(wxString(path)));

    // Insert reports false, and the row must be gone once the reader lets go, as the check for
    // 'retry' alone shows.
    EXPECT_FALSE(store.Insert({MakeRow("c", "t1", 1)}));
    ASSERT_TRUE(reader.Exec("COMMIT;"));

    ExpectNoTransactionLeft(store, reader);
    EXPECT_THAT(Names(store.Query({"c"}, 10, false)), ElementsAre("retry"));
}

TEST_F(HistoryTest, RowRefusedByTheDatabaseIsDroppedAndTheRestStored) {
    RawConnection raw(path);
    ASSERT_TRUE(
        raw.Exec("CREATE TRIGGER refuse BEFORE INSERT ON history WHEN NEW.name='bad' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    // The trigger aborts only the 'bad' row; Insert still reports true and keeps t1 and t3, which
    // come back newest completed_at first.
    EXPECT_TRUE(
        store.Insert({MakeRow("c", "t1", 1), MakeRow("c", "bad", 2), MakeRow("c", "t3", 3)}));
    EXPECT_THAT(Names(store.Query({}, 10, false)), ElementsAre("t3", "t1"));
}

TEST_F(HistoryTest, TextThatIsNotUtf8ReadsAsEmpty) {
    RawConnection raw(path);
    // Raw bytes cast to TEXT go into name and project past the store; status stays ordinary text
    // so the other columns are shown to read normally.
    ASSERT_TRUE(
        raw.Exec("INSERT INTO history VALUES('c', CAST(X'74FF' AS TEXT), "
                 "CAST(X'C3' AS TEXT), 'app', 1, 1, 5, 0, 'ok')"));
    const auto rows = store.Query({}, 10, false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].name.empty());
    EXPECT_TRUE(rows[0].project.empty());
    EXPECT_EQ(rows[0].status, "ok");
}

}  // namespace
