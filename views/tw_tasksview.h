// The "Tasks" page: a data-view control over the task model, which groups,
// sorts and colours the tasks the main window pushes into it. The view
// turns clicks into calls on the model and its context menu into one
// command callback with copies of the selected tasks. The selection and the
// top row follow their tasks through every change of the model's rows.
// GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <wx/panel.h>

#include "core/tw_snapshot.h"
#include "views/tw_confirm.h"
#include "views/tw_taskselection.h"

class wxDataViewCtrl;
class wxDataViewEvent;
class wxMenu;
class TwTaskModel;

// The context menu for `tasks` selected tasks.
std::unique_ptr<wxMenu> TwTaskMenu(std::size_t tasks);

// The question asked before aborting `tasks` tasks.
wxString TwAbortQuestion(std::size_t tasks);

class TasksView : public wxPanel {
  public:
    static constexpr int kSuspendId = 6199;
    static constexpr int kResumeId = 6200;
    static constexpr int kAbortId = 6201;
    static constexpr int kPropertiesId = 6202;

    explicit TasksView(wxWindow* parent);
    ~TasksView() override;

    // Called with the selected tasks and "suspend", "resume" or "abort"
    // (after the user confirmed); empty until the main window sets it.
    std::function<void(const std::vector<TwTaskRow>&, const wxString&)> onCommand;
    // Asks before an abort; a message box unless replaced.
    TwConfirm confirm;

    // The model the main window updates with each new task list. Owned with
    // the control (reference-counted); lives as long as the view.
    TwTaskModel* const model;

    wxDataViewCtrl* DataView() const { return dataView; }

    // Copies of the selected tasks; a selected group header stands for all
    // its tasks, and each task counts once.
    std::vector<TwTaskRow> Selected() const;

    // Column choices: the 17 titles and one shown flag per column.
    std::vector<wxString> ColumnNames() const;
    const std::vector<bool>& Shown() const { return shown; }
    void LoadColumnVisibility();
    // Applies and stores the flags; flags of the wrong number change nothing.
    void SetColumnsShown(const std::vector<bool>& flags);
    // A choice in the header menu: shows or hides one column.
    void OnColumnMenuChoice(int id);

    // A choice in the context menu for `tasks`, the selection when it opened.
    void OnMenuChoice(int id, const std::vector<TwTaskRow>& tasks);

    // The first visible row; none while the control has not laid out its
    // rows. Puts `row` at the top of the visible rows, as far as the list
    // scrolls (after the control has laid out its rows again).
    std::optional<unsigned> TopRow() const;
    void ScrollToTop(unsigned row);

  private:
    // What was selected, current and on top before the rows changed.
    struct Kept {
        std::vector<TwTaskRowRef> selected;
        std::optional<TwTaskRowRef> current;
        std::optional<TwTaskRowRef> top;
        unsigned topRow = 0;
    };

    void AppendColumns();
    void OnActivated(wxDataViewEvent& event);
    void OnHeaderClick(wxDataViewEvent& event);
    void OnContextMenu(wxDataViewEvent& event);
    void OnHeaderMenu(wxDataViewEvent& event);
    void KeepSelection();
    void RestoreSelection();
    void ShowColumns();

    std::vector<bool> shown;
    wxDataViewCtrl* dataView = nullptr;
    Kept kept;
};
