// The client side of the BOINC GUI RPC protocol: one blocking connection to one client
// (RPC_CLIENT), the request/reply exchange every operation is built on (RPC), and the
// operations themselves. Every operation returns 0 or a negative error number.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "rpc/miofile.h"
#include "rpc/parse.h"

// The records the operations read and write, one section per group of operations.

// ---- Records of the state and list operations ----
#include <vector>

#include "rpc/cc_state.h"
#include "rpc/file_transfer.h"
#include "rpc/message.h"
#include "rpc/notice.h"
#include "rpc/old_result.h"
#include "rpc/project.h"
#include "rpc/result.h"

// ---- Records of host information and preferences ----

struct HOST_INFO;
struct GLOBAL_PREFS;
struct GLOBAL_PREFS_MASK;

// ---- Records of the control, project list and account operations ----

class PROJECT;
class RESULT;
class RESULTS;
class FILE_TRANSFER;
struct CC_STATUS;
struct DISK_USAGE;
struct DAILY_XFER_HISTORY;
struct DISPLAY_INFO;
struct SIMPLE_GUI_INFO;
struct ALL_PROJECTS_LIST;
struct ACCOUNT_IN;
struct ACCOUNT_OUT;
struct PROJECT_ATTACH_REPLY;
struct ACCT_MGR_RPC_REPLY;
struct ACCT_MGR_INFO;
struct PROJECT_INIT_STATUS;
struct PROJECT_CONFIG;

// ---- Records of client configuration, application configuration and proxy ----
#include "rpc/app_config.h"
#include "rpc/cc_config.h"
#include "rpc/proxy_info.h"

constexpr int GUI_RPC_PORT = 31416;

struct VERSION_INFO {
    int major = 0;
    int minor = 0;
    int release = 0;
    int reserved = 0;  // only cleared
};

// One connection to one client, used by one thread at a time.
class RPC_CLIENT {
  public:
    int sock;
    double start_time;  // when an asynchronous connect began
    double timeout;     // seconds an asynchronous connect may take
    bool retry;         // restart an asynchronous connect that fails early
    sockaddr_storage addr;

    // Seconds a receive waits for more bytes. The program keeps the default of 30;
    // tests shorten it. Read when a connection is opened.
    static inline std::atomic<double> receive_timeout{30.0};
    // Tests only: runs in init between the socket's creation and its connect,
    // to widen the moment in which an interrupt can land.
    static inline std::atomic<void (*)()> before_connect{nullptr};

    // No connection.
    RPC_CLIENT();
    ~RPC_CLIENT();
    RPC_CLIENT(const RPC_CLIENT&) = delete;
    RPC_CLIENT& operator=(const RPC_CLIENT&) = delete;

    // Connection and framing. A failed send (-103) or receive (-102) closes the
    // connection, so the next exchange returns -107 until init connects again.
    void close();
    // Any thread: ends a connect, send or receive in progress at once (it fails as the
    // peer had hung up) and makes every later connect fail with -107, so the owner can
    // be stopped without waiting for a time-out.
    void interrupt();
    // Blocking connect (host null: 127.0.0.1; port 0: 31416); closes an open connection
    // first. 0, -113, -182 or -107.
    int init(const char* host, int port = 0);
    // Fills addr as init does, without connecting. 0 or -113.
    int get_ip_addr(const char* host, int port = 0);
    // Starts a non-blocking connect; init_poll advances it: 0 connected, -199 still
    // connecting, -107 failed or timed out, -154.
    int init_asynch(const char* host, double timeout, bool retry, int port);
    int init_poll();
    // Frames and sends one request. 0, -103, or -118 (too long; nothing sent).
    int send_request(const char* request);
    // Receives one reply into a malloc'd buffer the caller frees. 0 or -102.
    int get_reply(char*& reply);

    // Nonce authorisation with the MD5 of nonce + password. 0, -155, -107, -103, -102.
    int authorize(const char* password);
    // Announces 7.24.1 and reads the client's version. 0 (0.0.0 when the reply has
    // none), or a transport error with server unchanged.
    int exchange_versions(VERSION_INFO& server);

    // The operations, one section per group; each group is defined in its own source file.

