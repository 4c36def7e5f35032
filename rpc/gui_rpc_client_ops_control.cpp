// Operations that tell a client to do something, and the small status
// reads that go with them.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "rpc/cc_status.h"
#include "rpc/daily_xfer.h"
#include "rpc/disk_usage.h"
#include "rpc/display_info.h"
#include "rpc/error_numbers.h"
#include "rpc/file_transfer.h"
#include "rpc/gui_rpc_client.h"
#include "rpc/parse.h"
#include "rpc/project.h"
#include "rpc/result.h"
#include "rpc/rpc_request.h"

namespace {

// An op name, the element it sends, and the caller's flag it sets first
// (none when flag is null).
template <class Record>
struct OpElement {
    // Matched against the caller's op string by exact comparison in find_op.
    const char* op;
    const char* element;
    // Points at the bool member of the record that apply_flag writes value into; it is null for
    // ops that change nothing locally.
    bool Record::*flag;
    bool value;
};

// Scans the table in order and returns the first entry whose op equals the given string. A null op
// or an unknown name gives null, and each caller turns that into ERR_GENERIC before anything is
// sent.
template <class Record, size_t N>
const OpElement<Record>* find_op(const OpElement<Record> (&table)[N], const char* op) {
    for (const OpElement<Record>& entry : table) {
        if (op && !strcmp(entry.op, op)) {
            return &entry;
        }
    }
    return nullptr;
}

// Suspend and resume share one flag and set it to opposite values, as do nomorework and
// allowmorework. For example, "suspend" sets suspended_via_gui true and "resume" sets it false, so
// the record shows the last of these ops requested.
const OpElement<PROJECT> kProjectOps[] = {
    {"reset", "project_reset", nullptr, false},
    {"detach", "project_detach", nullptr, false},
    {"update", "project_update", nullptr, false},
    {"suspend", "project_suspend", &PROJECT::suspended_via_gui, true},
    {"resume", "project_resume", &PROJECT::suspended_via_gui, false},
    {"allowmorework", "project_allowmorework", &PROJECT::dont_request_more_work, false},
    {"nomorework", "project_nomorework", &PROJECT::dont_request_more_work, true},
    {"detach_when_done", "project_detach_when_done", nullptr, false},
    {"dont_detach_when_done", "project_dont_detach_when_done", nullptr, false},
};

// Only suspend and resume touch the record; abort leaves it as it was.
const OpElement<RESULT> kResultOps[] = {
    {"abort", "abort_result", nullptr, false},
    {"suspend", "suspend_result", &RESULT::suspended_via_gui, true},
    {"resume", "resume_result", &RESULT::suspended_via_gui, false},
};

// Neither op sets a flag, and file_transfer_op never calls apply_flag.
const OpElement<FILE_TRANSFER> kTransferOps[] = {
    {"retry", "retry_file_transfer", nullptr, false},
    {"abort", "abort_file_transfer", nullptr, false},
};

// Writes the entry's value through the member pointer; an entry with a null flag leaves the record
// unchanged.
template <class Record>
void apply_flag(const OpElement<Record>& entry, Record& record) {
    if (entry.flag) {
        record.*entry.flag = entry.value;
    }
}

// Shared by the three set_*_mode calls, and an unknown mode returns ERR_GENERIC without sending
// anything. For set_run_mode with mode 2 and duration 3600, the request is four lines:
// <set_run_mode>, <auto/>, an indented <duration>3600.000000</duration>, and </set_run_mode>.
int set_mode(RPC_CLIENT& client, const char* element, int mode, double duration) {
    const char* name = RPC_CLIENT::mode_name(mode);
    if (!name) {
        return ERR_GENERIC;
    }
    char buf[256];
    if (!format_request(buf, sizeof(buf), "<%s>\n%s\n  <duration>%f</duration>\n</%s>\n", element,
                        name, duration, element)) {
        return ERR_GENERIC;
    }
    return rpc_transport(client, buf);
}

// A project record read by tokens from the line after its "<project>" line.
PROJECT* read_project(RPC& rpc) {
    auto* project = new PROJECT;
    project->parse(rpc.xp);
    return project;
}

// Like read_project, it allocates the record on the heap and parses it from the shared parser, and
// the container the caller pushes it into owns it.
RESULT* read_result(RPC& rpc) {
    auto* result = new RESULT;
    result->parse(rpc.xp);
    return result;
}

// A case-sensitive substring test on the resources text: a task counts as GPU when that text
// contains "GPU" or "CUDA" anywhere, as in "1 CPU + 1 NVIDIA GPU". Anything else counts as CPU.
bool is_gpu_task(const RESULT& result) {
    return result.resources.find("GPU") != std::string::npos ||
           result.resources.find("CUDA") != std::string::npos;
}

}  // namespace

// Maps 1 to 4 to the empty element that names the mode; any other number gives null, which
// set_mode turns into ERR_GENERIC.
const char* RPC_CLIENT::mode_name(int mode) {
    switch (mode) {
        case 1:
            return "<always/>";
        case 2:
            return "<auto/>";
        case 3:
            return "<never/>";
        case 4:
            return "<restore/>";
        default:
            return nullptr;
    }
}

