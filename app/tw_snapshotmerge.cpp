/*
 * Builds one working set of row copies in two passes. The first pass picks the snapshots to use
 * and adds up their row counts. The second pass copies their rows in map order. The task list is
 * sized once from the first pass's total, and the hosts of the project rows are recorded as they
 * go by.
 */
#include "app/tw_snapshotmerge.h"

#include <algorithm>

#include "app/tw_urlhost.h"

namespace {

template <class Row>
void Append(std::vector<Row>& to, const std::vector<Row>& rows) {
    to.insert(to.end(), rows.begin(), rows.end());
}

void NoteProjectHosts(const std::vector<TwProjectRow>& projects,
                      std::map<wxString, wxString>& project_by_host) {
    for (const TwProjectRow& project : projects) {
        if (project.project.empty()) {
            continue;
        }
        const wxString host = TwUrlHost(project.master_url);
        if (!host.empty()) {
            project_by_host[host] = project.project;
        }
    }
}

}  // namespace

TwMergedRows TwMergeSnapshots(const TwSnapshotMap& snapshots,
                              const std::function<bool(const wxString&)>& includes,
                              const TwMergeChoice& choice,
                              std::map<wxString, wxString>& project_by_host,
                              std::vector<TwTaskRow> spare_tasks) {
    // These pointers refer to keys and values inside the const map, so they stay valid for the
    // whole call, and `includes` runs only once per snapshot.
    std::vector<std::pair<const wxString*, const TwSnapshot*>> merged;
    std::size_t task_count = 0;
    std::size_t project_count = 0;
    std::size_t transfer_count = 0;
    std::size_t notice_count = 0;
    for (const auto& [name, snapshot] : snapshots) {
        if (snapshot && includes(name)) {
            merged.emplace_back(&name, snapshot.get());
            task_count += snapshot->tasks.size();
            project_count += snapshot->projects.size();
            transfer_count += snapshot->transfers.size();
            notice_count += snapshot->notices.size();
        }
    }
    TwMergedRows rows;
    // Growing the lists row by row would copy every row again on each step.
    rows.projects.reserve(project_count);
    rows.transfers.reserve(transfer_count);
    rows.notices.reserve(notice_count);
    rows.tasks = std::move(spare_tasks);
    // After this, there is exactly one slot per task. Spare rows beyond the total are dropped and
    // missing ones are default-built, so the copy below assigns over existing rows.
    rows.tasks.resize(task_count);
    auto task = rows.tasks.begin();
    for (const auto& [name, snapshot] : merged) {
        ++rows.included;
        rows.connected += snapshot->connected ? 1 : 0;
        // std::copy returns the end of what it wrote, so each snapshot's tasks follow the last
        // one's. The counts were summed in the first pass, so `task` ends exactly at end().
        task = std::copy(snapshot->tasks.begin(), snapshot->tasks.end(), task);
        NoteProjectHosts(snapshot->projects, project_by_host);
        Append(rows.projects, snapshot->projects);
        Append(rows.transfers, snapshot->transfers);
        // An empty choice matches no computer, so the name comparison is skipped. At most one
        // computer's messages are gathered, which is why this list gets no reserve.
        if (!choice.message_computer.empty() && *name == choice.message_computer) {
            Append(rows.messages, snapshot->messages.rows());
        }
        Append(rows.notices, snapshot->notices);
        if (choice.stats) {
            Append(rows.stats, snapshot->stats);
        }
    }
    return rows;
}
