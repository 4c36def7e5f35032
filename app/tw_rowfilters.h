// The narrowing of a rebuild's rows by the project side bar and by the
// task filters of the "/Filter" settings.
#pragma once

#include <algorithm>
#include <vector>

#include <wx/string.h>

#include "core/tw_settings.h"
#include "core/tw_snapshot.h"

// Keeps the rows of `project` only; an empty project keeps everything.
template <class Row>
void TwKeepProject(std::vector<Row>& rows, const wxString& project) {
    if (!project.empty()) {
        std::erase_if(rows, [&](const Row& row) { return row.project != project; });
    }
}

// Whether a task passes the type switches and the only-active switch.
bool TwTaskPassesFilters(const TwTaskRow& task, const TwSettings& settings);

// Keeps the tasks that pass; does nothing while every filter is open.
void TwFilterTasks(std::vector<TwTaskRow>& tasks, const TwSettings& settings);
