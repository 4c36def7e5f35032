// One line of a BOINC client's job log: the completion time, then key and
// value pairs, all separated by runs of blanks (a tab is part of a token).
// Keys read: "ct" CPU time, "et" elapsed time, "nm" the task's name, "es"
// the exit status; the client writes more, which are skipped with their
// values. Plain bytes, no toolkit, so the fuzzer can take it alone.
#pragma once

#include <string_view>

struct TwJobLogLine {
    std::string_view name;  // the line's own bytes
    double completed_at = 0;
    double elapsed = 0;
    double cpu_time = 0;
    int exit_status = 0;
};

// Reads `line` (without its line end) into `entry`. A value that is not a
// finite number as a whole leaves its field as it was; a key given twice
// keeps its last readable value; a key without a value ends the line. True
// when the line names a task completed at a time above 0: only those make a
// history row.
bool TwParseJobLogLine(std::string_view line, TwJobLogLine& entry);
