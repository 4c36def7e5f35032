/*
 * Reads a client's project replies into PROJECT records. In a project-status reply the lines are
 * scanned until a "<project>" line, and PROJECT::parse then reads that project by tokens from the
 * same parser, through its field readers, back-off blocks and gui_urls list. A statistics reply is
 * read by lines only: each "<project_statistics>" block gives one record with its master URL and
 * one DAILY_STATS per "<daily_statistics>" block, read through a table of line fields. PROJECTS
 * keeps the records as heap pointers and releases them in clear.
 */
#include "rpc/project.h"

#include <cstring>

#include "rpc/error_numbers.h"
#include "rpc/line_fields.h"
#include "rpc/owned_records.h"
#include "rpc/parse.h"

namespace {

using namespace line_field;

// The three resource kinds a back-off block may name.
struct BACKOFF_TARGET {
    // The PROJECT field that a block named "CPU" sets; nvidia and ati work the same way for
    // "NVIDIA" and "ATI".
    double* cpu;
    double* nvidia;
    double* ati;
};

// Reads a "rsc_backoff_time" or "rsc_backoff_interval" block up to
// end_tag and stores its value in the field of the named resource.
void read_backoff(XML_PARSER& xp, const char* end_tag, BACKOFF_TARGET target) {
    // Only the last name and value seen before end_tag count. A block with no value stores 0, and
    // a name other than CPU, NVIDIA or ATI stores nothing.
    char name[256] = "";
    double value = 0;
    while (!xp.get_tag()) {
        // The store happens only at end_tag, so a block cut off by the end of the text leaves all
        // three fields unchanged. Example: name NVIDIA with value 120 sets *target.nvidia to 120,
        // which PROJECT::parse points at cuda_backoff_time or cuda_backoff_interval.
        if (xp.match_tag(end_tag)) {
            if (!strcmp(name, "CPU"))
                *target.cpu = value;
            if (!strcmp(name, "NVIDIA"))
                *target.nvidia = value;
            if (!strcmp(name, "ATI"))
                *target.ati = value;
            return;
        }
        if (xp.parse_str("name", name, sizeof name))
            continue;
        // Any other tag inside the block is read and dropped.
        xp.parse_double("value", value);
    }
}

// Reads a "gui_urls" block; ends at "/gui_urls" or the end of the text.
void read_gui_urls(XML_PARSER& xp, std::vector<GUI_URL>& urls) {
    while (!xp.get_tag()) {
        if (xp.match_tag("/gui_urls"))
            return;
        // Tags between entries other than "gui_url" are passed over.
        if (!xp.match_tag("gui_url"))
            continue;
        GUI_URL url;
        // A failed entry is not kept. GUI_URL::parse fails when it meets "/gui_urls", and it has
        // already read that tag, so the list ends here as well.
        if (url.parse(xp))
            return;
        urls.push_back(url);
    }
}

const LINE_TABLE<DAILY_STATS>& day_fields() {
    // Built once, on the first call. Each line tag names the DAILY_STATS field that real stores
    // its number into.
    static const LINE_TABLE<DAILY_STATS> table = {
        {"<day>", real<&DAILY_STATS::day>},
        {"<user_total_credit>", real<&DAILY_STATS::user_total_credit>},
        {"<user_expavg_credit>", real<&DAILY_STATS::user_expavg_credit>},
        {"<host_total_credit>", real<&DAILY_STATS::host_total_credit>},
        {"<host_expavg_credit>", real<&DAILY_STATS::host_expavg_credit>},
    };
    return table;
}

// One "<project_statistics>" block after its opening line: the master URL
// and the days. 0 at its end or the end of the text, -112 when the text
// ends inside a day.
int read_project_statistics(MIOFILE& in, PROJECT& project) {
    char line[256];
    while (in.fgets(line, sizeof line)) {
        // Tags are found anywhere in a line. The closing tag is tested first, and a line that
        // holds both a master URL and a day opener counts only as the URL.
        if (strstr(line, "</project_statistics>"))
            return 0;
        if (parse_str(line, "<master_url>", project.master_url))
            continue;
        if (!strstr(line, "<daily_statistics>"))
            continue;
        DAILY_STATS day;
        int retval = day.parse(in);
        // A day that fails is dropped and ends the block. Days read before it stay in
        // project.statistics.
        if (retval)
            return retval;
        project.statistics.push_back(day);
    }
    return 0;
}

}  // namespace

