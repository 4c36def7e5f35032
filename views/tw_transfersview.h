// The "Transfers" page: one row per upload or download of the selected
// computers, with retry and abort in its context menu.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/tw_snapshot.h"
#include "views/tw_confirm.h"
#include "views/tw_listview.h"

class wxMenu;

// The page's table: cells, no colours, keyed by computer, project and file.
TwListTable TwTransferTable(const std::vector<TwTransferRow>& rows);

class TransfersView : public TwListView {
  public:
    static constexpr int kRetryId = 6499;
    static constexpr int kAbortId = 6500;

    explicit TransfersView(wxWindow* parent);

    void SetRows(const std::vector<TwTransferRow>& rows);

    // Copies of the rows of the selected lines, from the top.
    std::vector<TwTransferRow> Selection() const;
    // The context menu for `count` selected rows.
    static std::unique_ptr<wxMenu> BuildMenu(std::size_t count);
    // A menu choice on `selection`: retry at once, abort after a Yes.
    void OnMenuChoice(int id, const std::vector<TwTransferRow>& selection);

    std::function<void(const std::vector<TwTransferRow>&, const wxString&)> onCommand;
    TwConfirm confirm;

  private:
    void OnContextMenu(wxContextMenuEvent& event);

    std::vector<TwTransferRow> rows;
};
