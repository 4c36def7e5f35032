/*
 * Reads the client's XML replies about accounts, attaching and project configuration from an
 * MIOFILE, one line at a time, and fills each struct from the tags it recognizes. Each line goes
 * to the parse helpers in turn, and the first one that matches skips the rest, so a line sets at
 * most one field. Most parsers stop at their closing tag and return 0, or return ERR_XML_PARSE
 * when the input runs out first. The attach and account-manager replies share one loop.
 */
#include "rpc/account.h"

#include <cstring>

#include "rpc/error_numbers.h"
#include "rpc/miofile.h"
#include "rpc/parse.h"

void ACCOUNT_IN::clear() {
    *this = ACCOUNT_IN();
}

void ACCOUNT_OUT::clear() {
    *this = ACCOUNT_OUT();
}

// No end tag is looked for here, so the whole remaining input is consumed and a missing tag cannot
// be reported.
int ACCOUNT_OUT::parse(MIOFILE& in) {
    clear();
    char line[256];
    while (in.fgets(line, sizeof(line))) {
        if (parse_int(line, "<error_num>", error_num))
            continue;
        if (parse_str(line, "<error_msg>", error_msg))
            continue;
        parse_str(line, "<authenticator>", authenticator);
    }
    return 0;
}

// The attach and account-manager polls answer alike, up to their own end line.
static int parse_job_reply(MIOFILE& in, const char* end_tag, int& error_num,
                           std::vector<std::string>& messages) {
    char line[256];
    while (in.fgets(line, sizeof(line))) {
        // The end tag is tested first, so a line that carries it ends the reply even if it also
        // holds a field.
        if (strstr(line, end_tag)) {
            return 0;
        }
        if (parse_int(line, "<error_num>", error_num))
            continue;
        std::string message;
        // Every matching line appends a message, so repeated messages are kept in order, once each
        // time they appear.
        if (parse_str(line, "<message>", message)) {
            messages.push_back(message);
        }
    }
    // This is reached only when the input ends before the end tag; the error number and messages
    // read so far stay filled in.
    return ERR_XML_PARSE;
}

void PROJECT_ATTACH_REPLY::clear() {
    *this = PROJECT_ATTACH_REPLY();
}

int PROJECT_ATTACH_REPLY::parse(MIOFILE& in) {
    clear();
    return parse_job_reply(in, "</project_attach_reply>", error_num, messages);
}

void ACCT_MGR_RPC_REPLY::clear() {
    *this = ACCT_MGR_RPC_REPLY();
}

int ACCT_MGR_RPC_REPLY::parse(MIOFILE& in) {
    clear();
    return parse_job_reply(in, "</acct_mgr_rpc_reply>", error_num, messages);
}

void ACCT_MGR_INFO::clear() {
    *this = ACCT_MGR_INFO();
}

int ACCT_MGR_INFO::parse(MIOFILE& in) {
    char line[256];
    while (in.fgets(line, sizeof(line))) {
        if (strstr(line, "</acct_mgr_info>")) {
            return 0;
        }
        if (parse_str(line, "<acct_mgr_name>", acct_mgr_name))
            continue;
        if (parse_str(line, "<acct_mgr_url>", acct_mgr_url))
            continue;
        if (parse_bool(line, "have_credentials", have_credentials))
            continue;
        if (parse_bool(line, "cookie_required", cookie_required))
            continue;
        parse_str(line, "<cookie_failure_url>", cookie_failure_url);
    }
    return ERR_XML_PARSE;
}

void PROJECT_INIT_STATUS::clear() {
    url.clear();
    name.clear();
    has_account_key = false;
}

int PROJECT_INIT_STATUS::parse(MIOFILE& in) {
    char line[256];
    while (in.fgets(line, sizeof(line))) {
        if (strstr(line, "</get_project_init_status>")) {
            return 0;
        }
        if (parse_str(line, "<url>", url))
            continue;
        if (parse_str(line, "<name>", name))
            continue;
        if (parse_str(line, "<team_name>", team_name))
            continue;
        parse_bool(line, "has_account_key", has_account_key);
    }
    return ERR_XML_PARSE;
}

void PROJECT_CONFIG::clear() {
    // parse calls clear first, so a reply without <local_revision> keeps the earlier value. For
    // example, a revision of 7 stays 7 instead of going back to 0.
    const int revision = local_revision;
    *this = PROJECT_CONFIG();
    local_revision = revision;
}

// The lines of a "<terms_of_use>" block, whole, up to its end line.
static void read_terms_of_use(MIOFILE& in, std::string& terms) {
    // The buffer is larger than the other parsers' buffers, and each chunk is appended exactly as
    // read, so the terms keep whatever line ends the reader returns.
    char line[1024];
    while (in.fgets(line, sizeof(line))) {
        // Text on the end-tag line is dropped. If the input ends first, this returns quietly, and
        // the caller's loop then finds no lines and reports ERR_XML_PARSE.
        if (strstr(line, "</terms_of_use>")) {
            return;
        }
        terms += line;
    }
}

int PROJECT_CONFIG::parse(MIOFILE& in) {
    clear();
    char line[256];
    while (in.fgets(line, sizeof(line))) {
        if (strstr(line, "</project_config>")) {
            return 0;
        }
        if (parse_int(line, "<error_num>", error_num))
            continue;
        if (parse_str(line, "<name>", name))
            continue;
        if (parse_str(line, "<master_url>", master_url))
            continue;
        if (parse_str(line, "web_rpc_url_base", web_rpc_url_base))
            continue;
        if (parse_int(line, "<local_revision>", local_revision))
            continue;
        if (parse_int(line, "<min_passwd_length>", min_passwd_length))
            continue;
        if (parse_bool(line, "account_manager", account_manager))
            continue;
        if (parse_bool(line, "uses_username", uses_username))
            continue;
        if (parse_bool(line, "account_creation_disabled", account_creation_disabled))
            continue;
        if (parse_bool(line, "client_account_creation_disabled", client_account_creation_disabled))
            continue;
        if (parse_str(line, "<error_msg>", error_msg))
            continue;
        // The opening line itself is not stored. The following lines are consumed from the same
        // MIOFILE, so the outer loop resumes after the end tag.
        if (strstr(line, "<terms_of_use>")) {
            read_terms_of_use(in, terms_of_use);
            continue;
        }
        if (parse_int(line, "<min_client_version>", min_client_version))
            continue;
        if (parse_bool(line, "web_stopped", web_stopped))
            continue;
        if (parse_bool(line, "sched_stopped", sched_stopped))
            continue;
        // This is the last test: each remaining line that matches platform_name adds one entry to
        // platforms, in input order.
        std::string platform;
        if (parse_str(line, "platform_name", platform)) {
            platforms.push_back(platform);
        }
    }
    return ERR_XML_PARSE;
}
