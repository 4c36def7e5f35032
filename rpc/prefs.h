// A client's computing preferences: the record, the mask of the
// preferences a text named, the daily and per-day time windows, and reading
// and writing the preferences text.
#pragma once

#include "rpc/miofile.h"
#include "rpc/parse.h"

// Modes of a time window.
constexpr int TIME_SPAN_ALWAYS = 7000;
constexpr int TIME_SPAN_NEVER = 7001;
constexpr int TIME_SPAN_BETWEEN = 7002;

// One window of a day in hours, 0 to 24; start after end runs over midnight.
struct TIME_SPAN {
    bool present = false;  // used for the days of a WEEK_PREFS
    double start_hour = 0;
    double end_hour = 0;

    bool suspended(double hour) const;
    int mode() const;
};

// Per-day windows, 0 Sunday to 6 Saturday (tm_wday).
struct WEEK_PREFS {
    TIME_SPAN days[7] = {};

    // A day outside 0..6 is ignored by all three.
    void set(int day, double start, double end);
    void set(int day, TIME_SPAN* window);
    void unset(int day);  // keeps the day's hours
};

// The window for every day, replaced on a day that week holds.
struct TIME_PREFS : TIME_SPAN {
    WEEK_PREFS week;

    void clear();
    bool suspended() const;  // for the current local time
};

// Which maskable preferences a text named; each flag is named after its element.
struct GLOBAL_PREFS_MASK {
    bool run_on_batteries = false;
    bool run_if_user_active = false;
    bool run_gpu_if_user_active = false;
    bool idle_time_to_run = false;
    bool suspend_if_no_recent_input = false;
    bool suspend_cpu_usage = false;
    bool start_hour = false;
    bool end_hour = false;
    bool net_start_hour = false;
    bool net_end_hour = false;
    bool leave_apps_in_memory = false;
    bool confirm_before_connecting = false;
    bool hangup_if_dialed = false;
    bool dont_verify_images = false;
    bool work_buf_min_days = false;
    bool work_buf_additional_days = false;
    bool max_ncpus_pct = false;
    bool max_cpus = false;
    bool cpu_scheduling_period_minutes = false;
    bool disk_interval = false;
    bool disk_max_used_gb = false;
    bool disk_max_used_pct = false;
    bool disk_min_free_gb = false;
    bool vm_max_used_pct = false;
    bool ram_max_used_busy_pct = false;
    bool ram_max_used_idle_pct = false;
    bool max_bytes_sec_up = false;
    bool max_bytes_sec_down = false;
    bool cpu_usage_limit = false;
    bool daily_xfer_limit_mb = false;
    bool daily_xfer_period_days = false;

    void clear() { *this = GLOBAL_PREFS_MASK(); }
    void set_all();  // every flag but suspend_cpu_usage
    bool are_prefs_set() const;
    bool are_simple_prefs_set() const;
};

struct GLOBAL_PREFS {
    double mod_time = 0;  // seconds since 1970
    bool run_on_batteries = true;
    bool run_if_user_active = true;
    bool run_gpu_if_user_active = false;
    double idle_time_to_run = 3;
    double suspend_if_no_recent_input = 0;
    double suspend_cpu_usage = 25;
    bool leave_apps_in_memory = false;
    bool confirm_before_connecting = true;
    bool hangup_if_dialed = false;
    bool dont_verify_images = false;
    TIME_PREFS compute_window;
    TIME_PREFS network_window;
    double work_buf_min_days = 0.1;
    double work_buf_additional_days = 0.25;
    double max_ncpus_pct = 0;
    int max_cpus = 0;
    double cpu_scheduling_period_minutes = 60;
    double disk_interval = 60;
    double disk_max_used_gb = 10;
    double disk_max_used_pct = 50;
    double disk_min_free_gb = 0.1;
    double vm_max_used_fraction = 0.75;  // the three memory limits: per cent on the wire
    double ram_max_used_busy_fraction = 0.5;
    double ram_max_used_idle_fraction = 0.9;
    double max_bytes_sec_up = 0;
    double max_bytes_sec_down = 0;
    double cpu_usage_limit = 100;  // above 0, at most 100
    double daily_xfer_limit_mb = 0;
    int daily_xfer_period_days = 0;
    char source_project[256] = "";
    char source_scheduler[256] = "";
    bool host_specific = false;

    // Defaults, keeping mod_time, source_project, source_scheduler and host_specific.
    void defaults();
    void clear_bools();
    void init() { *this = GLOBAL_PREFS(); }

    int parse_day(XML_PARSER& xp);
    // Applies a preferences text on top of the current values.
    int parse_override(XML_PARSER& xp, const char* venue, bool& found_venue,
                       GLOBAL_PREFS_MASK& mask);
    // The same from the defaults, with the six clear_bools preferences false.
    int parse(XML_PARSER& xp, const char* venue, bool& found_venue, GLOBAL_PREFS_MASK& mask);
    int parse_file(const char* path, const char* venue, bool& found_venue);

    void write_day_prefs(MIOFILE& out) const;
    int write(MIOFILE& out) const;
    // Only the masked preferences and the day windows; nothing for an empty mask.
    int write_subset(MIOFILE& out, const GLOBAL_PREFS_MASK& mask) const;
};
