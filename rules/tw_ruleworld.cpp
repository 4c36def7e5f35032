/*
 * Builds the World that a rule pass reads from the per-computer snapshots: the time, the
 * connection flags, and the rows of tasks and projects from every computer. Refill copies rows
 * into vectors the caller owns and reuses between passes, and the World keeps pointers to those
 * vectors. They must therefore outlive the World's use and be left unchanged until the next
 * gather.
 */
#include "rules/tw_ruleworld.h"

namespace {

using Snapshots = std::map<wxString, std::shared_ptr<TwSnapshot>>;

// Copies every snapshot's rows into `out` over the rows already there:
// wxString has no move, and assigning over an old text keeps its memory.
template <class Row>
void Refill(std::vector<Row>& out, const Snapshots& snapshots,
            std::vector<Row> TwSnapshot::*rows_of) {
    size_t total = 0;
    for (const auto& [name, snapshot] : snapshots) {
        if (snapshot) {
            total += ((*snapshot).*rows_of).size();
        }
    }
    // Rows beyond the new total are dropped first; the rows kept are overwritten in place and any
    // further rows are appended.
    if (out.size() > total) {
        out.resize(total);
    }
    out.reserve(total);
    size_t i = 0;
    for (const auto& [name, snapshot] : snapshots) {
        if (!snapshot) {
            continue;
        }
        for (const Row& row : (*snapshot).*rows_of) {
            if (i < out.size()) {
                out[i] = row;
            } else {
                out.push_back(row);
            }
            ++i;
        }
    }
}

}  // namespace

TwRuleEngine::World TwGatherRuleWorld(const Snapshots& snapshots, double now,
                                      std::map<wxString, bool>& ever_connected,
                                      std::vector<TwTaskRow>& tasks,
                                      std::vector<TwProjectRow>& projects) {
    TwRuleEngine::World world;
    world.now = now;
    for (const auto& [name, snapshot] : snapshots) {
        // A null snapshot counts as not connected and still gets an entry in world.connected.
        const bool connected = snapshot && snapshot->connected;
        if (connected) {
            ever_connected[name] = true;
        }
        world.connected[name] = connected;
    }
    Refill(tasks, snapshots, &TwSnapshot::tasks);
    Refill(projects, snapshots, &TwSnapshot::projects);
    world.tasks = &tasks;
    world.projects = &projects;
    // Taken after this pass's additions, so a computer first connected now already counts.
    world.ever_connected = ever_connected;
    return world;
}
