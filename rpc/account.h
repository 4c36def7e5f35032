#pragma once

#include <string>
#include <vector>

class MIOFILE;

// Input of account look-up and creation.
struct ACCOUNT_IN {
    std::string url;
    std::string email_addr;
    std::string user_name;
    std::string passwd;
    std::string team_name;
    bool ldap_auth = false;
    bool consented_to_terms = false;

    void clear();
};

// Reply of the look-up and creation polls; error_num -204 while the
// client is still working on it.
struct ACCOUNT_OUT {
    int error_num = 0;
    std::string error_msg;
    std::string authenticator;

    void clear();
    // Clears, then reads every line to the end of input; always 0.
    int parse(MIOFILE& in);
};

// Reply of the attach poll.
struct PROJECT_ATTACH_REPLY {
    int error_num = 0;
    std::vector<std::string> messages;

    void clear();
    // Clears, then reads up to "</project_attach_reply>": 0, or -112.
    int parse(MIOFILE& in);
};

// Reply of the account-manager poll.
struct ACCT_MGR_RPC_REPLY {
    int error_num = 0;
    std::vector<std::string> messages;

    void clear();
    // Clears, then reads up to "</acct_mgr_rpc_reply>": 0, or -112.
    int parse(MIOFILE& in);
};

// The client's account manager.
struct ACCT_MGR_INFO {
    std::string acct_mgr_name;
    std::string acct_mgr_url;
    bool have_credentials = false;
    bool cookie_required = false;
    std::string cookie_failure_url;

    void clear();
    // Reads over the current values up to "</acct_mgr_info>": 0, or -112.
    int parse(MIOFILE& in);
};

// The project the client was set up to attach to.
struct PROJECT_INIT_STATUS {
    std::string url;
    std::string name;
    std::string team_name;
    bool has_account_key = false;

    // Leaves team_name as it is.
    void clear();
    // Reads over the current values up to "</get_project_init_status>":
    // 0, or -112.
    int parse(MIOFILE& in);
};

// A project's configuration as the client fetched it.
struct PROJECT_CONFIG {
    int error_num = 0;
    std::string name;
    std::string master_url;
    std::string web_rpc_url_base;
    int local_revision = 0;
    int min_passwd_length = 6;
    bool account_manager = false;
    bool uses_username = false;
    bool account_creation_disabled = false;
    bool client_account_creation_disabled = false;
    bool sched_stopped = false;
    bool web_stopped = false;
    int min_client_version = 0;
    std::string error_msg;
    std::string terms_of_use;
    std::vector<std::string> platforms;

    // Leaves local_revision as it is.
    void clear();
    // Clears, then reads up to "</project_config>": 0, or -112.
    int parse(MIOFILE& in);
};
