// A client configuration with every option away from its default, and the
// exact text it is written as.
#pragma once

#include <cstdio>

#include "rpc/cc_config.h"

// Changes four flags on a fresh LOG_FLAGS. The log_flags block of kSampleConfigText shows exactly
// these four with the values set here: file_xfer 0, and priority_debug, unparsed_xml and
// work_fetch_debug 1.
inline LOG_FLAGS sample_log_flags() {
    LOG_FLAGS flags;
    flags.file_xfer = false;
    flags.priority_debug = true;
    flags.unparsed_xml = true;
    flags.work_fetch_debug = true;
    return flags;
}

inline void set_coproc(COPROC& coproc, const char* type, int count, double peak_flops) {
    // snprintf bounds the copy to the type array, cutting a longer name. specified_in_config marks
    // the entry as configured, and only configured entries get a coproc block in the text.
    snprintf(coproc.type, sizeof(coproc.type), "%s", type);
    coproc.count = count;
    coproc.peak_flops = peak_flops;
    coproc.specified_in_config = true;
}

// Entry 0 is left as constructed, and entry 3 is marked as not configured, so the text holds
// coproc blocks for entries 1 and 2 only, even with entry_count 4.
inline CC_CONFIG sample_config() {
    CC_CONFIG c;
    c.abort_jobs_on_exit = true;
    c.allow_remote_gui_rpc = true;
    c.alt_platforms = {"i686-pc-linux-gnu", "x86_64-pc-linux-musl"};
    c.client_version_check_url = "https://example.org/v.xml";
    // The & here must come out as &amp; in the text, as must the < in "b<c.exe" and the < and & in
    // the proxy password.
    c.client_new_version_text = "New & Better";
    c.client_download_url = "https://example.org/dl";
    // The NVIDIA peak of 1.5e12 is written with six decimals as 1500000000000.000000. Its three
    // device numbers are written space-separated as "4 5 6", while the ATI entry with count 0 gets
    // an empty device_nums element.
    set_coproc(c.coprocs.entries[1], "NVIDIA", 3, 1.5e12);
    c.coprocs.entries[1].device_nums[0] = 4;
    c.coprocs.entries[1].device_nums[1] = 5;
    c.coprocs.entries[1].device_nums[2] = 6;
    set_coproc(c.coprocs.entries[2], "ATI", 0, 0);
    set_coproc(c.coprocs.entries[3], "intel_gpu", 1, 0);
    c.coprocs.entries[3].specified_in_config = false;  // detected, not configured
    c.coprocs.entry_count = 4;
    c.disallow_attach = true;
    c.dont_contact_ref_site = true;
    c.lower_client_priority = true;
    c.dont_use_vbox = true;
    // The second exclusion has an empty type and app and device -1, so its block carries only url
    // and device_num -1. Both exclusion blocks sit at a shallower indent than the other options,
    // and the text is compared exactly.
    c.exclude_gpus = {{"http://a.org/", "NVIDIA", "app1", 1}, {"http://b.org/", "", "", -1}};
    c.exclusive_apps = {"a.exe", "b<c.exe"};
    c.exclusive_gpu_apps = {"game"};
    c.exit_after_finish = true;
    c.exit_when_idle = true;
    c.fetch_on_update = true;
    c.force_auth = "local";
    c.http_1_0 = true;
    c.http_transfer_timeout = 301;
    c.http_transfer_timeout_bps = 11;
    // ignore_gpu_dev uses the same slot numbers as the coproc entries: slot 1 is written as
    // ignore_nvidia_dev (0 and 2), slot 2 as ignore_ati_dev (1) and slot 3 as ignore_intel_dev
    // (3).
    c.ignore_gpu_dev[1] = {0, 2};
    c.ignore_gpu_dev[2] = {1};
    c.ignore_gpu_dev[3] = {3};
    c.max_event_log_lines = 2001;
    c.max_file_xfers = 9;
    c.max_file_xfers_per_project = 3;
    c.max_stderr_file_size = 4;
    c.max_stdout_file_size = 5;
    c.max_tasks_reported = 6;
    c.ncpus = 7;
    c.network_test_url = "http://net.example/";
    c.no_alt_platform = true;
    c.no_info_fetch = true;
    c.no_priority_change = true;
    c.process_priority = 2;
    c.process_priority_special = 3;
    // The two true proxy flags are written as empty elements such as <use_http_proxy/>. The socks
    // name and socks user fields, left empty, still appear as empty elements, and the proxy_info
    // block starts at column zero.
    c.proxy_info.use_http_proxy = true;
    c.proxy_info.use_http_auth = true;
    snprintf(c.proxy_info.http_server_name, 256, "proxy.lan");
    c.proxy_info.http_server_port = 3128;
    snprintf(c.proxy_info.http_user_name, 256, "user");
    snprintf(c.proxy_info.http_user_passwd, 256, "p<w&d");
    c.proxy_info.socks_server_port = 1080;
    snprintf(c.proxy_info.no_proxy, 256, "localhost,.lan");
    // The half-life is held in seconds and written in days: 2 * 86400 = 172800 seconds gives
    // <rec_half_life_days>2.000000.
    c.rec_half_life = 2 * 86400;
    c.report_results_immediately = true;
    c.save_stats_days = 31;
    c.skip_cpu_benchmarks = true;
    // Doubles are written with six decimals, so 12.5 appears as 12.500000.
    c.start_delay = 12.5;
    c.stderr_head = true;
    c.unsigned_apps_ok = true;
    c.use_certs = true;
    c.vbox_window = true;
    return c;
}

