// Starting wxWidgets with its windowing part in a benchmark that builds
// windows: such a program needs a display (run it under xvfb-run).
#pragma once

#include <cstdio>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

// False, with a note on standard error, when there is no display.
inline bool TwBenchStartWindows(char** argv) {
    wxApp::SetInstance(new wxApp);
    int argc = 1;
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return false;
    }
    // Logged errors go to stderr: a message box would wait for a click.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    return true;
}
