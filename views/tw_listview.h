// The common base of the program's list pages: a virtual report list that
// shows a table of ready-made cell texts from its subclass, sorts it by
// header clicks, colours rows, draws stripes and grid lines, hides columns
// by the user's choice and can show a single hint row instead.
//
// A subclass constructor appends its columns (AppendColumn), names its
// numeric columns (SetNumericColumns), then calls EnableSorting() and
// EnableColumnMenu(key). Its SetRows turns records into a TwListTable and
// hands it to SetTable; it never draws. GUI thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <wx/listctrl.h>

#include "views/tw_listdata.h"

class TwListView : public wxListCtrl {
  public:
    explicit TwListView(wxWindow* parent);
    ~TwListView() override;

    // Replaces the table by one row holding `text` in the widest column;
    // the next SetTable brings a table back in the chosen order.
    void ShowHint(const wxString& text);

    // Sorts as a click on the header of `column` does.
    void SortBy(int column);

    // The row (index into the subclass's table) at a display position, and
    // the rows of the selected items from the top.
    std::optional<std::size_t> RowAt(long item) const { return data.RowAt(item); }
    std::vector<std::size_t> SelectedRows() const;
    const TwListData& Data() const { return data; }

    // Column choices: the key under "/Columns" (empty until
    // EnableColumnMenu), one shown flag per column, the column titles.
    const wxString& ViewKey() const { return viewKey; }
    const std::vector<bool>& Shown() const { return shown; }
    std::vector<wxString> ColumnTitles() const;
    // Applies flags from the settings dialog and stores them; flags of the
    // wrong number change nothing.
    void SetColumnsShown(const std::vector<bool>& flags);
    // A choice in the header menu: shows or hides one column and stores it.
    void OnColumnMenuChoice(int id);

    // Sets the horizontal and vertical rules from the settings and redraws.
    void ApplyGridLines();

  protected:
    void SetNumericColumns(std::vector<int> columns) { data.SetNumericColumns(std::move(columns)); }
    void EnableSorting();
    void EnableColumnMenu(const wxString& key);

    // Installs a new table unless it equals the one shown. The selection
    // stays with its rows (by key, else by row index) and the top row stays
    // on top.
    void SetTable(TwListTable&& table);
    void SetTable(std::vector<std::vector<wxString>>&& rows, std::vector<wxColour>&& colours);

    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

  private:
    // The selected, focused and top rows, by what identifies them.
    struct Kept {
        std::vector<wxString> selected;
        std::optional<wxString> focused;
        std::optional<wxString> top;
    };
    Kept Keep() const;
    void Restore(const Kept& kept);
    void ScrollToTop(long item);
    void RefreshVisible();
    void ApplyColumnVisibility();
    void OnHeaderMenu(wxListEvent& event);

    TwListData data;
    wxString viewKey;
    std::vector<int> widths;  // as the constructor made them
    std::vector<bool> shown;
    mutable wxItemAttr attr;
};
