// Two instances started at once on one home, each copying the legacy
// history store at its first start: one store stands afterwards and holds
// every row, the legacy ones and those each instance stored since.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/tw_config.h"
#include "tests/history/history_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLegacyRows = 30000;
constexpr int kInstances = 2;
constexpr int kRounds = 10;

// A legacy store whose rows all lie in its write-ahead log: a reader held a
// snapshot from before them, so no checkpoint could move them, and then
// its program was killed.
void MakeLegacyStore(const std::string& path) {
    const pid_t writer = ::fork();
    if (writer == 0) {
        TwHistory store;
        RawConnection reader(path);
        store.Open(wxString(path));
        reader.Exec("BEGIN");
        reader.Number("SELECT count(*) FROM history");
        std::vector<TwHistoryRow> rows;
        for (int i = 0; i < kLegacyRows; ++i) {
            rows.push_back(MakeRow("old", wxString::Format("task %d", i), i));
        }
        ::_exit(store.Insert(rows) ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(fs::file_size(path + "-wal"), 1000000u);
}

// One instance's start as the main window makes it, once `go` is closed:
// the copies, then its own store, into which it puts a task polled since.
[[noreturn]] void FirstStart(int go, int instance) {
    char byte = 0;
    while (::read(go, &byte, 1) > 0) {
    }
    if (!TwMigrateLegacyConfig().failure.empty()) {
        ::_exit(2);
    }
    TwHistory store;
    if (!store.Open(TwHistoryPath())) {
        ::_exit(3);
    }
    ::_exit(store.Insert({MakeRow("new", wxString::Format("polled by %d", instance), 1)}) ? 0 : 4);
}

TEST(FirstStart, TwoInstancesAtOnceKeepEveryRowInOneStore) {
    TwTempHome home;
    const std::string store = TwHistoryPath().ToStdString();
    const std::string legacy = (home.Path() / ".config" / "quellmark-history.db").string();
    MakeLegacyStore(legacy);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            fs::remove(store + suffix);
        }
        fs::remove(legacy + "-shm");  // each round's instances recover the log anew
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        pid_t instances[kInstances];
        for (int i = 0; i < kInstances; ++i) {
            instances[i] = ::fork();
            if (instances[i] == 0) {
                ::close(go[1]);
                FirstStart(go[0], i);
            }
        }
        ::close(go[0]);
        ::close(go[1]);  // both start

        for (const pid_t instance : instances) {
            int status = -1;
            ASSERT_EQ(::waitpid(instance, &status, 0), instance);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        TwHistory copied;
        ASSERT_TRUE(copied.Open(TwHistoryPath()));
        EXPECT_EQ(copied.Count(), kLegacyRows + kInstances);
    }
}

}  // namespace
