// The "Log" and "Rules log" pages: the program's own events, newest on top,
// at most kLogRows rows, kept only in memory.
#pragma once

#include <deque>
#include <vector>

#include "views/tw_listview.h"

constexpr std::size_t kLogRows = 5000;

class LogView : public TwListView {
  public:
    explicit LogView(wxWindow* parent);

    // Adds a row of the local time, the computer (empty for program-wide
    // events) and the text on top, dropping the oldest beyond kLogRows.
    // The page shows it after the current event, once per burst of lines.
    void Append(const wxString& computer, const wxString& text);

    // The rows, newest first: time, computer, event.
    const std::deque<std::vector<wxString>>& Entries() const { return entries; }

  private:
    void Publish();

    std::deque<std::vector<wxString>> entries;
    bool publishQueued = false;
};
