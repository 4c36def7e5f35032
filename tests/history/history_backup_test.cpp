// The copy of the open database that start-up can make.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/history/history_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class HistoryBackupTest : public HistoryTest {
  protected:
    const std::string backup = path + ".bak";
    const std::string temporary = backup + ".tmp";
};

TEST_F(HistoryBackupTest, CopyHoldsRowsStillInTheWriteAheadLog) {
    ASSERT_TRUE(
        store.Insert({MakeRow("c", "t1", 1), MakeRow("c", "t2", 2), MakeRow("d", "t3", 3)}));
    // The rows stand in "-wal" only: a copy of the file alone misses them.
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);
    fs::copy_file(path, path + ".plain");
    EXPECT_NE(RawConnection(path + ".plain").Number("SELECT COUNT(*) FROM history"), 3);

    // A copy cut short earlier left its temporary file and journal behind.
    std::ofstream(temporary) << "not a database";
    std::ofstream(temporary + "-journal") << "not a journal";
    std::ofstream(backup) << "an older copy";
    EXPECT_TRUE(store.Backup(wxString(backup)));

    RawConnection copy(backup);
    EXPECT_THAT(copy.Texts("PRAGMA integrity_check"), ::testing::ElementsAre("ok"));
    EXPECT_EQ(copy.Number("SELECT COUNT(*) FROM history"), 3);
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_FALSE(fs::exists(temporary + "-journal"));
    // The store goes on as before.
    EXPECT_TRUE(store.Insert({MakeRow("c", "t4", 4)}));
    EXPECT_EQ(store.Count(), 4);
}

TEST_F(HistoryBackupTest, JournalLeftBesideTheOlderCopyIsNotPlayedIntoTheNewOne) {
    ASSERT_TRUE(store.Insert({MakeRow("c", "t1", 1), MakeRow("c", "t2", 2)}));
    // The older copy was opened elsewhere and that program was killed: its
    // write-ahead log stayed beside it.
    const std::string stale = path + ".stale-wal";
    {
        RawConnection older(backup);
        ASSERT_TRUE(
            older.Exec("PRAGMA journal_mode=WAL;CREATE TABLE other(x);"
                       "INSERT INTO other VALUES('stale');"));
        fs::copy_file(backup + "-wal", stale);
    }
    fs::copy_file(stale, backup + "-wal");

    EXPECT_TRUE(store.Backup(wxString(backup)));
    RawConnection copy(backup);
    EXPECT_THAT(copy.Texts("PRAGMA integrity_check"), ::testing::ElementsAre("ok"));
    EXPECT_EQ(copy.Number("SELECT COUNT(*) FROM history"), 2);
}

TEST_F(HistoryBackupTest, FailedCopyKeepsTheOlderOneAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(store.Insert({MakeRow("c", "t1", 1)}));
    {
        // The copy cannot replace a folder.
        fs::create_directory(backup);
        std::ofstream(fs::path(backup) / "inside") << "kept";
        EXPECT_FALSE(store.Backup(wxString(backup)));
        EXPECT_EQ(Content(fs::path(backup) / "inside"), "kept");
        EXPECT_FALSE(fs::exists(temporary));
        fs::remove_all(backup);
    }
    {
        // The copy cannot be written.
        std::ofstream(backup) << "an older copy";
        fs::create_directory(temporary);
        std::ofstream(fs::path(temporary) / "inside") << "x";
        EXPECT_FALSE(store.Backup(wxString(backup)));
        EXPECT_EQ(Content(backup), "an older copy");
    }
}

TEST(HistoryBackupClosed, NothingOpenCopiesNothing) {
    TwTempHome home;
    const fs::path backup = home.Path() / "h.db.bak";
    TwHistory store;
    EXPECT_FALSE(store.Backup(wxString(backup.string())));
    EXPECT_TRUE(fs::is_empty(home.Path()));
}

}  // namespace
