// A program killed while it stores rows loses none that it was told were
// stored, and leaves a sound database.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/history/history_fixture.h"

namespace {

constexpr int kRowsPerBatch = 200;

// Stores batch after batch until it is killed, writing each batch number to
// `acknowledged` once Insert reported it stored.
[[noreturn]] void StoreUntilKilled(const std::string& path, int acknowledged) {
    TwHistory store;
    if (!store.Open(wxString(path))) {
        ::_exit(1);
    }
    for (int batch = 0;; ++batch) {
        std::vector<TwHistoryRow> rows;
        for (int i = 0; i < kRowsPerBatch; ++i) {
            rows.push_back(MakeRow("c", wxString::Format("b%d-%d", batch, i), batch));
        }
        if (store.Insert(rows) && ::write(acknowledged, &batch, sizeof batch) != sizeof batch) {
            ::_exit(1);
        }
    }
}

TEST(HistoryDurability, EveryBatchReportedStoredSurvivesAKill) {
    TwTempHome home;
    const std::string path = (home.Path() / "history.db").string();
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe_ends[0]);
        StoreUntilKilled(path, pipe_ends[1]);
    }
    ::close(pipe_ends[1]);

    std::vector<int> stored;
    int batch = 0;
    while (stored.size() < 30 && ::read(pipe_ends[0], &batch, sizeof batch) == sizeof batch) {
        stored.push_back(batch);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Batches acknowledged before the kill are still in the pipe.
    while (::read(pipe_ends[0], &batch, sizeof batch) == sizeof batch) {
        stored.push_back(batch);
    }
    ::close(pipe_ends[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_GE(stored.size(), 30u);

    RawConnection raw(path);
    EXPECT_THAT(raw.Texts("PRAGMA integrity_check"), ::testing::ElementsAre("ok"));
    for (const int acknowledged : stored) {
        EXPECT_EQ(raw.Number("SELECT COUNT(*) FROM history WHERE completed_at=" +
                             std::to_string(acknowledged)),
                  kRowsPerBatch)
            << "batch " << acknowledged;
    }
    // A store opens it as usual.
    TwHistory store;
    EXPECT_TRUE(store.Open(wxString(path)));
    EXPECT_GE(store.Count(), static_cast<long long>(stored.size()) * kRowsPerBatch);
}

}  // namespace