    // ---- State and list operations ----
    // Clears state, then reads the client's whole state. 0; -155 when not
    // authorised; -112 when the reply ends before "</client_state>"; or a
    // transport error (the state stays cleared).
    int get_state(CC_STATE& state);
    // Replaces results by the client's tasks (active_only: only those with
    // an active task). 0; -155 when not authorised; -112 when the reply
    // ends before "</results>"; or a transport error (results empty).
    int get_results(RESULTS& results, bool active_only = false);
    // These three empty their holder, then read the reply; 0 or a
    // transport error.
    int get_project_status(PROJECTS& projects);
    int get_file_transfers(FILE_TRANSFERS& transfers);
    int get_old_results(std::vector<OLD_RESULT>& results);
    // Appends the messages after seqno. 0 or a transport error.
    int get_messages(int seqno, MESSAGES& messages, bool translatable = false);
    // Replaces projects by each project's credit history; a transport error
    // leaves them. 0, -112 (the reply ends inside a day) or a transport error.
    int get_statistics(PROJECTS& projects);
    // Puts the notices after seqno, newest first, in front of those held;
    // a restart notice drops the older ones. 0 or a transport error
    // (notices unchanged).
    int get_notices(int seqno, NOTICES& notices);
    int get_notices_public(int seqno, NOTICES& notices);

    // ---- Host information and preferences ----

    // The host description: HOST_INFO::parse's result.
    int get_host_info(HOST_INFO& host);
    // Asks the client to re-read its override file; transport result only.
    int read_global_prefs_override();
    // The reply's "<global_preferences>" blocks as text: 0, -161 when there is none,
    // or a transport error.
    int get_global_prefs_file(std::string& text);
    int get_global_prefs_working(std::string& text);
    int get_global_prefs_override(std::string& text);
    // The same read into a record from the defaults; -224 when no maskable preference
    // was named (the record still holds what was read).
    int get_global_prefs_working_struct(GLOBAL_PREFS& prefs, GLOBAL_PREFS_MASK& mask);
    int get_global_prefs_override_struct(GLOBAL_PREFS& prefs, GLOBAL_PREFS_MASK& mask);
    // Sends text as the client's override file; transport result only. A text that
    // would not fit the 64,000-byte request is refused (-1) and nothing is sent.
    int set_global_prefs_override(std::string& text);
    // The masked preferences and the day windows as the override (write_subset).
    int set_global_prefs_override_struct(GLOBAL_PREFS& prefs, GLOBAL_PREFS_MASK& mask);

    // ---- Control, project list and account operations ----

    // Control operations (rpc/gui_rpc_client_ops_control.cpp). Texts the
    // caller passes are escaped; a request that would not fit its buffer,
    // an unknown op and a mode outside 1..4 give -1 and send nothing.
    // Judged: project_op. Transport only: the other commands.
    static const char* mode_name(int mode);  // "<always/>" .. "<restore/>", or null
    int project_op(PROJECT& project, const char* op);
    int result_op(RESULT& result, const char* op);
    int file_transfer_op(FILE_TRANSFER& transfer, const char* op);
    int set_run_mode(int mode, double duration);
    int set_gpu_mode(int mode, double duration);
    int set_network_mode(int mode, double duration);
    int run_benchmarks();
    int quit();
    int network_available();
    int show_graphics(const char* project_url, const char* result_name, int graphics_mode,
                      DISPLAY_INFO& display);
    int set_debts(const std::vector<PROJECT>& projects);
    int get_message_count(int& seqno);
    int get_cc_status(CC_STATUS& status);
    int get_disk_usage(DISK_USAGE& usage);
    int get_daily_xfer_history(DAILY_XFER_HISTORY& history);
    int get_screensaver_tasks(int& suspend_reason, RESULTS& results);
    int get_simple_gui_info(SIMPLE_GUI_INFO& info);
    // Tasks by processor: a task whose resources name "GPU" or "CUDA" counts as a GPU task.
    int get_results_CG(RESULTS& results, bool cpu, bool gpu, bool active_only = false);

