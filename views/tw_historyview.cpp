/*
 * Turns finished-task records into the History page's list table. Each record becomes eight cell
 * texts, a background colour and a key made of the computer and task name; TwListView uses that
 * key to keep the selection on the same tasks when the table is rebuilt. HistoryView only declares
 * its columns and forwards SetRows to SetTable.
 */
#include "views/tw_historyview.h"

#include "core/tw_settings.h"
#include "views/tw_duration.h"
#include "views/tw_format.h"

namespace {

// The separator keeps the two parts of a key apart, so computer "ab" with task "c" and computer
// "a" with task "bc" give different keys unless a name holds this character.
constexpr wchar_t kKeySeparator = 0x1F;

std::vector<wxString> HistoryCells(const TwHistoryRow& row) {
    // CPU time as a percentage of elapsed time. Runs of one second or less get 0, which shows as
    // "-". Example: 30 s CPU over 120 s elapsed gives 25.00.
    const double cpuShare = row.elapsed > 1 ? 100 * row.cpu_time / row.elapsed : 0;
    return {row.project,
            row.application,
            row.name,
            fmtDuration(row.elapsed) + " (" + fmtDuration(row.cpu_time) + ")",
            fmtDeadline(row.completed_at),
            cpuShare > 0 ? fmtFixed(cpuShare, 2) : wxString("-"),
            row.status,
            row.computer};
}

wxColour HistoryColour(const TwHistoryRow& row) {
    if (!gSettings.colour_rows) {
        return wxColour();
    }
    // Any nonzero exit status takes the error colour; a zero one takes the running colour.
    return gSettings.cpu_colours[row.exit_status != 0 ? TwCategoryError : TwCategoryRunning];
}

}  // namespace

TwListTable TwHistoryTable(const std::vector<TwHistoryRow>& rows) {
    TwListTable table;
    table.cells.reserve(rows.size());
    table.colours.reserve(rows.size());
    table.keys.reserve(rows.size());
    for (const TwHistoryRow& row : rows) {
        table.cells.push_back(HistoryCells(row));
        table.colours.push_back(HistoryColour(row));
        table.keys.push_back(row.computer + kKeySeparator + row.name);
    }
    return table;
}

HistoryView::HistoryView(wxWindow* parent) : TwListView(parent) {
    AppendColumn("Project", wxLIST_FORMAT_LEFT, 170);
    AppendColumn("Application", wxLIST_FORMAT_LEFT, 190);
    AppendColumn("Name", wxLIST_FORMAT_LEFT, 270);
    AppendColumn("Elapsed Time", wxLIST_FORMAT_RIGHT, 150);
    AppendColumn("Completed", wxLIST_FORMAT_LEFT, 195);
    AppendColumn("CPU %", wxLIST_FORMAT_RIGHT, 70);
    AppendColumn("Status", wxLIST_FORMAT_LEFT, 140);
    AppendColumn("Computer", wxLIST_FORMAT_LEFT, 130);
    // Only column 5 (CPU %) sorts by the number read from its text; every other column sorts as
    // text.
    SetNumericColumns({5});
    EnableSorting();
    EnableColumnMenu("history");
}

void HistoryView::SetRows(const std::vector<TwHistoryRow>& rows) {
    SetTable(TwHistoryTable(rows));
}
