// The local BOINC client's job logs, one "job_log_*.txt" per project with one
// line per finished task, read into history rows to seed an empty history.
#pragma once

#include <vector>

#include <wx/string.h>

#include "core/tw_snapshot.h"

// The rows of every job log in `dir` (files named "job_log_*.txt", exactly
// that case, in the directory's listing order; within a file in line order),
// given `computer` as their computer and the file name between "job_log_"
// and ".txt" as their project. Only reads, and reports nothing: a missing
// directory, or a file that is not a regular file or cannot be read, gives
// no rows.
std::vector<TwHistoryRow> TwReadJobLogs(const wxString& computer, const wxString& dir);
