/*
 * Fetches a client's list of all projects and turns the first non-empty list into choices sorted
 * by name. It tries the local client first, then each listed computer. FetchList makes one
 * connection's attempt, ChoiceOf converts one entry, TwProjectChoices filters and sorts, and
 * TwLoadKnownProjects walks the sources in order.
 */
#include "app/tw_knownprojects.h"

#include <algorithm>

#include "core/tw_config.h"
#include "core/tw_poller.h"
#include "core/tw_text.h"
#include "rpc/gui_rpc_client.h"
#include "rpc/project_list.h"

namespace {

// One source's list, when it answers with at least one project. A fresh
// connection each time, closed when the attempt ends.
bool FetchList(const std::string& host, int port, const std::string& password,
               ALL_PROJECTS_LIST& list) {
    // Cleared first, so entries left by an earlier source's attempt do not carry into this one.
    list.clear();
    RPC_CLIENT rpc;
    if (rpc.init(host.c_str(), port) != 0)
        return false;
    // An empty password skips authorisation. A refused one fails this source only.
    if (!password.empty() && rpc.authorize(password.c_str()) != 0)
        return false;
    // An empty list counts as no answer, so the caller moves on to the next source.
    return rpc.get_all_projects_list(list) == 0 && !list.projects.empty();
}

TwProjectChoice ChoiceOf(const PROJECT_LIST_ENTRY& entry) {
    TwProjectChoice choice{TwFromClient(entry.name),
                           TwFromClient(entry.url),
                           TwFromClient(entry.general_area),
                           TwFromClient(entry.specific_area),
                           TwFromClient(entry.description),
                           TwFromClient(entry.home),
                           {}};
    // The separator goes before every platform except the first, so {"a", "b"} gives "a, b".
    for (const std::string& platform : entry.platforms) {
        if (!choice.platforms.empty())
            choice.platforms << ", ";
        TwAppendFromClient(choice.platforms, platform);
    }
    return choice;
}

}  // namespace

TwKnownProjectsLoader gKnownProjectsLoader = [](const std::vector<TwComputer>& computers) {
    return TwLoadKnownProjects(computers, "127.0.0.1", GUI_RPC_PORT,
                               TwBoincDataDir() + "/gui_rpc_auth.cfg");
};

std::vector<TwProjectChoice> TwProjectChoices(const ALL_PROJECTS_LIST& list) {
    std::vector<TwProjectChoice> choices;
    for (const PROJECT_LIST_ENTRY* entry : list.projects) {
        TwProjectChoice choice = ChoiceOf(*entry);
        // Entries missing a name or a URL are dropped, which keeps both fields non-empty in every
        // choice.
        if (!choice.name.empty() && !choice.url.empty())
            choices.push_back(std::move(choice));
    }
    std::sort(choices.begin(), choices.end(),
              [](const TwProjectChoice& a, const TwProjectChoice& b) {
                  // The sort ignores case, so "rosetta" comes before "Seti". std::sort is not
                  // stable, so names that differ only in case come out in no fixed order.
                  return a.name.CmpNoCase(b.name) < 0;
              });
    return choices;
}

std::vector<TwProjectChoice> TwLoadKnownProjects(const std::vector<TwComputer>& computers,
                                                 const std::string& local_host, int local_port,
                                                 const wxString& password_file) {
    ALL_PROJECTS_LIST list;
    if (FetchList(local_host, local_port, TwReadPasswordFile(password_file), list))
        return TwProjectChoices(list);
    for (const TwComputer& computer : computers) {
        if (!computer.enabled || computer.host.empty())
            continue;
        if (FetchList(TwToClient(computer.host), int(computer.port), TwToClient(computer.password),
                      list))
            return TwProjectChoices(list);
    }
    return {};
}
