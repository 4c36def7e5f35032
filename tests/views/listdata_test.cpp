/*
 * Tests the list data model behind the views. TwNumericKey reads the leading number of a cell, and
 * TwListOrder gives a stable row order by text or by number. TwListData holds an installed table,
 * keeps the sort column and direction across SortBy calls and installs, and maps shown positions
 * to rows, texts, backgrounds and row identities. The helpers build one-column tables and read
 * back the order a TwListData shows.
 */
#include "views/tw_listdata.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/support/wx_gui_environment.h"

namespace {

using Rows = std::vector<std::size_t>;

// A one-column table with one cell per text and no colours, numbers or keys.
TwListTable Column(const std::vector<wxString>& texts) {
    TwListTable table;
    for (const wxString& text : texts) {
        table.cells.push_back({text});
    }
    return table;
}

// The row index at each shown position, in display order.
Rows Shown(const TwListData& data) {
    Rows rows;
    for (long position = 0; position < static_cast<long>(data.RowCount()); ++position) {
        rows.push_back(*data.RowAt(position));
    }
    return rows;
}

// The key is the number a text starts with, read up to the first blank with commas dropped. So
// "01d,02:03:04" stops at the d and gives 1, and "02:03:04" stops at the colon and gives 2. A
// value too large for a double counts as 0, while "nan" reads as not-a-number.
TEST(ListNumericKey, ReadsTheNumberACellStartsWith) {
    const struct {
        const char* text;
        double key;
    } cases[] = {
        {"1,234.56 MB", 1234.56},
        {"75.3%", 75.3},
        {"12.50 KB/s", 12.5},
        {"-", 0},
        {"", 0},
        {"01d,02:03:04", 1},
        {"02:03:04", 2},
        {"12abc", 12},
        {"-4.5e2", -450},
        {"+7", 7},
        {" 5", 0},     // the part before the first blank is empty
        {"1e999", 0},  // out of range
        {"abc", 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(TwNumericKey(c.text), c.key) << c.text;
    }
    EXPECT_TRUE(std::isnan(TwNumericKey("nan")));
}

// Before any SortBy, the order is empty and each position shows the row of the same index.
TEST(ListOrder, UnsortedIsTheIdentity) {
    TwListData data;
    data.Install(Column({"b", "a", "c"}));
    EXPECT_TRUE(data.Order().empty());
    EXPECT_EQ(Shown(data), (Rows{0, 1, 2}));
}

// Sorting the same column again flips the direction, a new column starts ascending, and a negative
// column leaves the sort as it was. Column 1 is numeric, so its texts "1", "3" and "2" order the
// rows 0, 2, 1.
TEST(ListOrder, HeaderClicksSortUpThenDownThenAnotherColumnUp) {
    TwListData data;
    TwListTable table;
    table.cells = {{"b", "1"}, {"c", "3"}, {"a", "2"}};
    data.SetNumericColumns({1});
    data.Install(std::move(table));

    data.SortBy(0);
    EXPECT_TRUE(data.Ascending());
    EXPECT_EQ(Shown(data), (Rows{2, 0, 1}));
    data.SortBy(0);
    EXPECT_FALSE(data.Ascending());
    EXPECT_EQ(Shown(data), (Rows{1, 0, 2}));
    data.SortBy(1);
    EXPECT_EQ(data.SortColumn(), 1);
    EXPECT_TRUE(data.Ascending());
    EXPECT_EQ(Shown(data), (Rows{0, 2, 1}));
    data.SortBy(-1);  // a click beside the columns
    EXPECT_EQ(data.SortColumn(), 1);
}

// Ties keep table order in both directions, so descending does not reverse equal rows. "x" and "X"
// are equal as text, and all three read 0 as numbers.
TEST(ListOrder, EqualKeysKeepRowOrderInBothDirections) {
    const TwListTable table = Column({"x", "X", "x"});
    EXPECT_EQ(TwListOrder(table, 0, true, {}), (Rows{0, 1, 2}));
    EXPECT_EQ(TwListOrder(table, 0, false, {}), (Rows{0, 1, 2}));
    EXPECT_EQ(TwListOrder(table, 0, true, {0}), (Rows{0, 1, 2}));
    EXPECT_EQ(TwListOrder(table, 0, false, {0}), (Rows{0, 1, 2}));
}

TEST(ListOrder, TextComparesWithoutCase) {
    EXPECT_EQ(TwListOrder(Column({"b", "A", "a"}), 0, true, {}), (Rows{1, 2, 0}));
    // Distinct keys reverse when descending: "b" comes first, then the equal "A" and "a" in table
    // order.
    EXPECT_EQ(TwListOrder(Column({"b", "A", "a"}), 0, false, {}), (Rows{0, 1, 2}));
}

TEST(ListOrder, CellTextsWithoutGivenNumbersSortByTheirLeadingNumber) {
    // Units are not read: 2 KB, 10 KB and 1,000 B sort as 2, 10, 1000.
    EXPECT_EQ(TwListOrder(Column({"1,000 B", "10 KB", "2 KB"}), 0, true, {0}), (Rows{2, 1, 0}));
}

// table.numbers holds, for each row, one value per numeric column. A given value sorts in place of
// the text, so "23:59:59" (86399) comes before "01d,00:00:00" (86400).
TEST(ListOrder, GivenNumbersSortByTheValueShown) {
    // What a view hands over for sizes, durations and dates: the value.
    TwListTable table;
    table.cells = {{"x", "1.50 GB"},
                   {"y", "999 B"},
                   {"z", "2.00 KB"},
                   {"w", "01d,00:00:00"},
                   {"v", "23:59:59"}};
    table.numbers = {{1.5e9}, {999}, {2000}, {86400}, {86399}};
    EXPECT_EQ(TwListOrder(table, 1, true, {1}), (Rows{1, 2, 4, 3, 0}));
    EXPECT_EQ(TwListOrder(table, 1, false, {1}), (Rows{0, 3, 4, 2, 1}));
}

// Number rows pair with table rows by index, and their values pair with the numeric columns by
// position, so column 1 takes the second value. Row 0 has 3 and row 1 has 1, while row 2 has none
// and falls back to reading "20".
TEST(ListOrder, NumbersAlignWithTheNumericColumnsAndFallBackPerRow) {
    TwListTable table;
    table.cells = {{"5", "30"}, {"9", "10"}, {"1", "20"}};
    table.numbers = {{0, 3}, {0, 1}};  // row 2 has none: its text "20" counts
    EXPECT_EQ(TwListOrder(table, 1, true, {0, 1}), (Rows{1, 0, 2}));
}

// Every third row holds NaN, which compares false with everything. The test expects the sort to
// end with every row present, a NaN at the first position when ascending and the last when
// descending, and each adjacent pair of real numbers in order.
TEST(ListOrder, NotANumberHasAPlaceAndTheSortEnds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TwListTable table;
    for (int i = 0; i < 64; ++i) {
        table.cells.push_back({"v"});
        table.numbers.push_back({i % 3 == 0 ? nan : static_cast<double>(i % 5)});
    }
    for (const bool ascending : {true, false}) {
        const Rows order = TwListOrder(table, 0, ascending, {0});
        ASSERT_EQ(order.size(), table.cells.size());
        // Values that are not numbers form one block at the low end.
        const std::size_t edge = ascending ? 0 : order.size() - 1;
        EXPECT_TRUE(std::isnan(table.numbers[order[edge]][0]));
        for (std::size_t k = 1; k < order.size(); ++k) {
            const double a = table.numbers[order[k - 1]][0];
            const double b = table.numbers[order[k]][0];
            if (!std::isnan(a) && !std::isnan(b)) {
                EXPECT_TRUE(ascending ? a <= b : a >= b);
            }
        }
    }
}

// Row 1 lacks column 1, so that cell reads empty and sorts as 0, ahead of 1 and 3. Text takes a
// shown position, and a negative or past-the-end position or column reads as an empty string.
// RowAt past the end gives no value.
TEST(ListData, ShortRowsAndPositionsOutOfRangeReadEmpty) {
    TwListData data;
    TwListTable table;
    table.cells = {{"a", "3"}, {"b"}, {"c", "1"}};
    data.SetNumericColumns({1});
    data.Install(std::move(table));
    data.SortBy(1);
    EXPECT_EQ(Shown(data), (Rows{1, 2, 0}));  // the missing cell sorts as 0
    EXPECT_EQ(data.Text(0, 1), "");
    EXPECT_EQ(data.Text(0, 0), "b");
    EXPECT_EQ(data.Text(-1, 0), "");
    EXPECT_EQ(data.Text(3, 0), "");
    EXPECT_EQ(data.Text(0, -1), "");
    EXPECT_FALSE(data.RowAt(3).has_value());
}

// Backgrounds are looked up by shown position. A row's own valid colour wins. A row without a
// valid colour gets the stripe at an odd position while striping is on, and otherwise no colour. A
// position past the end also gives no colour.
TEST(ListData, RowColourWinsOverStripesWhichFollowPositions) {
    TwListData data;
    TwListTable table = Column({"c", "b", "a", "d"});
    const wxColour red(255, 0, 0);
    table.colours = {wxColour(), red};  // rows 2 and 3 have no entry
    data.Install(std::move(table));
    data.SortBy(0);  // positions show rows 2, 1, 0, 3

    EXPECT_FALSE(data.Background(0, true).IsOk());
    EXPECT_EQ(data.Background(1, true), red);
    EXPECT_FALSE(data.Background(2, true).IsOk());  // row 0's invalid colour
    EXPECT_EQ(data.Background(3, true), kStripeColour);
    EXPECT_FALSE(data.Background(3, false).IsOk());
    EXPECT_EQ(data.Background(1, false), red);
    EXPECT_FALSE(data.Background(9, false).IsOk());
}

// Holds compares cells, colours, numbers and keys. A NaN number still matches the same NaN, while
// one extra empty cell, one changed colour or added keys each make the tables differ.
TEST(ListData, EqualTablesAreRecognised) {
    TwListTable table = Column({"a", "b"});
    table.colours = {wxColour(1, 2, 3)};
    table.numbers = {{std::numeric_limits<double>::quiet_NaN()}};
    TwListData data;
    data.Install(TwListTable(table));
    EXPECT_TRUE(data.Holds(table));

    TwListTable other = table;
    other.cells[1].push_back("");  // one cell more, though empty
    EXPECT_FALSE(data.Holds(other));
    other = table;
    other.colours[0] = wxColour(1, 2, 4);
    EXPECT_FALSE(data.Holds(other));
    other = table;
    other.keys = {"a", "b"};
    EXPECT_FALSE(data.Holds(other));
}

// The hint goes in the first column of the greatest width, so of the two 120s column 3 wins, and
// an empty width list gives 0. TwHintTable builds one row with the given column count and places
// the text in the given column. With zero columns, the row is the text alone.
TEST(ListHint, GoesIntoTheFirstWidestColumn) {
    EXPECT_EQ(TwHintColumn({50, 80, 60, 120, 120}), 3);
    EXPECT_EQ(TwHintColumn({0, 0}), 0);
    EXPECT_EQ(TwHintColumn({}), 0);

    const TwListTable hint = TwHintTable(5, 3, "Select one");
    ASSERT_EQ(hint.cells.size(), 1u);
    EXPECT_EQ(hint.cells[0], (std::vector<wxString>{"", "", "", "Select one", ""}));
    EXPECT_EQ(TwHintTable(0, 0, "t").cells[0], std::vector<wxString>{"t"});
}

// With keys, a row's identity is its key, and the sort carries over to the next table. PositionsOf
// returns, in ascending order, the positions where given keys now stand, and leaves out keys that
// are gone, here kb.
TEST(ListIdentity, KeyedRowsAreFoundWhereverTheyMove) {
    TwListData data;
    TwListTable table = Column({"b", "a", "c"});
    table.keys = {"kb", "ka", "kc"};
    data.Install(std::move(table));
    data.SortBy(0);  // a, b, c
    EXPECT_EQ(*data.IdentityAt(0), "ka");
    EXPECT_FALSE(data.IdentityAt(3).has_value());

    TwListTable next = Column({"c", "x", "a"});
    next.keys = {"kc", "kx", "ka"};
    data.Install(std::move(next));  // a, c, x
    EXPECT_EQ(data.PositionsOf({"kc", "ka", "kb"}), (std::vector<long>{0, 1}));
}

// Without keys, a row's identity is its table index as text. After sorting, position 0 shows row 1
// and reports "1", and unknown or non-numeric identities are left out.
TEST(ListIdentity, RowsWithoutKeysAreKnownByIndex) {
    TwListData data;
    data.Install(Column({"b", "a", "c"}));
    EXPECT_EQ(*data.IdentityAt(0), "0");
    data.SortBy(0);  // rows 1, 0, 2
    EXPECT_EQ(*data.IdentityAt(0), "1");
    EXPECT_EQ(data.PositionsOf({"0", "2", "7", "x"}), (std::vector<long>{1, 2}));
}

}  // namespace
