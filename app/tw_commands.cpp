/*
 * Connects the main frame's menu and page handlers to the command builders, then posts the jobs
 * and shows the count of queued jobs in the status bar and, when there is a log text, on the "Log"
 * page. It also builds the mode submenus and works out which computers a command targets.
 */
#include <wx/menu.h>
#include <wx/treectrl.h>

#include "app/tw_commandjobs.h"
#include "app/tw_mainframe.h"
#include "views/tw_computersview.h"
#include "views/tw_logview.h"

namespace {

// Queues the command's jobs on the pollers and tells how many went out.
void Run(MainFrame& frame, TwCommand command) {
    // The summary must be built after posting, because its text depends on the count TwPostJobs
    // returns.
    const int queued = TwPostJobs(std::move(command.jobs), frame.poller_by_name);
    const TwCommandSummary summary = command.summary(queued);
    frame.SetStatusText(summary.status, 1);
    if (!summary.log.empty())
        frame.log_view->Append(wxEmptyString, summary.log);
}

}  // namespace

void MainFrame::OnTaskOp(const std::vector<TwTaskRow>& rows, const wxString& op) {
    Run(*this, TwTaskCommand(rows, op));
}

void MainFrame::OnProjectOp(const std::vector<TwProjectRow>& rows, const wxString& op) {
    Run(*this, TwProjectCommand(rows, op));
}

void MainFrame::OnTransferOp(const std::vector<TwTransferRow>& rows, const wxString& op) {
    Run(*this, TwTransferCommand(rows, op));
}

void MainFrame::OnReportAll() {
    // With nothing ready to report, the handler returns early and no "0 project(s)" status text is
    // shown.
    if (report_all_set.empty())
        return;
    Run(*this, TwReportAllCommand(report_all_set));
}

void MainFrame::OnBenchmarks() {
    Run(*this, TwBenchmarksCommand(IncludedComputers()));
}

void MainFrame::OnReadConfig() {
    Run(*this, TwReadConfigCommand(IncludedComputers()));
}

void MainFrame::OnModeChange(int id) {
    // Ids outside the three mode submenus give no choice, so nothing is posted.
    if (const std::optional<TwModeChoice> choice = TwModeOfId(id))
        Run(*this, TwModeCommand(*choice, IncludedComputers()));
}

wxMenu* MainFrame::ModeMenu(int base) {
    auto* menu = new wxMenu;
    // Items base, base + 1 and base + 2 become modes 1, 2 and 3 in TwModeOfId, provided base is
    // one of the kTwMode*Id constants.
    menu->Append(base, "&Always");
    menu->Append(base + 1, "&Based on preferences");
    menu->Append(base + 2, "&Never");
    return menu;
}

std::vector<wxString> MainFrame::IncludedComputers() const {
    std::vector<wxString> names;
    for (const TwComputer& computer : computers)
        if (Includes(computer.name))
            names.push_back(computer.name);
    return names;
}

wxString MainFrame::TargetComputer() {
    const wxTreeItemId selected = computer_tree->GetSelection();
    // A tree selection carrying a computer name wins; otherwise the first selection on the
    // computers page is used, and the empty text when neither exists.
    if (selected.IsOk()) {
        const auto* data = dynamic_cast<TwTreeData*>(computer_tree->GetItemData(selected));
        if (data && !data->computer.empty())
            return data->computer;
    }
    return computers_view->FirstSelectedName().value_or(wxString());
}
