// The client configuration ("cc_config.xml"): message switches, options,
// GPU exclusions, and their XML reading and writing.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "rpc/coproc.h"
#include "rpc/proxy_info.h"

class MIOFILE;
class XML_PARSER;

// The client's message switches, one per "log_flags" element.
struct LOG_FLAGS {
    bool file_xfer = true;
    bool sched_ops = true;
    bool task = true;
    bool app_msg_receive = false;
    bool app_msg_send = false;
    bool async_file_debug = false;
    bool benchmark_debug = false;
    bool checkpoint_debug = false;
    bool coproc_debug = false;
    bool cpu_sched = false;
    bool cpu_sched_debug = false;
    bool cpu_sched_status = false;
    bool dcf_debug = false;
    bool disk_usage_debug = false;
    bool priority_debug = false;
    bool file_xfer_debug = false;
    bool gui_rpc_debug = false;
    bool heartbeat_debug = false;
    bool http_debug = false;
    bool http_xfer_debug = false;
    bool idle_detection_debug = false;
    bool mem_usage_debug = false;
    bool network_status_debug = false;
    bool notice_debug = false;
    bool poll_debug = false;
    bool proxy_debug = false;
    bool rr_simulation = false;
    bool rrsim_detail = false;
    bool sched_op_debug = false;
    bool scrsave_debug = false;
    bool slot_debug = false;
    bool state_debug = false;
    bool statefile_debug = false;
    bool suspend_debug = false;
    bool task_debug = false;
    bool time_debug = false;
    bool trickle_debug = false;
    bool unparsed_xml = false;
    bool work_fetch_debug = false;

    void init() { *this = LOG_FLAGS(); }
    // Reads switches up to "/log_flags"; switches not named keep their values.
    int parse(XML_PARSER& xp);
    int write(MIOFILE& out) const;
};

// A GPU (or one device, or one application's use of it) a project must not use.
struct EXCLUDE_GPU {
    std::string url;
    std::string type;
    std::string app;
    int device_num = -1;

    // Reads one entry up to "/exclude_gpu"; -112 also when it names no "url".
    int parse(XML_PARSER& xp);
    void write(MIOFILE& out) const;
};

// The client options ("options" element of "cc_config").
struct CC_CONFIG {
    bool abort_jobs_on_exit = false;
    bool allow_multiple_clients = false;
    bool allow_remote_gui_rpc = false;
    std::vector<std::string> alt_platforms;
    std::string client_download_url = "https://boinc.berkeley.edu/download.php";
    std::string client_new_version_text;
    std::string client_version_check_url = "https://boinc.berkeley.edu/download.php?xml=1";
    COPROCS coprocs;
    bool disallow_attach = false;
    bool dont_check_file_sizes = false;
    bool dont_contact_ref_site = false;
    bool dont_suspend_nci = false;
    bool dont_use_vbox = false;
    std::vector<EXCLUDE_GPU> exclude_gpus;
    std::vector<std::string> exclusive_apps;
    std::vector<std::string> exclusive_gpu_apps;
    bool exit_after_finish = false;
    bool exit_before_start = false;
    bool exit_when_idle = false;
    bool fetch_minimal_work = false;
    bool fetch_on_update = false;
    std::string force_auth = "default";
    bool http_1_0 = false;
    int http_transfer_timeout_bps = 10;
    int http_transfer_timeout = 300;
    // Devices to leave alone, by processor type: 1 NVIDIA, 2 ATI, 3 Intel (0 CPU unused).
    std::array<std::vector<int>, 4> ignore_gpu_dev;
    bool lower_client_priority = false;
    int max_event_log_lines = 2000;
    int max_file_xfers = 8;
    int max_file_xfers_per_project = 2;
    int max_stderr_file_size = 0;
    int max_stdout_file_size = 0;
    int max_tasks_reported = 0;
    int ncpus = -1;
    std::string network_test_url = "https://www.google.com/";
    bool no_alt_platform = false;
    bool no_gpus = false;
    bool no_info_fetch = false;
    bool no_opencl = false;
    bool no_priority_change = false;
    bool os_random_only = false;
    int process_priority = -1;
    int process_priority_special = -1;
    PROXY_INFO proxy_info;
    double rec_half_life = 10 * 86400.0;  // seconds
    bool report_results_immediately = false;
    bool run_apps_manually = false;
    int save_stats_days = 30;
    bool skip_cpu_benchmarks = false;
    bool simple_gui_only = false;
    double start_delay = 0;
    bool stderr_head = false;
    bool suppress_net_info = false;
    bool unsigned_apps_ok = false;
    bool use_all_gpus = false;
    bool use_certs = false;
    bool use_certs_only = false;
    bool vbox_window = false;

    // Back to the defaults above: lists empty, coprocs and proxy_info cleared.
    void defaults() { *this = CC_CONFIG(); }
    // Reads a "cc_config" element on top of what the records hold.
    int parse(XML_PARSER& xp, LOG_FLAGS& log_flags);
    // Reads an "options" element; lists named by it start empty.
    int parse_options(XML_PARSER& xp);
    int write(MIOFILE& out, const LOG_FLAGS& log_flags) const;
};

// Every byte through tolower in the "C" locale.
void downcase_string(std::string& text);
