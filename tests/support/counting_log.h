#pragma once

#include <wx/log.h>

// Counts what reaches the toolkit's log, where the GUI would show errors in
// a modal box, while it lives: it takes the log's place and hands it back.
class TwCountingLog : public wxLog {
  public:
    TwCountingLog() : previous_(wxLog::SetActiveTarget(this)) {}
    ~TwCountingLog() override { wxLog::SetActiveTarget(previous_); }
    TwCountingLog(const TwCountingLog&) = delete;
    TwCountingLog& operator=(const TwCountingLog&) = delete;

    int messages = 0;

  protected:
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override { ++messages; }

  private:
    wxLog* previous_;
};
