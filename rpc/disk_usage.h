#pragma once

#include <vector>

class PROJECT;
class RESULT;

// The client's disk use, per project and in total (bytes); owns its
// project records.
struct DISK_USAGE {
    std::vector<PROJECT*> projects;
    double d_total = 0;
    double d_free = 0;
    double d_boinc = 0;
    double d_allowed = 0;

    DISK_USAGE() = default;
    DISK_USAGE(const DISK_USAGE&) = delete;
    DISK_USAGE& operator=(const DISK_USAGE&) = delete;
    ~DISK_USAGE();

    void clear();
};

// Projects and tasks of the client's simple view; owns its records.
struct SIMPLE_GUI_INFO {
    std::vector<PROJECT*> projects;
    std::vector<RESULT*> results;

    SIMPLE_GUI_INFO() = default;
    SIMPLE_GUI_INFO(const SIMPLE_GUI_INFO&) = delete;
    SIMPLE_GUI_INFO& operator=(const SIMPLE_GUI_INFO&) = delete;
    ~SIMPLE_GUI_INFO();

    void clear();
};
