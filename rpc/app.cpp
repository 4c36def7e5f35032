/*
 * Reads application, app-version and workunit records from a stream one line of text at a time.
 * APP and the coproc block use hand-written loops. APP_VERSION and WORKUNIT pass LINE_TABLE::scan
 * a static table of opening tags and field setters, plus their closing tag. The readers do not
 * call clear first, so a field whose tag is absent keeps its prior value. The constructors of
 * APP_VERSION and WORKUNIT call clear, which gives every field a start value.
 */
#include "rpc/app.h"

#include <cstring>

#include "rpc/error_numbers.h"
#include "rpc/line_fields.h"
#include "rpc/parse.h"

namespace {

using namespace line_field;

// A "<coproc>" line hands the block that follows to parse_coproc.
bool coproc_block(APP_VERSION& version, const char* tag, const char* line, MIOFILE& in) {
    // The tag may sit anywhere on the line. When it matches, the following lines up to "</coproc>"
    // are read here before the table scan goes on.
    if (!strstr(line, tag))
        return false;
    version.parse_coproc(in);
    return true;
}

const LINE_TABLE<APP_VERSION>& app_version_fields() {
    // Built on the first call and reused afterward; C++ runs this initialization once even with
    // concurrent callers.
    static const LINE_TABLE<APP_VERSION> table = {
        {"<app_name>", string<&APP_VERSION::app_name>},
        {"<version_num>", integer<&APP_VERSION::version_num>},
        {"<plan_class>", string<&APP_VERSION::plan_class>},
        {"<platform>", string<&APP_VERSION::platform>},
        {"<avg_ncpus>", real<&APP_VERSION::avg_ncpus>},
        {"<gpu_ram>", real<&APP_VERSION::gpu_ram>},
        {"<flops>", real<&APP_VERSION::flops>},
        {"<coproc>", coproc_block},
    };
    return table;
}

const LINE_TABLE<WORKUNIT>& workunit_fields() {
    static const LINE_TABLE<WORKUNIT> table = {
        {"<name>", string<&WORKUNIT::name>},
        {"<app_name>", string<&WORKUNIT::app_name>},
        {"<version_num>", integer<&WORKUNIT::version_num>},
        {"<rsc_fpops_est>", real<&WORKUNIT::rsc_fpops_est>},
        {"<rsc_fpops_bound>", real<&WORKUNIT::rsc_fpops_bound>},
        {"<rsc_memory_bound>", real<&WORKUNIT::rsc_memory_bound>},
        {"<rsc_disk_bound>", real<&WORKUNIT::rsc_disk_bound>},
    };
    return table;
}

}  // namespace

void APP::clear() {
    name.clear();
    project = nullptr;
}

int APP::parse(XML_PARSER& xp) {
    char line[256];
    while (xp.f->fgets(line, sizeof line)) {
        if (strstr(line, "</app>"))
            return 0;
        if (parse_str(line, "<name>", name))
            continue;
        parse_str(line, "<user_friendly_name>", user_friendly_name);
    }
    return ERR_XML_PARSE;
}

void APP_VERSION::clear() {
    app_name.clear();
    version_num = -1;
    platform.clear();
    plan_class.clear();
    avg_ncpus = 0;
    cuda_count = 0;
    ati_count = 0;
    gpu_ram = 0;
    flops = 0;
    app = nullptr;
    project = nullptr;
}

int APP_VERSION::parse(XML_PARSER& xp) {
    return app_version_fields().scan(*this, *xp.f, "</app_version>");
}

int APP_VERSION::parse_coproc(MIOFILE& in) {
    char type[256] = "";
    double count = 0;
    char line[256];
    while (in.fgets(line, sizeof line)) {
        // Type and count are applied only at the closing tag, so they may come in either order. A
        // type other than "CUDA" or "ATI" leaves both counts unchanged.
        if (strstr(line, "</coproc>")) {
            if (!strcmp(type, "CUDA"))
                cuda_count = count;
            if (!strcmp(type, "ATI"))
                ati_count = count;
            return 0;
        }
        if (parse_str(line, "<type>", type, sizeof type))
            continue;
        parse_double(line, "<count>", count);
    }
    return ERR_XML_PARSE;
}

void WORKUNIT::clear() {
    name.clear();
    app_name.clear();
    version_num = 0;
    rsc_fpops_est = 0;
    rsc_fpops_bound = 0;
    rsc_memory_bound = 0;
    rsc_disk_bound = 0;
    project = nullptr;
    app = nullptr;
}

int WORKUNIT::parse(XML_PARSER& xp) {
    return workunit_fields().scan(*this, *xp.f, "</workunit>");
}
