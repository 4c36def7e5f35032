/*
 * Reads and writes the client configuration and its message switches from tables rather than one
 * branch per element. kLogFlags pairs each switch name with a LOG_FLAGS member and is used in the
 * same order for reading and writing. Single-valued options sit in runs of Option entries;
 * std::visit on each entry's variant member pointer picks the matching read_value or write_value
 * overload. Lists, coprocessors, GPU exclusions, ignored devices, proxy settings and the half-life
 * are handled by hand in parse_options. CC_CONFIG::write interleaves the runs with those
 * hand-written parts to fix the element order, and the readers match on the tag last fetched by
 * XML_PARSER::get_tag.
 */
#include "rpc/cc_config.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <span>
#include <variant>

#include "rpc/error_numbers.h"
#include "rpc/miofile.h"
#include "rpc/parse.h"
#include "rpc/rpc_request.h"
#include "rpc/url.h"

namespace {

// Names one switch and the LOG_FLAGS member it sets, so one loop serves both parse and write.
struct LogFlag {
    const char* name;
    bool LOG_FLAGS::*flag;
};

// In the order they are written; priority_debug sits after poll_debug there.
constexpr LogFlag kLogFlags[] = {
    {"file_xfer", &LOG_FLAGS::file_xfer},
    {"sched_ops", &LOG_FLAGS::sched_ops},
    {"task", &LOG_FLAGS::task},
    {"app_msg_receive", &LOG_FLAGS::app_msg_receive},
    {"app_msg_send", &LOG_FLAGS::app_msg_send},
    {"async_file_debug", &LOG_FLAGS::async_file_debug},
    {"benchmark_debug", &LOG_FLAGS::benchmark_debug},
    {"checkpoint_debug", &LOG_FLAGS::checkpoint_debug},
    {"coproc_debug", &LOG_FLAGS::coproc_debug},
    {"cpu_sched", &LOG_FLAGS::cpu_sched},
    {"cpu_sched_debug", &LOG_FLAGS::cpu_sched_debug},
    {"cpu_sched_status", &LOG_FLAGS::cpu_sched_status},
    {"dcf_debug", &LOG_FLAGS::dcf_debug},
    {"disk_usage_debug", &LOG_FLAGS::disk_usage_debug},
    {"file_xfer_debug", &LOG_FLAGS::file_xfer_debug},
    {"gui_rpc_debug", &LOG_FLAGS::gui_rpc_debug},
    {"heartbeat_debug", &LOG_FLAGS::heartbeat_debug},
    {"http_debug", &LOG_FLAGS::http_debug},
    {"http_xfer_debug", &LOG_FLAGS::http_xfer_debug},
    {"idle_detection_debug", &LOG_FLAGS::idle_detection_debug},
    {"mem_usage_debug", &LOG_FLAGS::mem_usage_debug},
    {"network_status_debug", &LOG_FLAGS::network_status_debug},
    {"notice_debug", &LOG_FLAGS::notice_debug},
    {"poll_debug", &LOG_FLAGS::poll_debug},
    {"priority_debug", &LOG_FLAGS::priority_debug},
    {"proxy_debug", &LOG_FLAGS::proxy_debug},
    {"rr_simulation", &LOG_FLAGS::rr_simulation},
    {"rrsim_detail", &LOG_FLAGS::rrsim_detail},
    {"sched_op_debug", &LOG_FLAGS::sched_op_debug},
    {"scrsave_debug", &LOG_FLAGS::scrsave_debug},
    {"slot_debug", &LOG_FLAGS::slot_debug},
    {"state_debug", &LOG_FLAGS::state_debug},
    {"statefile_debug", &LOG_FLAGS::statefile_debug},
    {"suspend_debug", &LOG_FLAGS::suspend_debug},
    {"task_debug", &LOG_FLAGS::task_debug},
    {"time_debug", &LOG_FLAGS::time_debug},
    {"trickle_debug", &LOG_FLAGS::trickle_debug},
    {"unparsed_xml", &LOG_FLAGS::unparsed_xml},
    {"work_fetch_debug", &LOG_FLAGS::work_fetch_debug},
};
// Fails to compile if an entry is added or dropped without updating the count, a reminder to keep
// this table and LOG_FLAGS in step.
static_assert(std::size(kLogFlags) == 39);

// One single-valued option: element name, field, and whether its text is
// lower-cased on reading.
struct Option {
    const char* name;
    std::variant<bool CC_CONFIG::*, int CC_CONFIG::*, double CC_CONFIG::*, std::string CC_CONFIG::*>
        field;
    // Only valid for string members: read_option reaches the string with std::get, which throws
    // std::bad_variant_access for any other held type.
    bool lower_case = false;
};

// The single-valued options in runs, each run in the order it is written;
// the lists and nested elements are written between the runs.
constexpr Option kHeadOptions[] = {
    {"abort_jobs_on_exit", &CC_CONFIG::abort_jobs_on_exit},
    {"allow_multiple_clients", &CC_CONFIG::allow_multiple_clients},
    {"allow_remote_gui_rpc", &CC_CONFIG::allow_remote_gui_rpc},
};
constexpr Option kUrlOptions[] = {
    {"client_version_check_url", &CC_CONFIG::client_version_check_url, true},
    {"client_new_version_text", &CC_CONFIG::client_new_version_text},
    {"client_download_url", &CC_CONFIG::client_download_url, true},
};
constexpr Option kDontOptions[] = {
    {"disallow_attach", &CC_CONFIG::disallow_attach},
    {"dont_check_file_sizes", &CC_CONFIG::dont_check_file_sizes},
    {"dont_contact_ref_site", &CC_CONFIG::dont_contact_ref_site},
    {"lower_client_priority", &CC_CONFIG::lower_client_priority},
    {"dont_suspend_nci", &CC_CONFIG::dont_suspend_nci},
    {"dont_use_vbox", &CC_CONFIG::dont_use_vbox},
};
constexpr Option kExitOptions[] = {
    {"exit_after_finish", &CC_CONFIG::exit_after_finish},
    {"exit_before_start", &CC_CONFIG::exit_before_start},
    {"exit_when_idle", &CC_CONFIG::exit_when_idle},
    {"fetch_minimal_work", &CC_CONFIG::fetch_minimal_work},
    {"fetch_on_update", &CC_CONFIG::fetch_on_update},
    {"force_auth", &CC_CONFIG::force_auth, true},
    {"http_1_0", &CC_CONFIG::http_1_0},
    {"http_transfer_timeout", &CC_CONFIG::http_transfer_timeout},
    {"http_transfer_timeout_bps", &CC_CONFIG::http_transfer_timeout_bps},
};
constexpr Option kLimitOptions[] = {
    {"max_event_log_lines", &CC_CONFIG::max_event_log_lines},
    {"max_file_xfers", &CC_CONFIG::max_file_xfers},
    {"max_file_xfers_per_project", &CC_CONFIG::max_file_xfers_per_project},
    {"max_stderr_file_size", &CC_CONFIG::max_stderr_file_size},
    {"max_stdout_file_size", &CC_CONFIG::max_stdout_file_size},
    {"max_tasks_reported", &CC_CONFIG::max_tasks_reported},
    {"ncpus", &CC_CONFIG::ncpus},
    {"network_test_url", &CC_CONFIG::network_test_url, true},
    {"no_alt_platform", &CC_CONFIG::no_alt_platform},
    {"no_gpus", &CC_CONFIG::no_gpus},
    {"no_info_fetch", &CC_CONFIG::no_info_fetch},
    {"no_opencl", &CC_CONFIG::no_opencl},
    {"no_priority_change", &CC_CONFIG::no_priority_change},
    {"os_random_only", &CC_CONFIG::os_random_only},
    {"process_priority", &CC_CONFIG::process_priority},
    {"process_priority_special", &CC_CONFIG::process_priority_special},
};
constexpr Option kTailOptions[] = {
    {"report_results_immediately", &CC_CONFIG::report_results_immediately},
    {"run_apps_manually", &CC_CONFIG::run_apps_manually},
    {"save_stats_days", &CC_CONFIG::save_stats_days},
    {"skip_cpu_benchmarks", &CC_CONFIG::skip_cpu_benchmarks},
    {"simple_gui_only", &CC_CONFIG::simple_gui_only},
    {"start_delay", &CC_CONFIG::start_delay},
    {"stderr_head", &CC_CONFIG::stderr_head},
    {"suppress_net_info", &CC_CONFIG::suppress_net_info},
    {"unsigned_apps_ok", &CC_CONFIG::unsigned_apps_ok},
    {"use_all_gpus", &CC_CONFIG::use_all_gpus},
    {"use_certs", &CC_CONFIG::use_certs},
    {"use_certs_only", &CC_CONFIG::use_certs_only},
    {"vbox_window", &CC_CONFIG::vbox_window},
};
// find_option searches these runs in sequence and returns the first name match, while write emits
// each run at its own place.
constexpr std::span<const Option> kOptionRuns[] = {
    kHeadOptions, kUrlOptions, kDontOptions, kExitOptions, kLimitOptions, kTailOptions,
};

// Element names of ignore_gpu_dev by processor type; the NVIDIA list also
// reads the older name "ignore_cuda_dev".
constexpr const char* kIgnoreDevNames[] = {nullptr, "ignore_nvidia_dev", "ignore_ati_dev",
                                           "ignore_intel_dev"};
// Index of the NVIDIA list in ignore_gpu_dev and kIgnoreDevNames. Loops over device types start
// here, so the null name at index 0 is never used.
constexpr int kNvidia = 1;

// One overload per value type, chosen by std::visit from the option's member pointer; each
// forwards to the XML_PARSER reader of that type and returns its result.
bool read_value(XML_PARSER& xp, const char* name, bool& value) {
    return xp.parse_bool(name, value);
}
bool read_value(XML_PARSER& xp, const char* name, int& value) {
    return xp.parse_int(name, value);
}
bool read_value(XML_PARSER& xp, const char* name, double& value) {
    return xp.parse_double(name, value);
}
bool read_value(XML_PARSER& xp, const char* name, std::string& value) {
    return xp.parse_string(name, value);
}

// Writes one value per line at the options indent: bools as 1 or 0, doubles with %f, strings
// through xml_escaped.
void write_value(MIOFILE& out, const char* name, bool value) {
    out.printf("        <%s>%d</%s>\n", name, value ? 1 : 0, name);
}
void write_value(MIOFILE& out, const char* name, int value) {
    out.printf("        <%s>%d</%s>\n", name, value, name);
}
void write_value(MIOFILE& out, const char* name, double value) {
    out.printf("        <%s>%f</%s>\n", name, value, name);
}
void write_value(MIOFILE& out, const char* name, const std::string& value) {
    out.printf("        <%s>%s</%s>\n", name, xml_escaped(value).c_str(), name);
}

void write_options(MIOFILE& out, const CC_CONFIG& config, std::span<const Option> options) {
    for (const Option& option : options) {
        // The lambda parameter takes the type of the held member pointer, so config.*field is a
        // bool, int, double or string and picks its write_value overload.
        std::visit([&](auto field) { write_value(out, option.name, config.*field); }, option.field);
    }
}

// Linear search over every run. Returns nullptr for tags that are not single-valued options, such
// as "alt_platform" or "coproc".
const Option* find_option(const char* tag) {
    for (std::span<const Option> run : kOptionRuns) {
        for (const Option& option : run) {
            if (!strcmp(option.name, tag))
                return &option;
        }
    }
    return nullptr;
}

// Reads the option the current tag names; false when the tag names none or
// its value is rejected.
bool read_option(XML_PARSER& xp, CC_CONFIG& config) {
    const Option* option = find_option(xp.parsed_tag);
    if (!option)
        return false;
    // find_option matched by name only. read_value still has the parser read the value, and its
    // result decides what is returned.
    bool read = std::visit([&](auto field) { return read_value(xp, option->name, config.*field); },
                           option->field);
    if (read && option->lower_case) {
        // Lower-cases the stored string after reading; for example, a force_auth of "Basic" is
        // kept as "basic".
        downcase_string(config.*std::get<std::string CC_CONFIG::*>(option->field));
    }
    return read;
}

// An application name holding "boinc" would be the client or its manager.
void add_app_name(std::vector<std::string>& apps, const std::string& name) {
    if (name.find("boinc") == std::string::npos)
        apps.push_back(name);
}

// Stores a coprocessor named in the configuration unless it is the CPU, a
// type already held, or one too many.
void add_coproc(COPROCS& coprocs, const COPROC& coproc) {
    // The CPU type is never stored, and nothing is added once entry_count reaches MAX_RSC.
    if (!strcmp(coproc.type, "CPU"))
        return;
    if (coprocs.entry_count >= MAX_RSC)
        return;
    // Slot 0 is left out of the duplicate scan. With entry_count 1, a first "NVIDIA" goes to slot
    // 1 and entry_count becomes 2; a second "NVIDIA" is then found at slot 1 and dropped.
    for (int i = 1; i < coprocs.entry_count; i++) {
        if (!strcmp(coprocs.entries[i].type, coproc.type))
            return;
    }
    coprocs.entries[coprocs.entry_count] = coproc;
    // Marks the copy so CC_CONFIG::write writes it back; coprocessors without the mark are left
    // out there.
    coprocs.entries[coprocs.entry_count].specified_in_config = true;
    coprocs.entry_count++;
}

bool read_ignored_device(XML_PARSER& xp, std::array<std::vector<int>, 4>& ignore_gpu_dev) {
    int device;
    // The older name is checked first and always lands in the NVIDIA list. The loop then tries
    // each current name and stores the device under that name's type index.
    if (xp.parse_int("ignore_cuda_dev", device)) {
        ignore_gpu_dev[kNvidia].push_back(device);
        return true;
    }
    for (int type = kNvidia; type < std::ssize(kIgnoreDevNames); type++) {
        if (xp.parse_int(kIgnoreDevNames[type], device)) {
            ignore_gpu_dev[type].push_back(device);
            return true;
        }
    }
    return false;
}

void write_coproc(MIOFILE& out, const COPROC& coproc) {
    out.printf(
        "        <coproc>\n"
        "            <type>%s</type>\n"
        "            <count>%d</count>\n"
        "            <peak_flops>%f</peak_flops>\n"
        "            <device_nums>",
        xml_escaped(coproc.type).c_str(), coproc.count, coproc.peak_flops);
    // count is clamped to 0..MAX_COPROC_INSTANCES before device_nums is indexed. With count 2 and
    // devices 4 and 7 the element holds "4 7", with a space before every number but the first.
    int devices = std::clamp(coproc.count, 0, MAX_COPROC_INSTANCES);
    for (int i = 0; i < devices; i++) {
        out.printf(i ? " %d" : "%d", coproc.device_nums[i]);
    }
    out.printf("</device_nums>\n        </coproc>\n");
}

void write_texts(MIOFILE& out, const char* name, const std::vector<std::string>& texts) {
    for (const std::string& text : texts)
        write_value(out, name, text);
}

}  // namespace

