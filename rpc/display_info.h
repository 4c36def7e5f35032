#pragma once

#include <string>

// Where a task's graphics should appear.
struct DISPLAY_INFO {
    char window_station[256] = "";
    char desktop[256] = "";
    char display[256] = "";

    // Appends a request line for each non-empty field, its text escaped.
    void print_str(std::string& out) const;
};
