#pragma once

#include <wx/app.h>

// The application: ignores SIGPIPE, raises the open-file limit, tunes the
// memory allocator for the pollers and shows the one main window. It reads
// no command-line options.
class TwApp : public wxApp {
  public:
    bool OnInit() override;
};

// Raises the soft limit of open files to the hard limit: every watched
// computer holds a socket. False when the limit could not be changed.
bool TwRaiseFileLimit();
