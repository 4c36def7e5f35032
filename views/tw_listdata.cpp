/*
 * Keeps what a list view shows without a window. TwListData holds the installed table, the sort
 * column and direction, and an order vector that maps display positions to table rows. Install and
 * SortBy both rebuild that order through TwListOrder, which computes one key per row and sorts row
 * indices by them. Text, Background and IdentityAt all go through RowAt, where an empty order
 * means position k is row k. PositionsOf maps identities back to positions, so the widget can
 * restore its selection after a new table or sort.
 */
#include "views/tw_listdata.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

// A shared empty text returned by reference for cells a short row lacks, so CellOf never indexes
// past a row or builds a temporary.
const wxString kNoText;

const wxString& CellOf(const TwListTable& table, std::size_t row, int column) {
    const std::vector<wxString>& cells = table.cells[row];
    return column >= 0 && static_cast<std::size_t>(column) < cells.size() ? cells[column] : kNoText;
}

// Equal when both are not numbers, so a table holding one still counts as
// unchanged.
bool SameNumber(double a, double b) {
    // NaN never equals itself, so with plain == a table holding one would never match its own
    // rebuild and would always count as changed.
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool SameNumbers(const std::vector<std::vector<double>>& a,
                 const std::vector<std::vector<double>>& b) {
    // The four-iterator std::equal also compares lengths, so tables that differ in row count or
    // row width compare unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const std::vector<double>& x, const std::vector<double>& y) {
                          return std::equal(x.begin(), x.end(), y.begin(), y.end(), SameNumber);
                      });
}

// Values that are not numbers order below every number, so the order stays
// total whatever a cell holds.
int CompareNumbers(double a, double b) {
    const bool aNan = std::isnan(a);
    const bool bNan = std::isnan(b);
    if (aNan || bNan) {
        // Example: a NaN and b 3 give 0 - 1 = -1, so a sorts first. Two NaNs give 0.
        return static_cast<int>(bNan) - static_cast<int>(aNan);
    }
    // Yields -1, 0 or 1 without the overflow or rounding that subtracting doubles could bring.
    return (a > b) - (a < b);
}

// Sorts the row indices by `compare` (<0, 0, >0 for a before, equal to,
// after b), ties by row index whatever the direction.
template <class Compare>
std::vector<std::size_t> SortedRows(std::size_t count, bool ascending, Compare compare) {
    std::vector<std::size_t> rows(count);
    std::iota(rows.begin(), rows.end(), 0);
    // The row-index tie-break makes this a strict total order, so the unstable std::sort still
    // gives one fixed order. Equal rows keep the lower index first even when descending.
    std::sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
        const int order = compare(a, b);
        if (order != 0) {
            return ascending ? order < 0 : order > 0;
        }
        return a < b;
    });
    return rows;
}

std::vector<double> NumericKeys(const TwListTable& table, int column, std::size_t slot) {
    std::vector<double> keys(table.cells.size());
    for (std::size_t row = 0; row < keys.size(); ++row) {
        // The given number is used only when the row has an entry at this slot. Example: with
        // numeric columns {5, 7}, column 7 reads slot 1.
        const bool given = row < table.numbers.size() && slot < table.numbers[row].size();
        keys[row] = given ? table.numbers[row][slot] : TwNumericKey(CellOf(table, row, column));
    }
    return keys;
}

std::vector<wxString> FoldedTexts(const TwListTable& table, int column) {
    std::vector<wxString> texts(table.cells.size());
    for (std::size_t row = 0; row < texts.size(); ++row) {
        // Lower-cased once per row rather than at every comparison, so comparing these texts
        // ignores case.
        texts[row] = CellOf(table, row, column).Lower();
    }
    return texts;
}

struct StringHash {
    std::size_t operator()(const wxString& text) const {
        // Hashes the string's characters where they lie, to match keys in PositionsOf.
        return std::hash<std::wstring_view>()(std::wstring_view(text.wx_str(), text.length()));
    }
};

}  // namespace

bool TwListTable::operator==(const TwListTable& other) const {
    return cells == other.cells && colours == other.colours && keys == other.keys &&
           SameNumbers(numbers, other.numbers);
}

double TwNumericKey(const wxString& text) {
    wxString plain = text;
    // Example: "1,234.5 MB" becomes "1234.5 MB", is cut to "1234.5" and reads 1234.5; "75%" reads
    // 75.
    plain.Replace(",", "");
    plain.Replace("%", "");
    plain.Replace("/s", "");
    const std::string digits = plain.BeforeFirst(' ').ToStdString(wxConvUTF8);

    const char* begin = digits.data();
    const char* end = begin + digits.size();
    // A leading "+" is skipped only when something other than "-" follows. So "+7" reads 7, while
    // "+" alone and "+-3" fail and read 0.
    if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-') {
        ++begin;  // from_chars takes no plus sign
    }
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // A partial parse counts, with the rest ignored. No digits or an out-of-range value give 0.
    return error == std::errc() ? value : 0.0;
}

