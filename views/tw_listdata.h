// What a list view shows, without a window: the table of cell texts its
// subclass hands over, the sort chosen by header clicks and the display
// order that follows from both. The widget asks it for texts and colours
// by display position and keeps its selection through row identities.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <wx/colour.h>
#include <wx/string.h>

// One table as a subclass hands it over. Row r's entries of `colours`,
// `numbers` and `keys` belong to row r of `cells`; each may be shorter.
struct TwListTable {
    // Cell texts per row; a missing cell reads as empty.
    std::vector<std::vector<wxString>> cells;
    // Background per row; an invalid colour or none means the default.
    std::vector<wxColour> colours;
    // Sort values per row, one per numeric column in the order the view
    // names its numeric columns. A row without them sorts by its cell text
    // read as a number (TwNumericKey), which knows no units.
    std::vector<std::vector<double>> numbers;
    // What identifies each row across tables, so a selection follows its
    // rows. Give every row a key or none: without keys a row is known by
    // its index.
    std::vector<wxString> keys;

    bool operator==(const TwListTable& other) const;
};

// The number a cell text stands for when its view gives none: "," "%" and
// "/s" dropped, cut at the first blank, then the longest leading decimal
// number ("12abc" reads 12). 0 when no number can be read or it is out of
// range; "nan" reads as a value that is not a number.
double TwNumericKey(const wxString& text);

// The display order of `table` sorted on `column`: entry k is the row shown
// at position k. Numeric columns compare by number (values that are not
// numbers below all others), the others by text without regard to case;
// equal rows keep the lower row index first in both directions. The keys
// are computed once per call.
std::vector<std::size_t> TwListOrder(const TwListTable& table, int column, bool ascending,
                                     const std::vector<int>& numericColumns);

// Stripe background of odd display positions.
inline const wxColour kStripeColour{242, 242, 242};

// The hint row goes into the widest column, the first of equals; 0 without
// columns.
int TwHintColumn(const std::vector<int>& widths);

// A table of one row that shows `text` in `hintColumn` of `columns` cells.
TwListTable TwHintTable(int columns, int hintColumn, const wxString& text);

class TwListData {
  public:
    // Columns whose cells sort as numbers; index j of a row's `numbers`
    // belongs to numericColumns[j].
    void SetNumericColumns(std::vector<int> columns) { numericCols = std::move(columns); }
    const std::vector<int>& NumericColumns() const { return numericCols; }

    // True when `table` equals the table held.
    bool Holds(const TwListTable& table) const { return table == shown; }
    // Takes the table over and sorts it.
    void Install(TwListTable&& table);

    // A header click: the sort column again reverses the direction, another
    // column sorts ascending. A negative column is ignored.
    void SortBy(int column);
    // Recomputes the display order from the sort column and direction.
    void ApplySort();
    int SortColumn() const { return sortCol; }
    bool Ascending() const { return sortAsc; }

    std::size_t RowCount() const { return shown.cells.size(); }
    const TwListTable& Table() const { return shown; }
    // Empty while unsorted: position k shows row k.
    const std::vector<std::size_t>& Order() const { return order; }

    // The row shown at a display position, none outside the table.
    std::optional<std::size_t> RowAt(long position) const;
    wxString Text(long position, long column) const;
    // The row's own colour when valid, else the stripe on odd positions
    // while stripes are on, else an invalid colour (the control's default).
    wxColour Background(long position, bool stripes) const;

    // What the row at a position is known by across tables: its key, or its
    // index in a table without keys. None outside the table.
    std::optional<wxString> IdentityAt(long position) const;
    // The display positions of the rows known by `identities`, ascending.
    std::vector<long> PositionsOf(const std::vector<wxString>& identities) const;

  private:
    bool Keyed() const { return !shown.keys.empty() && shown.keys.size() == shown.cells.size(); }

    TwListTable shown;
    std::vector<std::size_t> order;
    std::vector<int> numericCols;
    int sortCol = -1;  // -1 = unsorted
    bool sortAsc = true;
};
