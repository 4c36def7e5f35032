// What the task model shows: the text of every cell and the row colours.
#include <algorithm>

#include "core/tw_settings.h"
#include "views/tw_format.h"
#include "views/tw_taskmodel.h"

namespace {

// Task rows under an expanded group header are indented in the first column.
const wxString kChildIndent = "      ";

wxString CpuPercentText(double cpu_pct) {
    return cpu_pct > 0 ? fmtFixed(cpu_pct, gSettings.cpu_digits) : wxString("-");
}

wxString ElapsedText(double elapsed, double cpu_time) {
    return fmtElapsed(elapsed) + " (" + fmtElapsed(cpu_time) + ")";
}

wxString UseText(double cpus) {
    if (!(cpus > 0)) {
        return wxString();
    }
    return gSettings.condense_use ? fmtGeneral(cpus, 3) + "C" : fmtFixed(cpus, 2) + " CPU";
}

// Rounds a progress percentage for the progress-bar column.
long ProgressValue(double progress_pct) {
    const double rounded = progress_pct + 0.5;
    if (!(rounded > 0)) {
        return 0;  // also a value that is not a number
    }
    return static_cast<long>(std::min(rounded, 1e9));
}

wxString TaskText(const TwTaskRow& task, unsigned col, bool indented) {
    switch (col) {
        case 0:
            return indented ? kChildIndent + task.project : task.project;
        case 1:
            return task.application;
        case 2:
            return task.name;
        case 3:
            return CpuPercentText(task.cpu_pct);
        case 4:
            return ElapsedText(task.elapsed, task.cpu_time);
        case 5:
            return fmtElapsed(task.time_left);
        case 7:
            return fmtDeadline(task.deadline);
        case 8:
            return UseText(task.cpus);
        case 9:
            return task.status;
        case 10:
            return task.computer;
        case 11:
            return task.account;
        case 12:
            return fmtElapsed(task.checkpoint_cpu_time);
        case 13:
            return fmtDeadline(task.received_time);
        case 14:
            return fmtFixed(task.sched_priority, 2);
        case 15:
            return fmtBytes(task.swap_size);
        case 16:
            return fmtBytes(task.working_set);
        default:
            return wxString();
    }
}

wxString GroupText(const TwGroupNode& group, unsigned col) {
    switch (col) {
        case 0:
            return group.project;
        case 1:
            return group.application;
        case 2:
            return wxString::Format("%s%zu [Tasks], double click to %s",
                                    group.expanded ? "- " : "+ ", group.rows.size(),
                                    group.expanded ? "collapse" : "expand");
        case 3:
            return CpuPercentText(group.cpu_pct);
        case 4:
            return group.elapsed > 0 ? ElapsedText(group.elapsed, group.cpu_time)
                                     : wxString("- (-)");
        case 5:
            return fmtElapsed(group.time_left);
        case 7:
            return fmtDeadline(group.deadline);
        case 9:
            return group.status;
        case 10:
            return group.computer;
        default:
            return wxString();
    }
}

// The task a row shows by itself: a task row's task, or the only task of a
// group's header; none for the header of a group of several tasks.
const TwTaskRow* ShownTask(const TwTaskModel::FlatRow& row) {
    if (row.child >= 0) {
        return &row.group->rows[row.child];
    }
    return row.group->rows.size() == 1 ? &row.group->rows.front() : nullptr;
}

bool IsOpaqueWhite(const wxColour& colour) {
    return colour.Red() == 255 && colour.Green() == 255 && colour.Blue() == 255 &&
           colour.Alpha() == wxALPHA_OPAQUE;
}

// The background of a row with these flags; an invalid colour for none.
wxColour RowColour(bool deadline_warning, int status_category, bool gpu) {
    if (deadline_warning && gSettings.warning_colour.IsOk()) {
        return gSettings.warning_colour;
    }
    if (status_category < 0 || status_category >= TwSettings::kCategories) {
        return wxColour();
    }
    const wxColour& colour = (gpu ? gSettings.gpu_colours : gSettings.cpu_colours)[status_category];
    return colour.IsOk() && !IsOpaqueWhite(colour) ? colour : wxColour();
}

// A task row goes by its own flags; a header, also of a single task, by its
// group's: the warning of any task, category and GPU flag of the first.
wxColour TaskColour(const TwTaskRow& task) {
    return RowColour(task.deadline_warning, task.status_category, task.gpu);
}

wxColour GroupColour(const TwGroupNode& group) {
    return RowColour(group.deadline_warning, group.status_category, group.gpu);
}

}  // namespace

unsigned TwTaskModel::GetColumnCount() const {
    return kColumnCount;
}

wxString TwTaskModel::GetColumnType(unsigned col) const {
    return col == kProgressColumn ? "long" : "string";
}

void TwTaskModel::GetValueByRow(wxVariant& value, unsigned row, unsigned col) const {
    if (row >= rows.size()) {
        value = wxString();
        return;
    }
    const FlatRow& flat = rows[row];
    const TwTaskRow* task = ShownTask(flat);
    if (col == kProgressColumn) {
        value = ProgressValue(task ? task->progress_pct : flat.group->progress_pct);
        return;
    }
    value = task ? TaskText(*task, col, flat.child >= 0) : GroupText(*flat.group, col);
}

bool TwTaskModel::SetValueByRow(const wxVariant&, unsigned, unsigned) {
    return false;  // read-only
}

bool TwTaskModel::GetAttrByRow(unsigned row, unsigned, wxDataViewItemAttr& attr) const {
    if (!gSettings.colour_rows || row >= rows.size()) {
        return false;
    }
    const FlatRow& flat = rows[row];
    const wxColour colour =
        flat.child >= 0 ? TaskColour(flat.group->rows[flat.child]) : GroupColour(*flat.group);
    if (!colour.IsOk()) {
        return false;
    }
    attr.SetBackgroundColour(colour);
    return true;
}
