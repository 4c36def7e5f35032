// The "Projects" page: one row per attached project of the selected
// computers, with a link column to the statistics site and project
// commands in its context menu.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/font.h>

#include "core/tw_snapshot.h"
#include "views/tw_confirm.h"
#include "views/tw_listview.h"

class wxMenu;

constexpr int kProjectLinkColumn = 15;
inline const wxColour kLinkColour{0, 0, 208};

// The page's table: cells, colours by the settings, keyed by computer and
// master URL.
TwListTable TwProjectTable(const std::vector<TwProjectRow>& rows);

// What the statistics-site items of the context menu offer for a selection.
struct TwProjectMenuLinks {
    wxString cpidLink;   // when every row has the same host CPID
    wxString hostLink;   // when exactly one row is selected
    wxString hostLabel;  // says so when that one project has no short code
};
TwProjectMenuLinks TwProjectLinksFor(const std::vector<TwProjectRow>& selection);

class ProjectsView : public TwListView {
  public:
    static constexpr int kUpdateId = 6299;
    static constexpr int kCpidId = 6306;
    static constexpr int kHostId = 6307;

    explicit ProjectsView(wxWindow* parent);

    void SetRows(const std::vector<TwProjectRow>& rows);

    // The host link of the row at a display position, or empty.
    wxString LinkAt(long item) const;
    // The cell under a mouse event of the list or one of its children.
    bool CellAt(const wxMouseEvent& event, long& item, int& column) const;

    std::vector<TwProjectRow> Selection() const;
    static std::unique_ptr<wxMenu> BuildMenu(const TwProjectMenuLinks& links);
    // A menu choice on copies taken when the menu opened.
    void OnMenuChoice(int id, const std::vector<TwProjectRow>& selection,
                      const TwProjectMenuLinks& links);

    std::function<void(const std::vector<TwProjectRow>&, const wxString&)> onCommand;
    TwConfirm confirm;
    // Opens a link; the browser by default.
    std::function<void(const wxString&)> openUrl;

    // Link look in the link column, the row's look elsewhere.
    wxItemAttr* OnGetItemColumnAttr(long item, long column) const override;

  private:
    void OnMotion(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    const TwProjectRow* RowOf(long item) const;

    std::vector<TwProjectRow> projects;
    mutable wxItemAttr cellAttr;
    wxFont linkFont;
    bool handShown = false;
};
