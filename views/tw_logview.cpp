#include "views/tw_logview.h"

#include <ctime>

#include "views/tw_format.h"

LogView::LogView(wxWindow* parent) : TwListView(parent) {
    AppendColumn("Time", wxLIST_FORMAT_LEFT, 180);
    AppendColumn("Computer", wxLIST_FORMAT_LEFT, 150);
    AppendColumn("Event", wxLIST_FORMAT_LEFT, 820);
    EnableSorting();
    EnableColumnMenu("log");
}

void LogView::Append(const wxString& computer, const wxString& text) {
    entries.push_front({fmtDeadline(static_cast<double>(std::time(nullptr))), computer, text});
    if (entries.size() > kLogRows) {
        entries.pop_back();
    }
    // Many lines can arrive at once (every computer connecting): the table
    // is handed over once after them, not copied per line.
    if (!publishQueued) {
        publishQueued = true;
        CallAfter(&LogView::Publish);
    }
}

void LogView::Publish() {
    publishQueued = false;
    TwListTable table;
    table.cells.assign(entries.begin(), entries.end());
    SetTable(std::move(table));
}
