#pragma once

#include <string>
#include <vector>

class XML_PARSER;
class MIOFILE;
class APP;
class APP_VERSION;
class PROJECT;
class WORKUNIT;

// One task. The links are set only for tasks of a client state; a task of
// a task-list reply keeps them null.
class RESULT {
  public:
    std::string name;
    std::string wu_name;
    std::string project_url;
    int version_num;
    std::string plan_class;
    double report_deadline;
    double received_time;
    bool ready_to_report;
    bool got_server_ack;
    double final_cpu_time;
    double final_elapsed_time;
    // 0 new, 1 downloading, 2 ready or running, 3 computation error,
    // 4 uploading, 5 uploaded, 6 aborted, 7 upload failed
    int state;
    int scheduler_state;  // 0 while the task was never started
    int exit_status;
    int signal;
    bool suspended_via_gui;
    bool project_suspended_via_gui;
    bool coproc_missing;
    bool gpu_mem_wait;
    bool active_task;       // the reply holds an active-task block
    int active_task_state;  // 1 executing, 9 suspended
    int app_version_num;
    int slot;
    int pid;
    double checkpoint_cpu_time;
    double current_cpu_time;
    double fraction_done;
    double elapsed_time;
    double swap_size;
    double working_set_size_smoothed;
    double estimated_cpu_time_remaining;
    bool supports_graphics;
    int graphics_mode_acked;
    bool too_large;
    bool needs_shmem;
    bool edf_scheduled;  // the client runs it at high priority
    std::string graphics_exec_path;
    std::string slot_path;
    std::string resources;
    bool scheduler_wait;
    std::string scheduler_wait_reason;

    APP* app;
    WORKUNIT* workunit;
    PROJECT* project;
    APP_VERSION* app_version;

    RESULT() { clear(); }
    // Every field to its default except resources, which stays.
    void clear();
    // Line scan up to "</result>" in which the first element of each tag
    // wins; the fields are not reset first. 0 or -112.
    int parse(XML_PARSER& xp);
};

// Tasks of a task-list reply; owns its records.
class RESULTS {
  public:
    std::vector<RESULT*> results;

    RESULTS() = default;
    RESULTS(const RESULTS&) = delete;
    RESULTS& operator=(const RESULTS&) = delete;
    ~RESULTS() { clear(); }
    void clear();
};

// Reader of a task-list reply: one RESULT per "<result>" line, kept
// whatever its reader returned. 0 at "</results>", -155 on an
// unauthorised reply, -112 when "</results>" never comes.
int parse_results(XML_PARSER& xp, RESULTS& results);