int GUI_URL::parse(XML_PARSER& xp) {
    while (!xp.get_tag()) {
        // Text between tags is passed over.
        if (!xp.is_tag)
            continue;
        if (xp.match_tag("/gui_url"))
            return 0;
        // "/gui_urls" inside an entry means the entry never closed. The error also tells
        // read_gui_urls to stop.
        if (xp.match_tag("/gui_urls"))
            return ERR_XML_PARSE;
        if (xp.parse_string("name", name))
            continue;
        if (xp.parse_string("description", description))
            continue;
        // A repeated element overwrites the earlier value.
        xp.parse_string("url", url);
    }
    return ERR_XML_PARSE;
}

int DAILY_STATS::parse(MIOFILE& in) {
    return day_fields().scan(*this, in, "</daily_statistics>");
}

// The constructor depends on this, because the fields have no initializers. gui_urls and
// statistics are emptied too.
void PROJECT::clear() {
    master_url.clear();
    resource_share = 0;
    project_name.clear();
    user_name.clear();
    team_name.clear();
    host_venue.clear();
    hostid = 0;
    gui_urls.clear();
    user_total_credit = 0;
    user_expavg_credit = 0;
    host_total_credit = 0;
    host_expavg_credit = 0;
    disk_usage = 0;
    nrpc_failures = 0;
    master_fetch_failures = 0;
    min_rpc_time = 0;
    download_backoff = 0;
    upload_backoff = 0;
    sched_priority = 0;
    short_term_debt = 0;
    long_term_debt = 0;
    cpu_backoff_time = 0;
    cpu_backoff_interval = 0;
    cuda_debt = 0;
    cuda_short_term_debt = 0;
    cuda_backoff_time = 0;
    cuda_backoff_interval = 0;
    ati_debt = 0;
    ati_short_term_debt = 0;
    ati_backoff_time = 0;
    ati_backoff_interval = 0;
    duration_correction_factor = 0;
    master_url_fetch_pending = false;
    sched_rpc_pending = 0;
    non_cpu_intensive = false;
    suspended_via_gui = false;
    dont_request_more_work = false;
    scheduler_rpc_in_progress = false;
    attached_via_acct_mgr = false;
    detach_when_done = false;
    ended = false;
    trickle_up_pending = false;
    project_files_downloaded_time = 0;
    last_rpc_time = 0;
    statistics.clear();
    no_cpu_pref = false;
    no_cuda_pref = false;
    no_ati_pref = false;
    njobs_success = 0;
    njobs_error = 0;
    // A zero first byte makes external_cpid an empty C string; the rest of the buffer is left as
    // it was.
    external_cpid[0] = 0;
}

// The field named by the current token, read with the reader of its type.
bool PROJECT::parse_field(XML_PARSER& xp) {
    // The || chain stops at the first reader that takes the token, so each call sets at most one
    // field. False tells the caller to try the block tags.
    return xp.parse_string("master_url", master_url) ||
           xp.parse_double("resource_share", resource_share) ||
           xp.parse_string("project_name", project_name) ||
           xp.parse_string("user_name", user_name) || xp.parse_string("team_name", team_name) ||
           xp.parse_string("host_venue", host_venue) || xp.parse_int("hostid", hostid) ||
           xp.parse_double("user_total_credit", user_total_credit) ||
           xp.parse_double("user_expavg_credit", user_expavg_credit) ||
           xp.parse_double("host_total_credit", host_total_credit) ||
           xp.parse_double("host_expavg_credit", host_expavg_credit) ||
           xp.parse_double("disk_usage", disk_usage) ||
           xp.parse_int("nrpc_failures", nrpc_failures) ||
           xp.parse_int("master_fetch_failures", master_fetch_failures) ||
           xp.parse_double("min_rpc_time", min_rpc_time) ||
           xp.parse_double("download_backoff", download_backoff) ||
           xp.parse_double("upload_backoff", upload_backoff) ||
           xp.parse_double("sched_priority", sched_priority) ||
           xp.parse_double("short_term_debt", short_term_debt) ||
           xp.parse_double("long_term_debt", long_term_debt) ||
           xp.parse_double("cpu_backoff_time", cpu_backoff_time) ||
           xp.parse_double("cpu_backoff_interval", cpu_backoff_interval) ||
           xp.parse_double("cuda_debt", cuda_debt) ||
           xp.parse_double("cuda_short_term_debt", cuda_short_term_debt) ||
           xp.parse_double("cuda_backoff_time", cuda_backoff_time) ||
           xp.parse_double("cuda_backoff_interval", cuda_backoff_interval) ||
           xp.parse_double("ati_debt", ati_debt) ||
           xp.parse_double("ati_short_term_debt", ati_short_term_debt) ||
           xp.parse_double("ati_backoff_time", ati_backoff_time) ||
           xp.parse_double("ati_backoff_interval", ati_backoff_interval) ||
           xp.parse_double("duration_correction_factor", duration_correction_factor) ||
           xp.parse_bool("master_url_fetch_pending", master_url_fetch_pending) ||
           xp.parse_int("sched_rpc_pending", sched_rpc_pending) ||
           xp.parse_bool("non_cpu_intensive", non_cpu_intensive) ||
           xp.parse_bool("suspended_via_gui", suspended_via_gui) ||
           xp.parse_bool("dont_request_more_work", dont_request_more_work) ||
           xp.parse_bool("scheduler_rpc_in_progress", scheduler_rpc_in_progress) ||
           xp.parse_bool("attached_via_acct_mgr", attached_via_acct_mgr) ||
           xp.parse_bool("detach_when_done", detach_when_done) || xp.parse_bool("ended", ended) ||
           xp.parse_bool("trickle_up_pending", trickle_up_pending) ||
           xp.parse_double("project_files_downloaded_time", project_files_downloaded_time) ||
           xp.parse_double("last_rpc_time", last_rpc_time) ||
           xp.parse_bool("no_cpu_pref", no_cpu_pref) ||
           xp.parse_bool("no_cuda_pref", no_cuda_pref) ||
           xp.parse_bool("no_ati_pref", no_ati_pref) ||
           xp.parse_int("njobs_success", njobs_success) ||
           xp.parse_int("njobs_error", njobs_error) ||
           xp.parse_str("external_cpid", external_cpid, sizeof external_cpid);
}