void downcase_string(std::string& text) {
    // The cast to unsigned char keeps bytes above 127 in the range tolower accepts.
    for (char& c : text)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
}

int LOG_FLAGS::parse(XML_PARSER& xp) {
    while (!xp.get_tag()) {
        // Text outside tags is ignored; an unknown tag is skipped with its message switch set to
        // true.
        if (!xp.is_tag)
            continue;
        if (xp.match_tag("/log_flags"))
            return 0;
        bool read = false;
        for (const LogFlag& flag : kLogFlags) {
            // The first switch whose name the parser accepts ends the search.
            if (xp.parse_bool(flag.name, this->*flag.flag)) {
                read = true;
                break;
            }
        }
        if (!read)
            xp.skip_unexpected(true, "LOG_FLAGS::parse");
    }
    return ERR_XML_PARSE;
}

int LOG_FLAGS::write(MIOFILE& out) const {
    out.printf("    <log_flags>\n");
    for (const LogFlag& flag : kLogFlags) {
        // Every switch is written in table order, whether or not it holds its default.
        out.printf("        <%s>%d</%s>\n", flag.name, this->*flag.flag ? 1 : 0, flag.name);
    }
    out.printf("    </log_flags>\n");
    return 0;
}

int EXCLUDE_GPU::parse(XML_PARSER& xp) {
    type.clear();
    app.clear();
    // device_num starts at -1 and stays so when no "device_num" element comes.
    device_num = -1;
    bool found_url = false;
    while (!xp.get_tag()) {
        if (!xp.is_tag)
            continue;
        if (xp.match_tag("/exclude_gpu"))
            return found_url ? 0 : ERR_XML_PARSE;
        if (xp.parse_string("url", url)) {
            // The URL is stored after canonicalize_master_url has rewritten it.
            canonicalize_master_url(url);
            found_url = true;
            continue;
        }
        if (xp.parse_int("device_num", device_num))
            continue;
        if (xp.parse_string("type", type))
            continue;
        if (xp.parse_string("app", app))
            continue;
    }
    return ERR_XML_PARSE;
}

