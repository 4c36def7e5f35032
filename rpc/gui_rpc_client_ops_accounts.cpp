// Joining projects and account managers: the all-projects list, account
// look-up and creation, attaching, and the polls that follow each request.

#include <cctype>
#include <cstring>
#include <string>

#include "rpc/account.h"
#include "rpc/error_numbers.h"
#include "rpc/gui_rpc_client.h"
#include "rpc/md5_file.h"
#include "rpc/parse.h"
#include "rpc/project_list.h"
#include "rpc/rpc_request.h"

namespace {

// The client keys accounts by the lower-cased address; the caller's
// record keeps it lower-cased.
void lower_case(std::string& text) {
    // Each byte goes through unsigned char before tolower, since a negative char value, such as a
    // byte above 127, is outside what tolower accepts.
    for (char& c : text) {
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
}

}  // namespace

int RPC_CLIENT::get_all_projects_list(ALL_PROJECTS_LIST& list) {
    list.clear();
    RPC rpc(this);
    const int retval = rpc.do_rpc("<get_all_projects_list/>\n");
    if (retval) {
        return retval;
    }
    XML_PARSER xp(&rpc.fin);
    // The result of list.parse is not checked, so once the exchange succeeds the operation returns
    // 0, even for a reply that lists no projects.
    list.parse(xp);
    list.shuffle();
    return 0;
}

int RPC_CLIENT::lookup_account(ACCOUNT_IN& account) {
    // The address is lowered in the caller's record before hashing, so the hash and the address
    // that is sent agree whatever case was typed.
    lower_case(account.email_addr);
    const std::string hash = get_passwd_hash(account.passwd, account.email_addr);
    char buf[1024];
    // format_request tells whether the text fit, and escaping can lengthen the URL and address;
    // when they overflow 1024 bytes, -1 is returned and nothing is sent.
    if (!format_request(buf, sizeof(buf),
                        "<lookup_account>\n   <url>%s</url>\n   <email_addr>%s</email_addr>\n"
                        "   <passwd_hash>%s</passwd_hash>\n   <ldap_auth>%d</ldap_auth>\n"
                        "</lookup_account>\n",
                        xml_escaped(account.url).c_str(), xml_escaped(account.email_addr).c_str(),
                        hash.c_str(), account.ldap_auth ? 1 : 0)) {
        return ERR_GENERIC;
    }
    // Only the start of the look-up is judged here; the account itself comes later through
    // lookup_account_poll.
    return rpc_judged(*this, buf);
}

int RPC_CLIENT::create_account(ACCOUNT_IN& account) {
    lower_case(account.email_addr);
    const std::string hash = get_passwd_hash(account.passwd, account.email_addr);
    // This buffer is larger than the look-up's because the user and team names are sent as well.
    char buf[1280];
    // consented_to_terms adds an empty element only when set; otherwise its slot formats as
    // nothing.
    if (!format_request(buf, sizeof(buf),
                        "<create_account>\n   <url>%s</url>\n   <email_addr>%s</email_addr>\n"
                        "   <passwd_hash>%s</passwd_hash>\n   <user_name>%s</user_name>\n"
                        "   <team_name>%s</team_name>\n   %s</create_account>\n",
                        xml_escaped(account.url).c_str(), xml_escaped(account.email_addr).c_str(),
                        hash.c_str(), xml_escaped(account.user_name).c_str(),
                        xml_escaped(account.team_name).c_str(),
                        account.consented_to_terms ? "<consented_to_terms/>\n" : "")) {
        return ERR_GENERIC;
    }
    return rpc_judged(*this, buf);
}

// A poll whose reply a record reads line by line; a transport failure
// leaves the record as it was.
template <class Reply>
static int poll(RPC_CLIENT& client, const char* request, Reply& reply) {
    // The record parses rpc.fin, the reply text, directly; acct_mgr_info and
    // get_project_init_status use this same helper although they start no job.
    RPC rpc(&client);
    const int retval = rpc.do_rpc(request);
    if (retval) {
        return retval;
    }
    return reply.parse(rpc.fin);
}

int RPC_CLIENT::lookup_account_poll(ACCOUNT_OUT& reply) {
    return poll(*this, "<lookup_account_poll/>\n", reply);
}

int RPC_CLIENT::create_account_poll(ACCOUNT_OUT& reply) {
    return poll(*this, "<create_account_poll/>\n", reply);
}

int RPC_CLIENT::project_attach(const char* url, const char* authenticator,
                               const char* project_name) {
    char buf[768];
    if (!format_request(buf, sizeof(buf),
                        "<project_attach>\n  <project_url>%s</project_url>\n"
                        "  <authenticator>%s</authenticator>\n"
                        "  <project_name>%s</project_name>\n</project_attach>\n",
                        xml_escaped(url).c_str(), xml_escaped(authenticator).c_str(),
                        xml_escaped(project_name).c_str())) {
        return ERR_GENERIC;
    }
    return rpc_judged(*this, buf);
}

int RPC_CLIENT::project_attach_from_file() {
    return rpc_judged(*this, "<project_attach>\n  <use_config_file/>\n</project_attach>\n");
}

int RPC_CLIENT::project_attach_poll(PROJECT_ATTACH_REPLY& reply) {
    return poll(*this, "<project_attach_poll/>\n", reply);
}

int RPC_CLIENT::acct_mgr_rpc(const char* url, const char* name, const char* password,
                             bool use_config_file) {
    // With the configuration file, url, name and password are ignored and not sent.
    if (use_config_file) {
        return rpc_transport(*this, "<acct_mgr_rpc>\n  <use_config_file/>\n</acct_mgr_rpc>\n");
    }
    char buf[1024];
    if (!format_request(buf, sizeof(buf),
                        "<acct_mgr_rpc>\n  <url>%s</url>\n  <name>%s</name>\n"
                        "  <password>%s</password>\n</acct_mgr_rpc>\n",
                        xml_escaped(url).c_str(), xml_escaped(name).c_str(),
                        xml_escaped(password).c_str())) {
        return ERR_GENERIC;
    }
    // Unlike the other requests here, only the transport result comes back; the password goes out
    // escaped but not hashed, unlike in lookup_account.
    return rpc_transport(*this, buf);
}

int RPC_CLIENT::acct_mgr_rpc_poll(ACCT_MGR_RPC_REPLY& reply) {
    return poll(*this, "<acct_mgr_rpc_poll/>\n", reply);
}

int RPC_CLIENT::acct_mgr_info(ACCT_MGR_INFO& info) {
    return poll(*this, "<acct_mgr_info/>\n", info);
}

int RPC_CLIENT::get_project_init_status(PROJECT_INIT_STATUS& status) {
    return poll(*this, "<get_project_init_status/>\n", status);
}

int RPC_CLIENT::get_project_config(const char* url) {
    // Only the escaped URL varies, so the 512-byte buffer limits how long a URL can be.
    char buf[512];
    if (!format_request(buf, sizeof(buf),
                        "<get_project_config>\n   <url>%s</url>\n</get_project_config>\n",
                        xml_escaped(url).c_str())) {
        return ERR_GENERIC;
    }
    return rpc_judged(*this, buf);
}

int RPC_CLIENT::get_project_config_poll(PROJECT_CONFIG& config) {
    return poll(*this, "<get_project_config_poll/>\n", config);
}

int RPC_CLIENT::get_newer_version(std::string& version) {
    // Cleared first, so a failed exchange leaves it empty.
    version.clear();
    RPC rpc(this);
    const int retval = rpc.do_rpc("<get_newer_version/>\n");
    if (retval) {
        return retval;
    }
    char line[256];
    // Every line of the reply is tried, and the result is 0 after any successful exchange, whether
    // or not a line held the tag.
    while (rpc.fin.fgets(line, sizeof(line))) {
        parse_str(line, "<newer_version>", version);
    }
    return 0;
}
