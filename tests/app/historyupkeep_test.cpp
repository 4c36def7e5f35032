// The main window's history upkeep: opening the store at start-up, and the
// hourly move of old rows to the long-term table.
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>

#include <gmock/gmock.h>
#include <wx/statusbr.h>

#include "core/tw_config.h"
#include "tests/app/frame_fixture.h"
#include "tests/support/file_size_limit.h"
#include "views/tw_logview.h"

namespace {

namespace fs = std::filesystem;

using HistoryUpkeepTest = FrameTest;

// Joins the computer and event columns with '|', so program-wide lines read "|text".
std::vector<wxString> Events(const MainFrame& main) {
    std::vector<wxString> events;
    for (const auto& entry : main.log_view->Entries()) {
        events.push_back(entry[1] + "|" + entry[2]);  // computer, event
    }
    return events;
}

// Reads the whole file as bytes. A missing file gives an empty string, because the stream fails to
// open.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// completed_at is in seconds since the epoch, compared against time(nullptr) in the tests below.
TwHistoryRow Row(const wxString& name, double completed_at) {
    TwHistoryRow row;
    row.computer = "local";
    row.name = name;
    row.completed_at = completed_at;
    return row;
}

TEST_F(HistoryUpkeepTest, StartUpSeedsANewStoreFromTheDataDirectoryAndTakesTheRetention) {
    gSettings.history_backup = true;
    gSettings.retention_days = 30;
    fs::create_directories(BoincDataDir().ToStdString());
    // One job log line dated a day back, inside the 30-day retention, so seeding keeps it.
    std::ofstream(fs::path(BoincDataDir().ToStdString()) / "job_log_p.txt")
        << static_cast<long>(std::time(nullptr)) - 86400 << " nm seeded et 10\n";
    MainFrame& main = Open({Computer("local", "", false)});

    EXPECT_EQ(main.retention_days, 30);
    EXPECT_TRUE(Events(main).empty());  // a new store is no backup
    // A store just created has nothing to back up, so no copy is written.
    EXPECT_FALSE(fs::exists(TwHistoryPath().ToStdString() + ".bak"));
    const auto rows = main.history.Query({}, 10, false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].computer, "local");
    EXPECT_EQ(rows[0].name, "seeded");
    EXPECT_EQ(main.GetStatusBar()->GetStatusText(1), "");
}

TEST_F(HistoryUpkeepTest, StoreWithRowsIsBackedUpAndTheCopyOutlivesTheStore) {
    gSettings.history_backup = true;
    const double now = static_cast<double>(std::time(nullptr));
    {
        // The scope closes this handle before the frame opens the same file.
        TwHistory earlier;
        ASSERT_TRUE(earlier.Open(TwHistoryPath()));
        ASSERT_TRUE(earlier.Insert({Row("kept", now - 86400)}));
    }
    const std::string backup = TwHistoryPath().ToStdString() + ".bak";
    EXPECT_THAT(Events(Open({Computer("local", "", false)})),
                ::testing::ElementsAre("|history: backed up to " + backup));
    // Closing the first frame before removing the store, so the next start finds no store and
    // creates one.
    frame->Close(true);
    Settle();

    fs::remove(TwHistoryPath().ToStdString());
    MainFrame& next = Open({Computer("local", "", false)});
    // The new store is empty, so nothing is backed up and the earlier copy is not overwritten.
    EXPECT_TRUE(Events(next).empty());
    TwHistory copy;
    ASSERT_TRUE(copy.Open(backup));
    EXPECT_EQ(copy.Count(), 1);
}

// The status text lasts until the next rebuild; the Log keeps the line. The
// store's file is never touched.
TEST_F(HistoryUpkeepTest, StoreThatCannotOpenIsNamedInTheStatusBarAndOnTheLog) {
    const std::string path = TwHistoryPath().ToStdString();
    // Writes 20000 rows so the file spans many pages, removes the write-ahead log so the halved
    // main file is all that remains, then halves it.
    const auto truncated_store = [&] {
        {
            TwHistory store;
            ASSERT_TRUE(store.Open(TwHistoryPath()));
            std::vector<TwHistoryRow> rows;
            for (int i = 0; i < 20000; ++i) {
                rows.push_back(Row(wxString::Format("task %d", i), i));
            }
            ASSERT_TRUE(store.Insert(rows));
        }
        fs::remove(path + "-wal");
        fs::resize_file(path, fs::file_size(path) / 2);
    };
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a folder in its place", [&] { fs::create_directories(path + "/not-a-file"); }},
        {"garbage bytes", [&] { std::ofstream(path) << std::string(8192, '\x5a'); }},
        {"a truncated store", truncated_store},
    };
    const std::string line = "|history: cannot open " + path;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path);
        c.make();
        // Saved so the file can be shown unchanged afterwards; the folder case leaves it empty and
        // skips that check.
        const std::string bytes = fs::is_regular_file(path) ? ReadBytes(path) : "";

        MainFrame& main = Open({Computer("local", "", false)});
        EXPECT_EQ(main.GetStatusBar()->GetStatusText(1), "history: cannot open " + TwHistoryPath());
        // The retention is 7 here, though this test sets none.
        EXPECT_EQ(main.retention_days, 7);
        // Rebuilds replace the status text, while the Log line stays the only entry.
        for (int i = 0; i < 3; ++i) {
            main.Rebuild();
        }
        EXPECT_NE(main.GetStatusBar()->GetStatusText(1), "history: cannot open " + TwHistoryPath());
        EXPECT_THAT(Events(main), ::testing::ElementsAre(line));
        frame->Close(true);
        // Cleared so TearDown does not close the frame a second time.
        frame = nullptr;
        Settle();
        if (!bytes.empty()) {
            EXPECT_EQ(ReadBytes(path), bytes);
        }
    }
}

