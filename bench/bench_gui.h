// Start-up of the benchmarks that build the main window.
#pragma once

#include <cstdio>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

// Starts wxWidgets with its windowing part, logging to stderr; false (and
// says so) without a display.
inline bool TwBenchStartGui(char** argv) {
    wxApp::SetInstance(new wxApp);
    int wx_argc = 1;
    if (!wxEntryStart(wx_argc, argv)) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return false;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    return true;
}
