// Project attach, the account manager and the known-projects list of the
// main window.
#include <thread>

#include <wx/msgdlg.h>

#include "app/tw_accountmgr.h"
#include "app/tw_addproject.h"
#include "app/tw_attach.h"
#include "app/tw_knownprojects.h"
#include "app/tw_mainframe.h"

void MainFrame::OnAccountManager() {
    TwAccountManagerDlg dialog(this);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const int queued = TwPostJobs(
        TwAccountManagerJobs(dialog.Result(), IncludedComputers(), Handle()), poller_by_name);
    SetStatusText(wxString::Format("account manager: %d computer(s)", queued), 1);
}

void MainFrame::OnAddProject() {
    std::vector<wxString> names;
    for (const TwComputer& computer : computers)
        names.push_back(computer.name);
    if (names.empty())
        return;
    TwAddProjectDlg dialog(this, names, known_projects);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const std::vector<TwAttachRequest> requests = dialog.Result();
    if (requests.empty()) {
        wxMessageBox("No project URL given.", "Add project", wxOK | wxICON_INFORMATION, this);
        return;
    }
    std::vector<TwCommandJob> jobs;
    for (const TwAttachRequest& request : requests)
        jobs.push_back({request.computer, TwAttachJob(request, Handle())});
    TwPostJobs(std::move(jobs), poller_by_name);
    // Requests of computers without a poller count too: they were asked for.
    SetStatusText(wxString::Format("attaching on %zu computer(s)...", requests.size()), 1);
}

// The loader works on a list of its own, read afresh, and never waits on
// the window; its one delivery is dropped once the window has closed.
void MainFrame::LoadKnownProjects() {
    std::thread([load = gKnownProjectsLoader, computers = TwLoadComputers(), frame = Handle()] {
        std::vector<TwProjectChoice> choices = load(computers);
        TwHandBack(frame, [choices](MainFrame& main) { main.known_projects = choices; });
    }).detach();
}