void EXCLUDE_GPU::write(MIOFILE& out) const {
    out.printf(
        "    <exclude_gpu>\n"
        "        <url>%s</url>\n"
        "        <device_num>%d</device_num>\n",
        xml_escaped(url).c_str(), device_num);
    // device_num is always written, -1 included, while type and app appear only when non-empty.
    if (!type.empty())
        out.printf("        <type>%s</type>\n", xml_escaped(type).c_str());
    if (!app.empty())
        out.printf("        <app>%s</app>\n", xml_escaped(app).c_str());
    out.printf("    </exclude_gpu>\n");
}

int CC_CONFIG::parse(XML_PARSER& xp, LOG_FLAGS& log_flags) {
    while (!xp.get_tag()) {
        if (!xp.is_tag)
            continue;
        // Tags other than this and the two below are ignored without a message.
        if (xp.match_tag("/cc_config"))
            return 0;
        // A bad entry ends its element early; reading goes on from there.
        if (xp.match_tag("log_flags")) {
            log_flags.parse(xp);
        } else if (xp.match_tag("options")) {
            parse_options(xp);
        }
    }
    return ERR_XML_PARSE;
}

int CC_CONFIG::parse_options(XML_PARSER& xp) {
    // Only the lists are emptied. Scalar options, coprocs and proxy_info keep what they held, so a
    // second "options" element replaces the lists but overlays everything else.
    alt_platforms.clear();
    exclusive_apps.clear();
    exclusive_gpu_apps.clear();
    for (std::vector<int>& devices : ignore_gpu_dev)
        devices.clear();
    exclude_gpus.clear();

    while (!xp.get_tag()) {
        if (!xp.is_tag)
            continue;
        if (xp.match_tag("/options"))
            return 0;
        if (read_option(xp, *this)) {
            // exit_when_idle set to true also turns on report_results_immediately. Order matters:
            // a later "report_results_immediately" of 0 clears the flag again, while an earlier
            // one is overridden.
            if (xp.match_tag("exit_when_idle") && exit_when_idle) {
                report_results_immediately = true;
            }
            continue;
        }
        std::string text;
        // One text is read per element, so repeated elements add repeated entries, duplicates
        // included.
        if (xp.parse_string("alt_platform", text)) {
            alt_platforms.push_back(text);
            continue;
        }
        if (xp.match_tag("coproc")) {
            COPROC coproc;
            int retval = coproc.parse(xp);
            // A coprocessor or exclusion that fails to parse ends the whole options read with its
            // error; items read earlier remain.
            if (retval)
                return retval;
            add_coproc(coprocs, coproc);
            continue;
        }
        if (xp.match_tag("exclude_gpu")) {
            EXCLUDE_GPU entry;
            int retval = entry.parse(xp);
            if (retval)
                return retval;
            exclude_gpus.push_back(entry);
            continue;
        }
        if (xp.parse_string("exclusive_app", text)) {
            add_app_name(exclusive_apps, text);
            continue;
        }
        if (xp.parse_string("exclusive_gpu_app", text)) {
            add_app_name(exclusive_gpu_apps, text);
            continue;
        }
        if (read_ignored_device(xp, ignore_gpu_dev))
            continue;
        if (xp.match_tag("proxy_info")) {
            proxy_info.parse_config(xp);
            continue;
        }
        double days;
        // A value of 0 or less falls back to 10 days. The value is stored in seconds: 2 days gives
        // 2 * 86400 = 172800, and write divides back.
        if (xp.parse_double("rec_half_life_days", days)) {
            if (days <= 0)
                days = 10;
            rec_half_life = days * 86400;
            continue;
        }
        // Anything not recognized is skipped with its message switch forced on.
        xp.skip_unexpected(true, "CC_CONFIG::parse_options");
    }
    return ERR_XML_PARSE;
}

