/*
 * Refreshes the main window from the latest snapshots. Rebuild merges the included computers'
 * snapshots into rows, records a task sample, and narrows and filters the rows. It then feeds only
 * the visible page and updates captions, menu items and the status bar; while the window is
 * iconized or hidden it only marks the rebuild as owed. FeedPage dispatches per page, and
 * FeedHistoryPage re-queries the history store only when its query keys or timing say so. The task
 * rows' storage is reused between rebuilds through spare_tasks.
 */
#include "app/tw_mainframe.h"

#include <wx/datetime.h>
#include <wx/menuitem.h>
#include <wx/notebook.h>
#include <wx/treectrl.h>

#include "app/tw_framestatus.h"
#include "app/tw_historypage.h"
#include "app/tw_lowwork.h"
#include "app/tw_projectcounts.h"
#include "app/tw_reportall.h"
#include "app/tw_rowfilters.h"
#include "app/tw_snapshotmerge.h"
#include "app/tw_statjoin.h"
#include "app/tw_tasksample.h"
#include "core/tw_config.h"
#include "core/tw_settings.h"
#include "graphs/tw_graphpanel.h"
#include "graphs/tw_graphsview.h"
#include "views/tw_computersview.h"
#include "views/tw_historyview.h"
#include "views/tw_messagesview.h"
#include "views/tw_noticesview.h"
#include "views/tw_projectsview.h"
#include "views/tw_taskmodel.h"
#include "views/tw_tasksview.h"
#include "views/tw_transfersview.h"

namespace {

const char* const kMessagesHint =
    "Select only one computer, or use the right mouse button, to select a computer";

// Whole seconds since 1970, or -1 when the clock reads before it.
double NowSeconds() {
    const auto ticks = wxDateTime::Now().GetTicks();
    return ticks < 0 ? -1 : static_cast<double>(ticks);
}

}  // namespace

// The one computer selected in the tree; empty for "All computers", a
// group or no selection.
wxString MainFrame::SelectedComputer() const {
    const wxTreeItemId selected = computer_tree->GetSelection();
    if (!selected.IsOk()) {
        return {};
    }
    // The cast yields null for items without data or with data of another type, and those give an
    // empty name.
    const auto* data = dynamic_cast<const TwTreeData*>(computer_tree->GetItemData(selected));
    return data == nullptr ? wxString() : data->computer;
}

void MainFrame::Rebuild() {
    if (IsIconized() || !IsShown()) {
        // Nothing is merged for a window nobody sees; the flag records that a rebuild is still
        // needed.
        rebuild_owed = true;
        return;
    }
    const int page = notebook->GetSelection();
    const wxString selected_computer = SelectedComputer();
    TwMergeChoice choice;
    // Message rows are asked for only on the Messages page, for the one selected computer; with
    // none selected the name is empty.
    if (page == TwPageMessages) {
        choice.message_computer = selected_computer;
    }
    // Statistics are merged only for the Graphs page.
    choice.stats = page == TwPageGraphs;
    TwMergedRows rows = TwMergeSnapshots(
        snapshots, [this](const wxString& name) { return Includes(name); }, choice, project_by_host,
        std::move(spare_tasks));
    const double now = NowSeconds();
    // The sample is taken before the project narrowing and the task filters, so it covers every
    // merged task and transfer.
    TwAddTaskSample(task_samples, TwSampleTasks(rows.tasks, rows.transfers, now));

    if (gSettings.project_sidebar) {
        // May rebuild the side bar, whose selection runs a nested Rebuild.
        RefreshProjectTree(rows.projects, rows.tasks);
    }
    // Narrowing runs after the side bar is refreshed, so the side bar is built from every
    // project's rows.
    TwKeepProject(rows.tasks, selected_project);
    TwKeepProject(rows.projects, selected_project);
    TwKeepProject(rows.transfers, selected_project);
    TwKeepProject(rows.messages, selected_project);
    TwKeepProject(rows.notices, selected_project);
    TwFilterTasks(rows.tasks, gSettings);
    TwMarkLowWork(rows.projects, gSettings.low_work);
    ShowReportAll(TwCollectReportAll(rows.tasks, report_all_set));

    // The Tasks page takes the task rows over, so count first.
    const wxString counts =
        TwCountsText(rows.tasks.size(), rows.projects.size(), rows.transfers.size());
    const wxString notices = TwNoticesCaption(rows.notices.size());
    FeedPage(page, rows, selected_computer, now);

    // The caption is set only when its text differs.
    if (notices_page >= 0 && notebook->GetPageText(notices_page) != notices) {
        notebook->SetPageText(notices_page, notices);
    }
    const TwLocalClientItems local = TwLocalClientItemStates(computers, snapshots);
    start_client_item->Enable(local.start);
    stop_client_item->Enable(local.stop);
    SetStatusText(TwConnectedText(rows.connected, rows.included), 0);
    SetStatusText(counts, 1);
    spare_tasks = std::move(rows.tasks);  // the model's previous rows, or copies
}