// The flag is applied only after the request is built and before it is sent, so the local record
// changes even when the RPC then fails. An unknown op or a failed format_request returns
// ERR_GENERIC and leaves the record untouched.
int RPC_CLIENT::project_op(PROJECT& project, const char* op) {
    const OpElement<PROJECT>* entry = find_op(kProjectOps, op);
    char buf[512];
    if (!entry ||
        !format_request(buf, sizeof(buf), "<%s>\n  <project_url>%s</project_url>\n</%s>\n",
                        entry->element, xml_escaped(project.master_url).c_str(), entry->element)) {
        return ERR_GENERIC;
    }
    apply_flag(*entry, project);
    return rpc_judged(*this, buf);
}

// Names the task by its escaped project URL and task name, and handles the flag as project_op
// does, but passes the request through rpc_transport.
int RPC_CLIENT::result_op(RESULT& result, const char* op) {
    const OpElement<RESULT>* entry = find_op(kResultOps, op);
    char buf[768];
    if (!entry ||
        !format_request(buf, sizeof(buf),
                        "<%s>\n   <project_url>%s</project_url>\n   <name>%s</name>\n</%s>\n",
                        entry->element, xml_escaped(result.project_url).c_str(),
                        xml_escaped(result.name).c_str(), entry->element)) {
        return ERR_GENERIC;
    }
    apply_flag(*entry, result);
    return rpc_transport(*this, buf);
}

// Names the transfer by its escaped project URL and file name; neither op changes any local state.
int RPC_CLIENT::file_transfer_op(FILE_TRANSFER& transfer, const char* op) {
    const OpElement<FILE_TRANSFER>* entry = find_op(kTransferOps, op);
    char buf[768];
    if (!entry || !format_request(
                      buf, sizeof(buf),
                      "<%s>\n   <project_url>%s</project_url>\n   <filename>%s</filename>\n</%s>\n",
                      entry->element, xml_escaped(transfer.project_url).c_str(),
                      xml_escaped(transfer.name).c_str(), entry->element)) {
        return ERR_GENERIC;
    }
    return rpc_transport(*this, buf);
}

int RPC_CLIENT::set_run_mode(int mode, double duration) {
    return set_mode(*this, "set_run_mode", mode, duration);
}

int RPC_CLIENT::set_gpu_mode(int mode, double duration) {
    return set_mode(*this, "set_gpu_mode", mode, duration);
}

int RPC_CLIENT::set_network_mode(int mode, double duration) {
    return set_mode(*this, "set_network_mode", mode, duration);
}

int RPC_CLIENT::run_benchmarks() {
    return rpc_transport(*this, "<run_benchmarks/>\n");
}

int RPC_CLIENT::quit() {
    return rpc_transport(*this, "<quit/>\n");
}

int RPC_CLIENT::network_available() {
    return rpc_transport(*this, "<network_available/>\n");
}

// Builds the request in a string so the display description from print_str can go just before the
// closing tag. graphics_mode 1, 2 and 3 add hide, window and full_screen; any other value adds
// none of them.
int RPC_CLIENT::show_graphics(const char* project_url, const char* result_name, int graphics_mode,
                              DISPLAY_INFO& display) {
    std::string request = "<result_show_graphics>\n   <project_url>";
    request += xml_escaped(project_url);
    request += "</project_url>\n   <result_name>";
    request += xml_escaped(result_name);
    request += "</result_name>\n";
    if (graphics_mode == 1)
        request += "   <hide/>\n";
    if (graphics_mode == 2)
        request += "   <window/>\n";
    if (graphics_mode == 3)
        request += "   <full_screen/>\n";
    display.print_str(request);
    request += "</result_show_graphics>\n";
    // The finished request, closing tag included, must be shorter than 1536 bytes; at 1536 or more
    // the call returns ERR_GENERIC without sending.
    if (request.size() >= 1536) {
        return ERR_GENERIC;
    }
    return rpc_transport(*this, request.c_str());
}

// All projects go in one request, and if any project's block fails to format, nothing is sent. An
// empty list sends an empty set_debts element.
int RPC_CLIENT::set_debts(const std::vector<PROJECT>& projects) {
    std::string request = "<set_debts>\n";
    for (const PROJECT& project : projects) {
        char block[1024];
        if (!format_request(block, sizeof(block),
                            "    <project>\n        <master_url>%s</master_url>\n"
                            "        <short_term_debt>%f</short_term_debt>\n"
                            "        <long_term_debt>%f</long_term_debt>\n    </project>\n",
                            xml_escaped(project.master_url).c_str(), project.short_term_debt,
                            project.long_term_debt)) {
            return ERR_GENERIC;
        }
        request += block;
    }
    request += "</set_debts>\n";
    return rpc_transport(*this, request.c_str());
}

