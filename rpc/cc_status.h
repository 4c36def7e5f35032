#pragma once

class MIOFILE;

// The client's run, GPU and network modes and why it is suspended.
struct CC_STATUS {
    int network_status = -1;
    bool ams_password_error = false;
    bool manager_must_quit = false;
    int task_suspend_reason = -1;
    int task_mode = -1;
    int task_mode_perm = -1;
    double task_mode_delay = 0;
    int gpu_mode = -1;
    int gpu_mode_perm = -1;
    double gpu_mode_delay = 0;
    int network_suspend_reason = -1;
    int network_mode = -1;
    int network_mode_perm = -1;
    double network_mode_delay = 0;
    bool disallow_attach = false;
    bool simple_gui_only = false;

    void clear();
    // Reads lines over the current values up to "</cc_status>": 0, or -112.
    int parse(MIOFILE& in);
};