int PROJECT::parse(XML_PARSER& xp) {
    // Nothing is cleared first, so an element missing from the text keeps its previous value.
    while (!xp.get_tag()) {
        if (xp.match_tag("/project"))
            return 0;
        if (parse_field(xp))
            continue;
        // The block name decides whether the time fields or the interval fields are set. Each
        // BACKOFF_TARGET is given in the order CPU, NVIDIA, ATI.
        if (xp.match_tag("rsc_backoff_time")) {
            read_backoff(xp, "/rsc_backoff_time",
                         {&cpu_backoff_time, &cuda_backoff_time, &ati_backoff_time});
        } else if (xp.match_tag("rsc_backoff_interval")) {
            read_backoff(xp, "/rsc_backoff_interval",
                         {&cpu_backoff_interval, &cuda_backoff_interval, &ati_backoff_interval});
        } else if (xp.match_tag("gui_urls")) {
            // Any other tag is passed over one token at a time, and its content is not skipped.
            read_gui_urls(xp, gui_urls);
        }
    }
    // Reached only when the text ends before "/project".
    return ERR_XML_PARSE;
}

void PROJECT::get_name(std::string& out) const {
    // Only an empty project_name falls back to the URL.
    out = project_name.empty() ? master_url : project_name;
}

void PROJECTS::clear() {
    delete_records(projects);
}

int parse_project_status(XML_PARSER& xp, PROJECTS& projects) {
    char line[256];
    // Lines are read here, and PROJECT::parse reads tokens through the same xp.f.
    while (xp.f->fgets(line, sizeof line)) {
        // The closing test comes first. A "<projects>" line never matches "<project>", because the
        // character after "<project" there is "s", not ">".
        if (strstr(line, "</projects>"))
            break;
        if (strstr(line, "<project>")) {
            PROJECT* project = new PROJECT;
            project->parse(xp);
            // New projects are added after the holder's existing records, which are not cleared.
            projects.projects.push_back(project);
        }
    }
    return 0;
}

int parse_statistics(XML_PARSER& xp, PROJECTS& projects) {
    // Unlike parse_project_status, this releases the holder's earlier records first.
    projects.clear();
    char line[256];
    while (xp.f->fgets(line, sizeof line)) {
        if (strstr(line, "</statistics>"))
            return 0;
        if (!strstr(line, "<project_statistics>"))
            continue;
        PROJECT* project = new PROJECT;
        // The record is pushed before it is read. A record whose read fails is therefore still
        // owned and freed by the holder, and it keeps the days read before the failure.
        projects.projects.push_back(project);
        int retval = read_project_statistics(*xp.f, *project);
        if (retval)
            return retval;
    }
    // A text that ends without "</statistics>" still counts as success.
    return 0;
}
