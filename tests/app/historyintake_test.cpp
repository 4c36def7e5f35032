// Finished tasks reach the store when they arrive, and rows the store
// refuses wait for the computer's next snapshot.
#include <gtest/gtest.h>

#include "app/tw_historyintake.h"

namespace {

std::vector<TwHistoryRow> Rows(const wxString& computer, std::initializer_list<const char*> names) {
    std::vector<TwHistoryRow> rows;
    for (const char* name : names) {
        TwHistoryRow row;
        row.computer = computer;
        row.name = name;
        rows.push_back(row);
    }
    return rows;
}

// A store that can be switched off and records what it committed.
struct FakeStore {
    bool open = true;
    int calls = 0;
    std::vector<wxString> stored;

    TwHistoryIntake::Store Fn() {
        return [this](const std::vector<TwHistoryRow>& rows) {
            ++calls;
            if (!open) {
                return false;
            }
            for (const TwHistoryRow& row : rows) {
                stored.push_back(row.computer + "/" + row.name);
            }
            return true;
        };
    }
};

TEST(HistoryIntake, RefusedRowsGoAgainWithTheNextSnapshot) {
    FakeStore store;
    TwHistoryIntake intake;
    store.open = false;
    auto first = Rows("a", {"t1", "t2"});
    intake.Take("a", first, store.Fn());
    EXPECT_TRUE(first.empty());  // taken over, not left in the snapshot
    EXPECT_EQ(intake.Pending("a"), 2u);

    auto other = Rows("b", {"u1"});
    intake.Take("b", other, store.Fn());
    EXPECT_EQ(intake.Pending("b"), 1u);

    store.open = true;
    auto second = Rows("a", {"t3"});
    intake.Take("a", second, store.Fn());
    EXPECT_EQ(intake.Pending("a"), 0u);
    const std::vector<wxString> expected{"a/t1", "a/t2", "a/t3"};
    EXPECT_EQ(store.stored, expected);

    // b's rows wait for b's next snapshot, even one without rows of its own.
    std::vector<TwHistoryRow> none;
    intake.Take("b", none, store.Fn());
    EXPECT_EQ(intake.Pending("b"), 0u);
    EXPECT_EQ(store.stored.back(), "b/u1");
}

TEST(HistoryIntake, NothingToStoreAsksNothing) {
    FakeStore store;
    TwHistoryIntake intake;
    std::vector<TwHistoryRow> none;
    intake.Take("a", none, store.Fn());
    EXPECT_EQ(store.calls, 0);
}

TEST(HistoryIntake, WaitingRowsAreBounded) {
    FakeStore store;
    store.open = false;
    TwHistoryIntake intake;
    std::vector<TwHistoryRow> many(TwHistoryIntake::kPendingLimit, TwHistoryRow{});
    intake.Take("a", many, store.Fn());
    auto newest = Rows("a", {"newest"});
    intake.Take("a", newest, store.Fn());
    EXPECT_EQ(intake.Pending("a"), TwHistoryIntake::kPendingLimit);

    store.open = true;
    std::vector<TwHistoryRow> none;
    intake.Take("a", none, store.Fn());
    EXPECT_EQ(store.stored.back(), "a/newest");  // the oldest went, not the newest
}

}  // namespace