std::vector<std::size_t> TwListOrder(const TwListTable& table, int column, bool ascending,
                                     const std::vector<int>& numericColumns) {
    // A negative column means unsorted, and the empty order makes readers show rows in table
    // order.
    if (column < 0) {
        return {};
    }
    const auto numeric = std::find(numericColumns.begin(), numericColumns.end(), column);
    if (numeric != numericColumns.end()) {
        const std::vector<double> keys =
            NumericKeys(table, column, static_cast<std::size_t>(numeric - numericColumns.begin()));
        return SortedRows(keys.size(), ascending, [&keys](std::size_t a, std::size_t b) {
            return CompareNumbers(keys[a], keys[b]);
        });
    }
    const std::vector<wxString> texts = FoldedTexts(table, column);
    return SortedRows(texts.size(), ascending, [&texts](std::size_t a, std::size_t b) {
        return texts[a].compare(texts[b]);
    });
}

int TwHintColumn(const std::vector<int>& widths) {
    const auto widest = std::max_element(widths.begin(), widths.end());
    // max_element returns the first of equal widths, so ties go to the leftmost column.
    return widest == widths.end() ? 0 : static_cast<int>(widest - widths.begin());
}

TwListTable TwHintTable(int columns, int hintColumn, const wxString& text) {
    // At least one cell, so the hint row exists even in a view without columns.
    std::vector<wxString> row(static_cast<std::size_t>(std::max(columns, 1)));
    if (hintColumn >= 0 && static_cast<std::size_t>(hintColumn) < row.size()) {
        row[hintColumn] = text;
    }
    TwListTable table;
    table.cells.push_back(std::move(row));
    return table;
}

void TwListData::Install(TwListTable&& table) {
    shown = std::move(table);
    ApplySort();
}

void TwListData::SortBy(int column) {
    if (column < 0) {
        return;
    }
    if (column == sortCol) {
        sortAsc = !sortAsc;
    } else {
        sortCol = column;
        sortAsc = true;
    }
    ApplySort();
}

void TwListData::ApplySort() {
    order = TwListOrder(shown, sortCol, sortAsc, numericCols);
}

std::optional<std::size_t> TwListData::RowAt(long position) const {
    if (position < 0) {
        return std::nullopt;
    }
    std::size_t row = static_cast<std::size_t>(position);
    // The order, when present, covers every row. A position past it is outside the table.
    if (!order.empty()) {
        if (row >= order.size()) {
            return std::nullopt;
        }
        row = order[row];
    }
    if (row >= shown.cells.size()) {
        return std::nullopt;
    }
    return row;
}

wxString TwListData::Text(long position, long column) const {
    const std::optional<std::size_t> row = RowAt(position);
    if (!row || column < 0 || column > INT_MAX) {
        return wxString();
    }
    return CellOf(shown, *row, static_cast<int>(column));
}

wxColour TwListData::Background(long position, bool stripes) const {
    const std::optional<std::size_t> row = RowAt(position);
    if (row && *row < shown.colours.size() && shown.colours[*row].IsOk()) {
        return shown.colours[*row];
    }
    // The stripes follow display position, not row index, so they keep alternating after a sort.
    if (stripes && position % 2 == 1) {
        return kStripeColour;
    }
    return wxColour();
}

std::optional<wxString> TwListData::IdentityAt(long position) const {
    const std::optional<std::size_t> row = RowAt(position);
    if (!row) {
        return std::nullopt;
    }
    // Without keys, a row's identity is its index as decimal text, which PositionsOf reads back
    // with ToULong.
    return Keyed() ? shown.keys[*row] : wxString::Format("%zu", *row);
}

std::vector<long> TwListData::PositionsOf(const std::vector<wxString>& identities) const {
    const std::size_t count = shown.cells.size();
    // wanted is indexed by table row. The loop below walks display positions, so the result comes
    // out ascending and duplicate identities collapse into one position.
    std::vector<bool> wanted(count, false);
    if (Keyed()) {
        const std::unordered_set<wxString, StringHash> keys(identities.begin(), identities.end());
        for (std::size_t row = 0; row < count; ++row) {
            wanted[row] = keys.contains(shown.keys[row]);
        }
    } else {
        for (const wxString& identity : identities) {
            unsigned long row = 0;
            // Identities that do not parse, or that point past the table, are ignored.
            if (identity.ToULong(&row) && row < count) {
                wanted[row] = true;
            }
        }
    }
    std::vector<long> positions;
    for (std::size_t position = 0; position < count; ++position) {
        if (wanted[order.empty() ? position : order[position]]) {
            positions.push_back(static_cast<long>(position));
        }
    }
    return positions;
}