// Returns 0 at the first reply line that holds a seqno element, or ERR_XML_PARSE when the reply
// ends without one.
int RPC_CLIENT::get_message_count(int& seqno) {
    RPC rpc(this);
    const int retval = rpc.do_rpc("<get_message_count/>\n");
    if (retval) {
        return retval;
    }
    char line[256];
    while (rpc.fin.fgets(line, sizeof(line))) {
        if (parse_int(line, "<seqno>", seqno)) {
            return 0;
        }
    }
    return ERR_XML_PARSE;
}

// Each line containing "<cc_status>" hands the stream to CC_STATUS::parse, and a nonzero result
// from it is returned at once. When no such line appears, the call still returns 0 and status
// keeps its earlier contents.
int RPC_CLIENT::get_cc_status(CC_STATUS& status) {
    RPC rpc(this);
    const int retval = rpc.do_rpc("<get_cc_status/>\n");
    if (retval) {
        return retval;
    }
    char line[256];
    while (rpc.fin.fgets(line, sizeof(line))) {
        if (strstr(line, "<cc_status>")) {
            const int parsed = status.parse(rpc.fin);
            if (parsed) {
                return parsed;
            }
        }
    }
    return 0;
}

// usage is cleared before the RPC, so a failed call leaves it empty rather than holding an earlier
// reply.
int RPC_CLIENT::get_disk_usage(DISK_USAGE& usage) {
    usage.clear();
    RPC rpc(this);
    const int retval = rpc.do_rpc("<get_disk_usage/>\n");
    if (retval) {
        return retval;
    }
    char line[256];
    while (rpc.fin.fgets(line, sizeof(line))) {
        if (strstr(line, "</disk_usage_summary>")) {
            break;
        }
        // read_project consumes the project's own lines from the shared stream, so the loop
        // resumes after that record. The heap record is then owned by usage.projects.
        if (strstr(line, "<project>")) {
            usage.projects.push_back(read_project(rpc));
            continue;
        }
        if (parse_double(line, "<d_total>", usage.d_total))
            continue;
        if (parse_double(line, "<d_free>", usage.d_free))
            continue;
        if (parse_double(line, "<d_boinc>", usage.d_boinc))
            continue;
        // Last in the chain, so its result is not needed; lines matching no tag are skipped. The
        // loop ends at the summary's closing tag or at the end of the reply, and both return 0.
        parse_double(line, "<d_allowed>", usage.d_allowed);
    }
    return 0;
}

// DAILY_XFER_HISTORY::parse reads the whole reply, and its result is returned.
int RPC_CLIENT::get_daily_xfer_history(DAILY_XFER_HISTORY& history) {
    RPC rpc(this);
    const int retval = rpc.do_rpc("<get_daily_xfer_history/>\n");
    if (retval) {
        return retval;
    }
    return history.parse(rpc.xp);
}

// results is cleared before the RPC, and suspend_reason is written only if the reply holds that
// line.
int RPC_CLIENT::get_screensaver_tasks(int& suspend_reason, RESULTS& results) {
    results.clear();
    RPC rpc(this);
    const int retval = rpc.do_rpc("<get_screensaver_tasks/>\n");
    if (retval) {
        return retval;
    }
    char line[256];
    while (rpc.fin.fgets(line, sizeof(line))) {
        if (strstr(line, "</get_screensaver_tasks>")) {
            break;
        }
        if (parse_int(line, "<suspend_reason>", suspend_reason))
            continue;
        // Each task is parsed from the lines that follow, and results.results owns it.
        if (strstr(line, "<result>")) {
            results.results.push_back(read_result(rpc));
        }
    }
    return 0;
}

// Projects and tasks may arrive in any order; each opening line hands the stream to the matching
// reader until the summary's closing tag.
int RPC_CLIENT::get_simple_gui_info(SIMPLE_GUI_INFO& info) {
    info.clear();
    RPC rpc(this);
    const int retval = rpc.do_rpc("<get_simple_gui_info/>\n");
    if (retval) {
        return retval;
    }
    char line[256];
    while (rpc.fin.fgets(line, sizeof(line))) {
        if (strstr(line, "</simple_gui_info>")) {
            break;
        }
        if (strstr(line, "<project>")) {
            info.projects.push_back(read_project(rpc));
        } else if (strstr(line, "<result>")) {
            info.results.push_back(read_result(rpc));
        }
    }
    return 0;
}

int RPC_CLIENT::get_results_CG(RESULTS& results, bool cpu, bool gpu, bool active_only) {
    // The same request and reading as get_results, so a failed or cut reply
    // reads as one here too; then the other kind's tasks go.
    const int retval = get_results(results, active_only);
    // stable_partition moves the tasks to keep to the front in their original order: GPU tasks
    // when gpu is set, CPU tasks when cpu is set. For cpu true and gpu false, a list of CPU, GPU,
    // CPU keeps the two CPU tasks. This filtering runs even when get_results failed.
    auto kept = std::stable_partition(results.results.begin(), results.results.end(),
                                      [&](const RESULT* r) { return is_gpu_task(*r) ? gpu : cpu; });
    // The vector holds heap tasks, so the dropped ones are deleted before erase removes their
    // pointers.
    std::for_each(kept, results.results.end(), [](RESULT* r) { delete r; });
    results.results.erase(kept, results.results.end());
    return retval;
}