// Booleans are written as 0 or 1, and options not set in sample_config, such as
// allow_multiple_clients and no_gpus, still appear with 0. Each of these lines must match the
// writer's output byte for byte, indentation included.
inline constexpr char kSampleConfigText[] =
    "<cc_config>\n"
    "    <log_flags>\n"
    "        <file_xfer>0</file_xfer>\n"
    "        <sched_ops>1</sched_ops>\n"
    "        <task>1</task>\n"
    "        <app_msg_receive>0</app_msg_receive>\n"
    "        <app_msg_send>0</app_msg_send>\n"
    "        <async_file_debug>0</async_file_debug>\n"
    "        <benchmark_debug>0</benchmark_debug>\n"
    "        <checkpoint_debug>0</checkpoint_debug>\n"
    "        <coproc_debug>0</coproc_debug>\n"
    "        <cpu_sched>0</cpu_sched>\n"
    "        <cpu_sched_debug>0</cpu_sched_debug>\n"
    "        <cpu_sched_status>0</cpu_sched_status>\n"
    "        <dcf_debug>0</dcf_debug>\n"
    "        <disk_usage_debug>0</disk_usage_debug>\n"
    "        <file_xfer_debug>0</file_xfer_debug>\n"
    "        <gui_rpc_debug>0</gui_rpc_debug>\n"
    "        <heartbeat_debug>0</heartbeat_debug>\n"
    "        <http_debug>0</http_debug>\n"
    "        <http_xfer_debug>0</http_xfer_debug>\n"
    "        <idle_detection_debug>0</idle_detection_debug>\n"
    "        <mem_usage_debug>0</mem_usage_debug>\n"
    "        <network_status_debug>0</network_status_debug>\n"
    "        <notice_debug>0</notice_debug>\n"
    "        <poll_debug>0</poll_debug>\n"
    "        <priority_debug>1</priority_debug>\n"
    "        <proxy_debug>0</proxy_debug>\n"
    "        <rr_simulation>0</rr_simulation>\n"
    "        <rrsim_detail>0</rrsim_detail>\n"
    "        <sched_op_debug>0</sched_op_debug>\n"
    "        <scrsave_debug>0</scrsave_debug>\n"
    "        <slot_debug>0</slot_debug>\n"
    "        <state_debug>0</state_debug>\n"
    "        <statefile_debug>0</statefile_debug>\n"
    "        <suspend_debug>0</suspend_debug>\n"
    "        <task_debug>0</task_debug>\n"
    "        <time_debug>0</time_debug>\n"
    "        <trickle_debug>0</trickle_debug>\n"
    "        <unparsed_xml>1</unparsed_xml>\n"
    "        <work_fetch_debug>1</work_fetch_debug>\n"
    "    </log_flags>\n"
    "    <options>\n"
    "        <abort_jobs_on_exit>1</abort_jobs_on_exit>\n"
    "        <allow_multiple_clients>0</allow_multiple_clients>\n"
    "        <allow_remote_gui_rpc>1</allow_remote_gui_rpc>\n"
    "        <alt_platform>i686-pc-linux-gnu</alt_platform>\n"
    "        <alt_platform>x86_64-pc-linux-musl</alt_platform>\n"
    "        <client_version_check_url>https://example.org/v.xml</client_version_check_url>\n"
    "        <client_new_version_text>New &amp; Better</client_new_version_text>\n"
    "        <client_download_url>https://example.org/dl</client_download_url>\n"
    "        <coproc>\n"
    "            <type>NVIDIA</type>\n"
    "            <count>3</count>\n"
    "            <peak_flops>1500000000000.000000</peak_flops>\n"
    "            <device_nums>4 5 6</device_nums>\n"
    "        </coproc>\n"
    "        <coproc>\n"
    "            <type>ATI</type>\n"
    "            <count>0</count>\n"
    "            <peak_flops>0.000000</peak_flops>\n"
    "            <device_nums></device_nums>\n"
    "        </coproc>\n"
    "        <disallow_attach>1</disallow_attach>\n"
    "        <dont_check_file_sizes>0</dont_check_file_sizes>\n"
    "        <dont_contact_ref_site>1</dont_contact_ref_site>\n"
    "        <lower_client_priority>1</lower_client_priority>\n"
    "        <dont_suspend_nci>0</dont_suspend_nci>\n"
    "        <dont_use_vbox>1</dont_use_vbox>\n"
    "    <exclude_gpu>\n"
    "        <url>http://a.org/</url>\n"
    "        <device_num>1</device_num>\n"
    "        <type>NVIDIA</type>\n"
    "        <app>app1</app>\n"
    "    </exclude_gpu>\n"
    "    <exclude_gpu>\n"
    "        <url>http://b.org/</url>\n"
    "        <device_num>-1</device_num>\n"
    "    </exclude_gpu>\n"
    "        <exclusive_app>a.exe</exclusive_app>\n"
    "        <exclusive_app>b&lt;c.exe</exclusive_app>\n"
    "        <exclusive_gpu_app>game</exclusive_gpu_app>\n"
    "        <exit_after_finish>1</exit_after_finish>\n"
    "        <exit_before_start>0</exit_before_start>\n"
    "        <exit_when_idle>1</exit_when_idle>\n"
    "        <fetch_minimal_work>0</fetch_minimal_work>\n"
    "        <fetch_on_update>1</fetch_on_update>\n"
    "        <force_auth>local</force_auth>\n"
    "        <http_1_0>1</http_1_0>\n"
    "        <http_transfer_timeout>301</http_transfer_timeout>\n"
    "        <http_transfer_timeout_bps>11</http_transfer_timeout_bps>\n"
    "        <ignore_nvidia_dev>0</ignore_nvidia_dev>\n"
    "        <ignore_nvidia_dev>2</ignore_nvidia_dev>\n"
    "        <ignore_ati_dev>1</ignore_ati_dev>\n"
    "        <ignore_intel_dev>3</ignore_intel_dev>\n"
    "        <max_event_log_lines>2001</max_event_log_lines>\n"
    "        <max_file_xfers>9</max_file_xfers>\n"
    "        <max_file_xfers_per_project>3</max_file_xfers_per_project>\n"
    "        <max_stderr_file_size>4</max_stderr_file_size>\n"
    "        <max_stdout_file_size>5</max_stdout_file_size>\n"
    "        <max_tasks_reported>6</max_tasks_reported>\n"
    "        <ncpus>7</ncpus>\n"
    "        <network_test_url>http://net.example/</network_test_url>\n"
    "        <no_alt_platform>1</no_alt_platform>\n"
    "        <no_gpus>0</no_gpus>\n"
    "        <no_info_fetch>1</no_info_fetch>\n"
    "        <no_opencl>0</no_opencl>\n"
    "        <no_priority_change>1</no_priority_change>\n"
    "        <os_random_only>0</os_random_only>\n"
    "        <process_priority>2</process_priority>\n"
    "        <process_priority_special>3</process_priority_special>\n"
    "<proxy_info>\n"
    "    <use_http_proxy/>\n"
    "    <use_http_auth/>\n"
    "    <socks_server_name></socks_server_name>\n"
    "    <socks_server_port>1080</socks_server_port>\n"
    "    <http_server_name>proxy.lan</http_server_name>\n"
    "    <http_server_port>3128</http_server_port>\n"
    "    <socks5_user_name></socks5_user_name>\n"
    "    <socks5_user_passwd></socks5_user_passwd>\n"
    "    <http_user_name>user</http_user_name>\n"
    "    <http_user_passwd>p&lt;w&amp;d</http_user_passwd>\n"
    "    <no_proxy>localhost,.lan</no_proxy>\n"
    "</proxy_info>\n"
    "        <rec_half_life_days>2.000000</rec_half_life_days>\n"
    "        <report_results_immediately>1</report_results_immediately>\n"
    "        <run_apps_manually>0</run_apps_manually>\n"
    "        <save_stats_days>31</save_stats_days>\n"
    "        <skip_cpu_benchmarks>1</skip_cpu_benchmarks>\n"
    "        <simple_gui_only>0</simple_gui_only>\n"
    "        <start_delay>12.500000</start_delay>\n"
    "        <stderr_head>1</stderr_head>\n"
    "        <suppress_net_info>0</suppress_net_info>\n"
    "        <unsigned_apps_ok>1</unsigned_apps_ok>\n"
    "        <use_all_gpus>0</use_all_gpus>\n"
    "        <use_certs>1</use_certs>\n"
    "        <use_certs_only>0</use_certs_only>\n"
    "        <vbox_window>1</vbox_window>\n"
    "    </options>\n"
    "</cc_config>\n";