// A legacy store that cannot be copied is said on the status bar and the
// Log. One a later start may copy leaves the history off, so that no store
// of the program's own stands in that start's way; one that no start could
// copy lets the program start its own store, so it is said only once.
TEST_F(HistoryUpkeepTest, LegacyStoreThatCannotBeCopiedIsSaid) {
    const std::string store = TwHistoryPath().ToStdString();
    // The legacy store lies beside the program's own store.
    const std::string legacy = (fs::path(store).parent_path() / "quellmark-history.db").string();
    const auto legacy_store = [&] {
        TwHistory earlier;
        ASSERT_TRUE(earlier.Open(legacy));
        const double now = static_cast<double>(std::time(nullptr));
        std::vector<TwHistoryRow> rows;
        for (int i = 0; i < 3000; ++i) {
            // Times one second apart, ending now, so all 3000 fall within the retention and are
            // copied later.
            rows.push_back(Row(wxString::Format("task %d", i), now - i));  // within the retention
        }
        ASSERT_TRUE(earlier.Insert(rows));
    };
    const struct {
        const char* what;
        std::function<void()> make;
        bool no_room_at_first;
        const char* reason;
        long long rows_then;  // in the store of the start after
    } cases[] = {
        {"no room for now", legacy_store, true, "File too large", 3000},
        {"no database", [&] { std::ofstream(legacy) << std::string(8192, 'Z'); }, false,
         "file is not a database", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty directory, so no store from the previous case stands in
        // the way.
        fs::remove_all(fs::path(store).parent_path());
        fs::create_directories(fs::path(store).parent_path());
        c.make();
        const std::string line = "history: cannot copy " + legacy + ": " + c.reason;

        std::optional<TwFileSizeLimit> full;
        if (c.no_room_at_first) {
            // Caps file size only while the first frame opens, so the copy fails with "File too
            // large"; reset right after, so the next start may copy.
            full.emplace(65536);
        }
        MainFrame& main = Open({Computer("local", "", false)});
        full.reset();
        EXPECT_EQ(main.GetStatusBar()->GetStatusText(1), line);
        EXPECT_THAT(Events(main), ::testing::ElementsAre("|" + line));
        // When the copy may succeed later, no own store is created; an unreadable legacy file lets
        // the program start its own.
        EXPECT_EQ(fs::exists(store), !c.no_room_at_first);
        frame->Close(true);
        frame = nullptr;
        Settle();

        MainFrame& next = Open({Computer("local", "", false)});
        // The next start says nothing: in one case the copy now succeeds, in the other the own
        // store exists.
        EXPECT_TRUE(Events(next).empty());
        EXPECT_EQ(next.history.Count(), c.rows_then);
        frame->Close(true);
        frame = nullptr;
        Settle();
    }
}

TEST_F(HistoryUpkeepTest, HourlyTimerMovesDueRowsLogsAndAsksForANewQueryWithoutRebuilding) {
    MainFrame& main = Open({Computer("local", "", false)});
    // 3600000 ms is one hour.
    EXPECT_EQ(main.history_timer.GetId(), 6200);
    EXPECT_TRUE(main.history_timer.IsRunning());
    EXPECT_EQ(main.history_timer.GetInterval(), 3600000);

    const double now = static_cast<double>(std::time(nullptr));
    // 40 and 1 days old, so with a 30-day threshold only "old" becomes due.
    ASSERT_TRUE(main.history.Insert({Row("old", now - 40 * 86400), Row("new", now - 86400)}));
    main.history_query_key = "key";

    // Called directly rather than after an hour; long_term_after is still unset here.
    main.history_timer.Notify();  // the move is off
    EXPECT_TRUE(Events(main).empty());
    EXPECT_EQ(main.history_query_key, "key");

    gSettings.long_term_after = 30;
    main.history_timer.Notify();
    EXPECT_THAT(Events(main), ::testing::ElementsAre("|history: moved 1 row(s) to long term"));
    // Clearing the key is how the move asks for a new query.
    EXPECT_EQ(main.history_query_key, "");
    // Query sees only the recent table; Count includes the long-term one.
    EXPECT_EQ(main.history.Query({}, 10, false).size(), 1u);
    EXPECT_EQ(main.history.Count(), 2);  // moved, never pruned

    main.history_query_key = "key";
    // "old" has already moved, so nothing is logged and the key stays.
    main.history_timer.Notify();  // nothing due any more
    EXPECT_EQ(Events(main).size(), 1u);
    EXPECT_EQ(main.history_query_key, "key");

    // The rebuild timer's handler never ran.
    EXPECT_FALSE(main.rebuild_pending);
    // The status still shows the text from start-up, so no rebuild ran.
    EXPECT_EQ(main.GetStatusBar()->GetStatusText(0), "Connecting...");
}

}  // namespace
