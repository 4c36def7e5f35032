// The data model behind the Tasks page. It groups the tasks of all shown
// computers by the "/Combine" settings, so tasks sharing computer, project,
// application and status collapse into one expandable row, and answers the
// data-view control from a flat list of the visible rows. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <wx/dataview.h>

#include "core/tw_snapshot.h"

// The display text of a group field in which its tasks differ.
extern const wxString kTwMixed;

// Tasks with an equal group key and their summary, computed once per update.
struct TwGroupNode {
    wxString key;
    // Display texts: the first task's, or kTwMixed where the tasks differ.
    wxString computer;
    wxString project;
    wxString application;
    wxString status;
    bool gpu = false;               // the first task's
    bool deadline_warning = false;  // any task's
    int status_category = 0;        // the first task's
    bool expanded = false;
    // Averages over the tasks.
    double cpu_pct = 0;
    double elapsed = 0;
    double cpu_time = 0;
    double time_left = 0;
    double progress_pct = 0;
    double deadline = 0;  // the earliest deadline above 0; 0 when none
    double cpus = 0;
    std::vector<TwTaskRow> rows;  // never empty while the group exists
};

class TwTaskModel : public wxDataViewVirtualListModel {
  public:
    static constexpr unsigned kColumnCount = 17;
    static constexpr unsigned kProgressColumn = 6;
    static constexpr unsigned kStatusColumn = 9;

    // One visible row.
    struct FlatRow {
        TwGroupNode* group = nullptr;
        int child = -1;  // index into group->rows; -1 = the group's header row
    };

    // Reference-counted by wxWidgets: hold it in a wxObjectDataPtr or
    // release it with DecRef.
    TwTaskModel();

    unsigned GetColumnCount() const override;
    wxString GetColumnType(unsigned col) const override;
    void GetValueByRow(wxVariant& value, unsigned row, unsigned col) const override;
    bool SetValueByRow(const wxVariant& value, unsigned row, unsigned col) override;
    bool GetAttrByRow(unsigned row, unsigned col, wxDataViewItemAttr& attr) const override;

    // Regroups from a fresh task list, keeping the groups (and their
    // expanded state) whose key survives. The list's order decides each
    // group's first task. The tasks are moved into the groups; `tasks` is
    // left holding unspecified rows.
    void Update(std::vector<TwTaskRow>&& tasks);
    // Rebuilds the visible rows from the groups and tells the control.
    void Reflatten();
    // Expands or collapses the group whose header is at `row`; false when
    // the row is no header of a group of several tasks.
    bool ToggleRow(unsigned row);
    // Copies of the tasks behind the rows (a header stands for all its
    // group's tasks), each task once, in the order met.
    std::vector<TwTaskRow> TasksForRows(const std::vector<unsigned>& rows) const;

    // Orders the groups and the tasks of each group by the sort column.
    void ApplySort();
    // Sorts by a clicked column: the same column again reverses the order.
    void SortBy(int col);

    // Called before an operation changes the visible rows or what they show
    // (an update, a sort, a fold) and after the control was told, once per
    // outermost operation: a view keeps its selection through them.
    std::function<void()> onRowsChanging;
    std::function<void()> onRowsChanged;

    const std::vector<std::unique_ptr<TwGroupNode>>& Groups() const { return groups; }
    const std::vector<FlatRow>& Rows() const { return rows; }
    int SortColumn() const { return sort_column; }
    bool Ascending() const { return ascending; }

  protected:
    ~TwTaskModel() override;

  private:
    // Brackets a change of the rows with the two hooks above.
    class RowsChange {
      public:
        explicit RowsChange(TwTaskModel& model);
        ~RowsChange();
        RowsChange(const RowsChange&) = delete;
        RowsChange& operator=(const RowsChange&) = delete;

      private:
        TwTaskModel& model;
    };

    // A group under a view of its own key, which lives as long as it, with
    // what the last update that met the key left: its number, the group's
    // slot in it and the order of its tasks (indexes into its tasks in list
    // order). The next update's list mostly holds the same tasks in the
    // same order, so it tries these first.
    struct KeyEntry {
        TwGroupNode* group = nullptr;
        std::uint64_t update = 0;
        std::uint32_t slot = 0;
        std::vector<std::uint32_t> order;
    };

    // The entry of the task at `position` with `key`: the one the task at
    // that position had in the last update when the key matches, else the
    // one found by key, else a new one with a new (collapsed, empty) group.
    KeyEntry& EntryAt(std::size_t position, const wxString& key);
    // The entry of the group with `key`, created (collapsed, empty) when
    // there is none.
    KeyEntry& EntryFor(const wxString& key);
    // Removes every group not in `live`.
    void DropGroupsExcept(const std::vector<KeyEntry*>& live);

    std::vector<std::unique_ptr<TwGroupNode>> groups;  // in display order
    std::unordered_map<std::wstring_view, KeyEntry> by_key;
    std::vector<KeyEntry*> entry_at;  // each list position's in the last update
    std::vector<FlatRow> rows;
    int sort_column = -1;  // -1 = none: groups by key, tasks by name
    bool ascending = true;
    int changeDepth = 0;        // operations under way; the hooks fire at depth 0
    std::uint64_t updates = 0;  // calls of Update so far
};
