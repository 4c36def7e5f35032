// The projects a client knows from its list of all projects, offered by the
// add-project dialog. The main window fetches them once per run on a thread
// of their own: from the local client first, else from the first computer
// on the list that answers with projects.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "core/tw_computer.h"

struct ALL_PROJECTS_LIST;

struct TwProjectChoice {
    wxString name;  // never empty
    wxString url;   // the master URL; never empty
    wxString general_area;
    wxString specific_area;
    wxString description;
    wxString home;       // who runs the project
    wxString platforms;  // joined with ", "
};

// The list's projects with a name and a URL, sorted by name ignoring case.
std::vector<TwProjectChoice> TwProjectChoices(const ALL_PROJECTS_LIST& list);

// Asks local_host:local_port (authorising with the first line of
// password_file when it has one), then each enabled computer with a host in
// list order (with its own password), and returns the choices of the first
// that answers with at least one project; empty when none does. Blocks for
// as long as the connections take.
std::vector<TwProjectChoice> TwLoadKnownProjects(const std::vector<TwComputer>& computers,
                                                 const std::string& local_host, int local_port,
                                                 const wxString& password_file);

using TwKnownProjectsLoader =
    std::function<std::vector<TwProjectChoice>(const std::vector<TwComputer>&)>;

// What the main window runs on its loader thread: TwLoadKnownProjects
// against the local client at 127.0.0.1:31416 and its password file. Tests
// put a loader of their own here, so no test window dials a real client.
// Set and read on the GUI thread only.
extern TwKnownProjectsLoader gKnownProjectsLoader;
