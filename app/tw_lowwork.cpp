/*
 * Raises the low-work flag on project rows whose computer and project match a settings slot with a
 * CPU or GPU threshold above the row's task count. Slots with no threshold are dropped first, and
 * all texts are lower-cased once, which makes the matching case-blind.
 */
#include "app/tw_lowwork.h"

namespace {

// A slot with its texts lower-cased once for all rows.
struct ActiveSlot {
    wxString computer;
    wxString project;
    int cpu;
    int gpu;
};

bool Matches(const ActiveSlot& slot, const wxString& computer, const wxString& project) {
    // An empty slot text matches anything. Computer "" with project "seti" matches the seti rows
    // of every computer.
    return (slot.computer.empty() || computer.Contains(slot.computer)) &&
           (slot.project.empty() || project.Contains(slot.project));
}

bool Raises(const ActiveSlot& slot, const TwProjectRow& row) {
    // A threshold of 0 is off. With cpu 3 and 2 CPU tasks the flag is raised, while cpu 0 never
    // raises it.
    return (slot.cpu > 0 && row.cpu_tasks < slot.cpu) || (slot.gpu > 0 && row.gpu_tasks < slot.gpu);
}

}  // namespace

void TwMarkLowWork(std::vector<TwProjectRow>& projects, const TwLowWorkSlots& slots) {
    std::vector<ActiveSlot> active;
    for (const TwLowWorkSlot& slot : slots) {
        if (slot.cpu > 0 || slot.gpu > 0) {
            active.push_back({slot.computer.Lower(), slot.project.Lower(), slot.cpu, slot.gpu});
        }
    }
    for (TwProjectRow& row : projects) {
        // Cleared on every call, so a flag from an earlier pass does not stay once no slot raises
        // it.
        row.low_work_warning = false;
        if (active.empty()) {
            continue;
        }
        const wxString computer = row.computer.Lower();
        const wxString project = row.project.Lower();
        for (const ActiveSlot& slot : active) {
            if (Matches(slot, computer, project) && Raises(slot, row)) {
                row.low_work_warning = true;
                break;
            }
        }
    }
}
