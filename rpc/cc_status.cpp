/*
 * Reads the client's status reply line by line into CC_STATUS. parse hands each line to
 * parse_status_line and stops at the closing tag. Nothing is reset first, so a field whose line is
 * absent keeps its old value; call clear before parse when a fresh status is needed.
 */
#include "rpc/cc_status.h"

#include <cstring>

#include "rpc/error_numbers.h"
#include "rpc/miofile.h"
#include "rpc/parse.h"

// Resets every field to its in-class default: -1 for modes and reasons, 0 for delays, false for
// flags.
void CC_STATUS::clear() {
    *this = CC_STATUS();
}

// The first field whose tag reads on the line takes it.
static bool parse_status_line(const char* line, CC_STATUS& s) {
    // The || chain stops at the first reader that succeeds, so a line sets at most one field.
    return parse_int(line, "<network_status>", s.network_status) ||
           parse_bool(line, "ams_password_error", s.ams_password_error) ||
           parse_bool(line, "manager_must_quit", s.manager_must_quit) ||
           parse_int(line, "<task_suspend_reason>", s.task_suspend_reason) ||
           parse_int(line, "<task_mode>", s.task_mode) ||
           parse_int(line, "<task_mode_perm>", s.task_mode_perm) ||
           parse_double(line, "<task_mode_delay>", s.task_mode_delay) ||
           parse_int(line, "<gpu_mode>", s.gpu_mode) ||
           parse_int(line, "<gpu_mode_perm>", s.gpu_mode_perm) ||
           parse_double(line, "<gpu_mode_delay>", s.gpu_mode_delay) ||
           parse_int(line, "<network_suspend_reason>", s.network_suspend_reason) ||
           parse_int(line, "<network_mode>", s.network_mode) ||
           parse_int(line, "<network_mode_perm>", s.network_mode_perm) ||
           parse_double(line, "<network_mode_delay>", s.network_mode_delay) ||
           parse_bool(line, "disallow_attach", s.disallow_attach) ||
           parse_bool(line, "simple_gui_only", s.simple_gui_only);
}

int CC_STATUS::parse(MIOFILE& in) {
    char line[256];
    while (in.fgets(line, sizeof(line))) {
        if (strstr(line, "</cc_status>")) {
            return 0;
        }
        parse_status_line(line, *this);
    }
    // Input ended before "</cc_status>"; fields read so far stay set.
    return ERR_XML_PARSE;
}
