// Which columns of a view are shown: the user's choice from the header
// menu and the settings dialog, stored at once under "/Columns" of the
// configuration file. GUI thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <wx/string.h>

class wxMenu;

// Identifier of column 0's item in the header menus; column i is this + i.
constexpr int kListColumnMenuId = 6899;
constexpr int kTaskColumnMenuId = 6949;

// The tasks view's key; its columns from this one on start hidden.
inline const wxString kTaskColumnsKey = "tasks";
constexpr std::size_t kTaskColumnsShownByDefault = 11;

// "/Columns/" + view key + "/" + column number.
wxString TwColumnEntry(const wxString& viewKey, std::size_t column);

// The stored flags of a view's `count` columns; a missing entry (or file)
// gives shown for the columns below `shownByDefault`, hidden for the rest.
std::vector<bool> TwLoadColumnsShown(const wxString& viewKey, std::size_t count,
                                     std::size_t shownByDefault);

// Writes one column's flag, or every column's, and flushes the file.
void TwSaveColumnShown(const wxString& viewKey, std::size_t column, bool shown);
void TwSaveColumnsShown(const wxString& viewKey, const std::vector<bool>& shown);

// A popup menu of one check item per column, titled and ticked as given,
// with the identifiers firstId + column.
std::unique_ptr<wxMenu> TwColumnMenu(const std::vector<wxString>& titles,
                                     const std::vector<bool>& shown, int firstId);

// The column a header menu item stands for, or -1 when the identifier is
// none of the `count` columns' items.
int TwColumnOfMenuId(int id, int firstId, std::size_t count);

// The width to give each column: its remembered width when shown, 0 when
// hidden. Columns without a flag keep the remembered width.
std::vector<int> TwColumnWidths(const std::vector<int>& remembered, const std::vector<bool>& shown);
