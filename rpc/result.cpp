#include "rpc/result.h"

#include <cstring>

#include "rpc/error_numbers.h"
#include "rpc/line_fields.h"
#include "rpc/owned_records.h"
#include "rpc/parse.h"

namespace {

using namespace line_field;

// The order in which a line is tried; the first field that reads it wins.
const LINE_TABLE<RESULT>& result_fields() {
    static const LINE_TABLE<RESULT> table = {
        {"<name>", string<&RESULT::name>},
        {"<wu_name>", string<&RESULT::wu_name>},
        {"<version_num>", integer<&RESULT::version_num>},
        {"<plan_class>", string<&RESULT::plan_class>},
        {"<project_url>", string<&RESULT::project_url>},
        {"<final_cpu_time>", real<&RESULT::final_cpu_time>},
        {"<final_elapsed_time>", real<&RESULT::final_elapsed_time>},
        {"<exit_status>", integer<&RESULT::exit_status>},
        {"<state>", integer<&RESULT::state>},
        {"<report_deadline>", real<&RESULT::report_deadline>},
        {"<received_time>", real<&RESULT::received_time>},
        {"<estimated_cpu_time_remaining>", real<&RESULT::estimated_cpu_time_remaining>},
        {"<active_task>", present<&RESULT::active_task>},
        {"ready_to_report", flag<&RESULT::ready_to_report>},
        {"got_server_ack", flag<&RESULT::got_server_ack>},
        {"suspended_via_gui", flag<&RESULT::suspended_via_gui>},
        {"project_suspended_via_gui", flag<&RESULT::project_suspended_via_gui>},
        {"coproc_missing", flag<&RESULT::coproc_missing>},
        {"gpu_mem_wait", flag<&RESULT::gpu_mem_wait>},
        {"supports_graphics", flag<&RESULT::supports_graphics>},
        {"<graphics_mode_acked>", integer<&RESULT::graphics_mode_acked>},
        {"<scheduler_state>", integer<&RESULT::scheduler_state>},
        {"<signal>", integer<&RESULT::signal>},
        {"<active_task_state>", integer<&RESULT::active_task_state>},
        {"<app_version_num>", integer<&RESULT::app_version_num>},
        {"<slot>", integer<&RESULT::slot>},
        {"<pid>", integer<&RESULT::pid>},
        {"<checkpoint_cpu_time>", real<&RESULT::checkpoint_cpu_time>},
        {"<current_cpu_time>", real<&RESULT::current_cpu_time>},
        {"<elapsed_time>", real<&RESULT::elapsed_time>},
        {"<swap_size>", real<&RESULT::swap_size>},
        {"<working_set_size_smoothed>", real<&RESULT::working_set_size_smoothed>},
        {"<fraction_done>", real<&RESULT::fraction_done>},
        {"too_large", flag<&RESULT::too_large>},
        {"needs_shmem", flag<&RESULT::needs_shmem>},
        {"edf_scheduled", flag<&RESULT::edf_scheduled>},
        {"graphics_exec_path", string<&RESULT::graphics_exec_path>},
        {"slot_path", string<&RESULT::slot_path>},
        {"resources", string<&RESULT::resources>},
        {"scheduler_wait", flag<&RESULT::scheduler_wait>},
        {"scheduler_wait_reason", string<&RESULT::scheduler_wait_reason>},
    };
    return table;
}

}  // namespace

void RESULT::clear() {
    name.clear();
    wu_name.clear();
    project_url.clear();
    version_num = 0;
    plan_class.clear();
    report_deadline = 0;
    received_time = 0;
    ready_to_report = false;
    got_server_ack = false;
    final_cpu_time = 0;
    final_elapsed_time = 0;
    state = 0;
    scheduler_state = 0;
    exit_status = 0;
    signal = 0;
    suspended_via_gui = false;
    project_suspended_via_gui = false;
    coproc_missing = false;
    gpu_mem_wait = false;
    active_task = false;
    active_task_state = 0;
    app_version_num = 0;
    slot = -1;
    pid = 0;
    checkpoint_cpu_time = 0;
    current_cpu_time = 0;
    fraction_done = 0;
    elapsed_time = 0;
    swap_size = 0;
    working_set_size_smoothed = 0;
    estimated_cpu_time_remaining = 0;
    supports_graphics = false;
    graphics_mode_acked = 0;
    too_large = false;
    needs_shmem = false;
    edf_scheduled = false;
    graphics_exec_path.clear();
    slot_path.clear();
    scheduler_wait = false;
    scheduler_wait_reason.clear();
    app = nullptr;
    workunit = nullptr;
    project = nullptr;
    app_version = nullptr;
}

int RESULT::parse(XML_PARSER& xp) {
    MIOFILE& in = *xp.f;
    const LINE_TABLE<RESULT>& fields = result_fields();
    LINE_TABLE<RESULT>::MASK done = 0;
    char buffer[256];
    while (in.fgets(buffer, sizeof buffer)) {
        LINE_SHAPE line(buffer);
        if (line.holds("</result>")) {
            // Clients that report no elapsed time count CPU time instead.
            if (current_cpu_time != 0 && elapsed_time == 0)
                elapsed_time = current_cpu_time;
            if (final_cpu_time != 0 && final_elapsed_time == 0) {
                final_elapsed_time = final_cpu_time;
            }
            return 0;
        }
        done |= fields.read_first(*this, line, in, done);
    }
    return ERR_XML_PARSE;
}

void RESULTS::clear() {
    delete_records(results);
}

int parse_results(XML_PARSER& xp, RESULTS& results) {
    char line[256];
    while (xp.f->fgets(line, sizeof line)) {
        if (strstr(line, "</results>"))
            return 0;
        if (strstr(line, "<unauthorized"))
            return ERR_AUTHENTICATOR;
        if (strstr(line, "<result>")) {
            RESULT* result = new RESULT;
            result->parse(xp);
            results.results.push_back(result);
        }
    }
    return ERR_XML_PARSE;
}