void MainFrame::ShowReportAll(int count) {
    const wxString label = TwReportAllLabel(count);
    // Relabelled only when the text differs; enabled only when there is something to report.
    if (report_all_item->GetItemLabel() != label) {
        report_all_item->SetItemLabel(label);
    }
    report_all_item->Enable(count > 0);
}

void MainFrame::FeedPage(int page, TwMergedRows& rows, const wxString& selected_computer,
                         double now) {
    switch (page) {
        case TwPageTasks:
            tasks_view->model->Update(std::move(rows.tasks));
            break;
        case TwPageProjects:
            // Counts are queried at most every kTwCountsSpacing seconds. With counts_time 100 and
            // now 150 the query is not due, and the cached counts are applied again; at now 160
            // both queries run.
            if (TwProjectCountsDue(counts_time, now)) {
                counts_time = now;
                day_counts = history.CountSince(now - kTwDaySeconds);
                week_counts = history.CountSince(now - kTwWeekSeconds);
            }
            TwApplyProjectCounts(rows.projects, day_counts, week_counts);
            projects_view->SetRows(rows.projects);
            break;
        case TwPageTransfers:
            transfers_view->SetRows(rows.transfers);
            break;
        case TwPageMessages:
            if (selected_computer.empty()) {
                messages_view->ShowHint(kMessagesHint);
            } else {
                messages_view->SetRows(rows.messages);
            }
            break;
        case TwPageHistory:
        case TwPageLongTerm:
            FeedHistoryPage(page, now);
            break;
        case TwPageNotices:
            notices_view->SetRows(rows.notices);
            break;
        case TwPageComputers: {
            // A name-to-snapshot map of every computer's snapshot, not only the included ones.
            std::map<wxString, TwSnapshot*> all;
            for (const auto& [name, snapshot] : snapshots) {
                all[name] = snapshot.get();
            }
            computers_view->SetRows(computers, all);
            break;
        }
        case TwPageGraphs: {
            TwGraphPanel& panel = *graphs_view->panel;
            panel.SetTasks(rows.tasks);
            panel.series = TwJoinSeries(rows.stats, project_by_host);
            panel.Refresh();
            panel.samples = task_samples;
            panel.Refresh();
            break;
        }
        default:  // the log pages are written to directly
            break;
    }
}

void MainFrame::FeedHistoryPage(int page, double now) {
    std::vector<wxString> names;
    // Names are limited to included computers, in the order of the computers list.
    for (const TwComputer& computer : computers) {
        if (Includes(computer.name)) {
            names.push_back(computer.name);
        }
    }
    const TwHistoryQueryKeys keys = TwHistoryKeys(page, selected_project, names, history.Count());
    if (!TwHistoryQueryDue(keys, history_selection_key, history_query_key, history_query_time,
                           now)) {
        return;
    }
    // The keys and time are stored before querying, so the next call compares against this query.
    history_selection_key = keys.selection;
    history_query_key = keys.full;
    history_query_time = now;
    const bool long_term = page == TwPageLongTerm;
    const bool project_chosen = gSettings.project_sidebar && !selected_project.empty();
    std::vector<TwHistoryRow> rows =
        history.Query(names, TwHistoryRowLimit(long_term, project_chosen), long_term);
    // A project name is passed only when the side bar has one chosen; otherwise the name is empty.
    TwNameHistoryProjects(rows, project_by_host, project_chosen ? selected_project : wxString());
    (long_term ? longterm_view : history_view)->SetRows(rows);
}
