#pragma once

#include <array>
#include <vector>

#include <wx/colour.h>
#include <wx/string.h>

// One low-on-work warning rule: projects matching both texts warn when they
// have fewer tasks than a threshold above 0.
struct TwLowWorkSlot {
    wxString computer;  // part of a computer name; empty matches all
    wxString project;   // part of a project name; empty matches all
    int cpu = 0;        // CPU-task threshold, 0 = off
    int gpu = 0;        // GPU-task threshold, 0 = off

    bool operator==(const TwLowWorkSlot&) const = default;
};

// The program's own settings, a plain value. The defaults below are also
// what Load gives for a missing key.
struct TwSettings {
    static constexpr int kCategories = 9;  // task status categories 0..8
    static constexpr int kLowWorkSlots = 4;
    using CategoryColours = std::array<wxColour, kCategories>;

    int poll_interval_ms = 0;  // 0 or less = by the number of enabled computers
    int retention_days = 7;    // 0 = keep all
    int message_limit = 2000;
    bool colour_rows = true;
    int tree_sash = 0;  // 0 or less = fit the tree
    bool start_client = false;
    bool stop_client_exit = false;
    int client_delay = 5;  // seconds
    bool hide_at_startup = false;
    bool project_sidebar = false;
    bool stripes = false;
    bool grid_h = true;
    bool grid_v = false;
    bool pct_rect = true;
    bool time_days = true;
    bool thousands = true;
    bool friendly_name = true;
    int cpu_digits = 2;
    int progress_digits = 3;
    bool deadline_remaining = false;
    bool condense_use = true;
    bool cpu_long_average = true;
    std::vector<wxString> status_order;  // empty = DefaultStatusOrder()
    bool history_logging = true;
    int long_term_after = 0;  // days; 0 = never
    bool history_backup = false;
    bool combine_computer = true;
    bool combine_project = true;
    bool combine_application = true;
    bool combine_status = true;
    bool warn_deadline = false;
    int deadline_days = 0;
    double deadline_hours = 12.0;
    wxColour warning_colour{255, 80, 80};
    std::array<TwLowWorkSlot, kLowWorkSlots> low_work;
    int scan_timeout_ms = 700;
    int scan_slow_timeout_ms = 4000;
    bool filter_only_active = false;
    bool filter_cpu = true;
    bool filter_gpu = true;
    bool filter_nci = true;
    int window_width = 0;
    int window_height = 0;
    bool window_maximized = false;
    CategoryColours cpu_colours;  // row backgrounds by status category
    CategoryColours gpu_colours;
    wxColour colour_nonewwork{255, 240, 180};

    TwSettings();

    // Replaces every field by the stored value, the default where a key is
    // missing or unreadable. Never fails.
    void Load();
    // Writes every field and flushes; keys of other parts stay as they are.
    void Save() const;
    // Sets the CPU and GPU category colours to their defaults.
    void ResetColours();

    // Name of status category 0..8; "" for any other value.
    static const char* StateName(int category);
    static std::vector<wxString> DefaultStatusOrder();
    // Position of `status` in the status order (exact match); texts not in
    // the order rank after all listed ones.
    int StatusRank(const wxString& status) const;

    bool operator==(const TwSettings&) const = default;
};

// The program's settings. Written on the GUI thread only, and saved after
// every change: other threads read the scalars they need through
// TwThreadSettingsNow() (core/tw_thread_settings.h), never from here.
extern TwSettings gSettings;
