// The "Computers" page: every configured computer with its connection
// state, a check box that enables it, in-place editing of its first five
// cells and a menu to add, find, edit and remove computers. The view
// changes nothing itself: every action leaves through onCommand or onEdit.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <wx/timer.h>

#include "core/tw_computer.h"
#include "core/tw_snapshot.h"
#include "views/tw_confirm.h"
#include "views/tw_listview.h"

class wxMenu;
class wxTextCtrl;

inline const wxColour kComputerDisabledColour{205, 205, 205};
inline const wxColour kComputerOfflineColour{225, 225, 225};
constexpr int kComputerEditableColumns = 5;  // group, name, host, port, password

// The page's rows: the table keyed by name, and per row its name and
// enabled flag.
struct TwComputerRows {
    TwListTable table;
    std::vector<wxString> names;
    std::vector<bool> enabled;
};
TwComputerRows TwComputerTable(const std::vector<TwComputer>& computers,
                               const std::map<wxString, TwSnapshot*>& snapshots);

// The column under x (counted from the list's left edge) for these column
// widths; hidden columns (width 0) are never hit. -1 past the last one.
int TwColumnAtX(const std::vector<int>& widths, int x);

class ComputersView : public TwListView {
  public:
    static constexpr int kAddId = 6399;
    static constexpr int kScanId = 6400;
    static constexpr int kRemoveId = 6401;
    static constexpr int kEditId = 6402;

    explicit ComputersView(wxWindow* parent);

    void SetRows(const std::vector<TwComputer>& computers,
                 const std::map<wxString, TwSnapshot*>& snapshots);

    // The names of the selected lines from the top; the first is what the
    // main window's computer commands act on.
    std::vector<wxString> SelectedNames() const;
    std::optional<wxString> FirstSelectedName() const;

    static std::unique_ptr<wxMenu> BuildMenu(const std::vector<wxString>& names);
    void OnMenuChoice(int id, const std::vector<wxString>& names);

    // Opens the editor over a cell; commits or drops it.
    void BeginEdit(long item, int column);
    void CommitEdit();
    void CancelEdit();
    wxTextCtrl* Editor() const { return editor; }
    // A press on a selected row's cell opens its editor only once the
    // double-click time has passed: a double click edits in the dialog.
    bool EditPending() const { return editTimer.IsRunning(); }

    std::function<void(const wxString&, int, const wxString&)> onEdit;
    std::function<void(const std::vector<wxString>&, const wxString&)> onCommand;
    TwConfirm confirm;

  protected:
    bool OnGetItemIsChecked(long item) const override;

  private:
    const wxString* NameAt(long item) const;
    void OnChecked(wxListEvent& event, const wxString& op);
    void OnActivated(wxListEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnEditTimer();
    void CloseEditor();

    std::vector<bool> checkFlags;
    wxTextCtrl* editor = nullptr;
    wxString editName;  // the computer whose cell is open, fixed at opening
    int editCol = -1;
    wxTimer editTimer;
    long pendingItem = -1;  // the cell pressed, with its computer's name then
    int pendingColumn = -1;
    wxString pendingName;
    std::vector<wxString> rowNames;
};