int CC_CONFIG::write(MIOFILE& out, const LOG_FLAGS& log_flags) const {
    out.printf("<cc_config>\n");
    log_flags.write(out);
    out.printf("    <options>\n");
    // Element order follows this sequence: head options, alt_platform, URL options, coprocs, dont
    // options, exclusions, exclusive apps, exit options, ignored devices, limits, proxy,
    // half-life, tail options.
    write_options(out, *this, kHeadOptions);
    write_texts(out, "alt_platform", alt_platforms);
    write_options(out, *this, kUrlOptions);
    // Bounded by MAX_RSC and starting at slot 1; only entries marked specified_in_config are
    // written.
    int entries = std::min(coprocs.entry_count, MAX_RSC);
    for (int i = 1; i < entries; i++) {
        if (coprocs.entries[i].specified_in_config)
            write_coproc(out, coprocs.entries[i]);
    }
    write_options(out, *this, kDontOptions);
    for (const EXCLUDE_GPU& entry : exclude_gpus)
        entry.write(out);
    write_texts(out, "exclusive_app", exclusive_apps);
    write_texts(out, "exclusive_gpu_app", exclusive_gpu_apps);
    write_options(out, *this, kExitOptions);
    // Each type's devices are written under that type's current name, so a device read as
    // "ignore_cuda_dev" comes back as "ignore_nvidia_dev".
    for (int type = kNvidia; type < std::ssize(kIgnoreDevNames); type++) {
        for (int device : ignore_gpu_dev[type])
            write_value(out, kIgnoreDevNames[type], device);
    }
    write_options(out, *this, kLimitOptions);
    proxy_info.write(out);
    // Converted back to days: the default 864000 seconds is written as 10.000000.
    write_value(out, "rec_half_life_days", rec_half_life / 86400);
    write_options(out, *this, kTailOptions);
    out.printf("    </options>\n</cc_config>\n");
    return 0;
}