    // Project list, accounts and account managers
    // (rpc/gui_rpc_client_ops_accounts.cpp). A request starts a job in the
    // client; its poll's record holds error_num -204 while the job runs.
    int get_all_projects_list(ALL_PROJECTS_LIST& list);
    int lookup_account(ACCOUNT_IN& account);
    int lookup_account_poll(ACCOUNT_OUT& reply);
    int create_account(ACCOUNT_IN& account);
    int create_account_poll(ACCOUNT_OUT& reply);
    int project_attach(const char* url, const char* authenticator, const char* project_name);
    int project_attach_from_file();
    int project_attach_poll(PROJECT_ATTACH_REPLY& reply);
    int acct_mgr_rpc(const char* url, const char* name, const char* password,
                     bool use_config_file = false);
    int acct_mgr_rpc_poll(ACCT_MGR_RPC_REPLY& reply);
    int acct_mgr_info(ACCT_MGR_INFO& info);
    int get_project_init_status(PROJECT_INIT_STATUS& status);
    int get_project_config(const char* url);
    int get_project_config_poll(PROJECT_CONFIG& config);
    int get_newer_version(std::string& version);

    // ---- Client configuration, application configuration and proxy ----
    // Writes report only the transport unless said otherwise; a request that
    // does not fit its buffer is not sent and gives -1. Texts are escaped.

    // Asks the client to re-read its "cc_config.xml".
    int read_cc_config();
    // Reads the configuration on top of what the records hold; 0 or -112.
    int get_cc_config(CC_CONFIG& config, LOG_FLAGS& log_flags);
    // As get_cc_config, and raw gets the reply's text inside its envelope
    // (-1, raw unchanged, without one).
    int get_cc_config_raw(CC_CONFIG& config, LOG_FLAGS& log_flags, std::string& raw);
    // Writes every option of the record; the int is not used.
    int set_cc_config(CC_CONFIG& config, LOG_FLAGS& log_flags, int);
    // Sends the text unchanged; judged by the client's answer.
    int set_cc_config_raw(std::string* text);
    int get_proxy_settings(GR_PROXY_INFO& pi);
    int set_proxy_settings(GR_PROXY_INFO& pi);
    // The older request form, with the use flags outside "proxy_info".
    int set_proxy_settingsV6(GR_PROXY_INFO& pi);
    // A project's "app_config.xml": 0, -112, -1 when the client answers with
    // an error, or a transport error.
    int get_app_config(const char* url, APP_CONFIGS& configs);
    // raw is the reply's text inside its envelope; -1 (raw empty) without one.
    int get_app_config_raw(const char* url, std::string& raw);
    // The two writes are judged by the client's answer.
    int set_app_config(const char* url, APP_CONFIGS& configs);
    int set_app_config_raw(const char* url, std::string* text);

  private:
    friend class RPC;
    // Guards every change of sock against interrupt() on another thread; the owner
    // reads sock without it, as only the owner changes it.
    std::mutex sock_mutex_;
    bool interrupted_ = false;
    // A new socket into sock, unless interrupted. 0, -107 or -153.
    int open_socket();
    // Connects sock to addr; an interrupt at any moment breaks it off. 0 or errno.
    int connect_interruptibly();
    // One receive; on failure got_bytes tells whether anything had arrived.
    int receive_reply(char*& reply, bool& got_bytes);
    // A new non-blocking socket and its connect to addr.
    int start_asynch_connect();
};

// One request/reply exchange on the stack of an operation.
class RPC {
  public:
    char* mbuf;  // the whole reply, NUL-terminated, malloc'd
    MIOFILE fin;
    XML_PARSER xp;
    RPC_CLIENT* rpc_client;

    explicit RPC(RPC_CLIENT* client);
    ~RPC();
    RPC(const RPC&) = delete;
    RPC& operator=(const RPC&) = delete;

    // Sends the request and reads its reply into mbuf and fin. 0, -107, -103, -102,
    // or -118 when the request is too long to frame.
    int do_rpc(const char* request);
    // Judges a generic reply: 0 on success, the client's status, or -155, -189, -130, -1.
    int parse_reply();
};

// First line of "gui_rpc_auth.cfg" in the current directory into buf (256 bytes).
// 0, or -108.
int read_gui_rpc_password(char* buf);
