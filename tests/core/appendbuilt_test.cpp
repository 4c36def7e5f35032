/*
 * Checks that TwAppendBuilt puts the row a builder returns into the vector without copying it;
 * CountedRow counts every copy construction in a static shared by all rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tw_appendbuilt.h"

namespace {

struct CountedRow {
    static inline int copies = 0;
    std::string text;
    CountedRow() = default;
    explicit CountedRow(std::string t) : text(std::move(t)) {}
    CountedRow(const CountedRow& other) : text(other.text) { ++copies; }
};

CountedRow Build(int i) {
    CountedRow row("row " + std::to_string(i));
    return row;
}

TEST(AppendBuilt, BuildsEachRowInTheVectorWithoutACopy) {
    std::vector<CountedRow> rows;
    // Without room reserved, growing the vector could copy rows, because the user-declared copy
    // constructor leaves CountedRow with no move constructor, and the count would no longer
    // isolate TwAppendBuilt.
    rows.reserve(3);
    CountedRow::copies = 0;
    for (int i = 0; i < 3; ++i)
        TwAppendBuilt(rows, [&] { return Build(i); });
    EXPECT_EQ(CountedRow::copies, 0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].text, "row 2");
}

}  // namespace
