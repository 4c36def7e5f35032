// Starting wxWidgets with its windowing part in a benchmark that builds
// windows: such a program needs a display (run it under xvfb-run).
#pragma once

#include <cstdio>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "app/tw_knownprojects.h"
#include "core/tw_config.h"

// False, with a note on standard error, when there is no display. Call it
// with HOME pointing at the benchmark's own temporary home: the local
// client's data folder is taken from there, so no benchmark imports a real
// client's job logs or reads its password. Nor does a main window ask the
// local client for its projects: the benchmarks time their own clients.
inline bool TwBenchStartWindows(char** argv) {
    TwSetBoincDataDir(wxGetHomeDir() + "/boinc-client");
    gKnownProjectsLoader = [](const std::vector<TwComputer>&) {
        return std::vector<TwProjectChoice>();
    };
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
