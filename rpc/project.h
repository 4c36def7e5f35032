#pragma once

#include <string>
#include <vector>

class XML_PARSER;
class MIOFILE;

// One web link a project offers.
class GUI_URL {
  public:
    std::string name;
    std::string description;
    std::string url;

    // Reads up to "/gui_url"; -112 at "/gui_urls" or the end of the text.
    int parse(XML_PARSER& xp);
};

// One day of a project's credit history; day is the start of the day.
class DAILY_STATS {
  public:
    double user_total_credit = 0;
    double user_expavg_credit = 0;
    double host_total_credit = 0;
    double host_expavg_credit = 0;
    double day = 0;

    // Line scan up to "</daily_statistics>"; 0 or -112.
    int parse(MIOFILE& in);
};

// One attached project, read by tokens.
class PROJECT {
  public:
    std::string master_url;
    double resource_share;
    std::string project_name;
    std::string user_name;
    std::string team_name;
    std::string host_venue;
    int hostid;
    std::vector<GUI_URL> gui_urls;
    double user_total_credit;
    double user_expavg_credit;
    double host_total_credit;
    double host_expavg_credit;
    double disk_usage;
    int nrpc_failures;
    int master_fetch_failures;
    double min_rpc_time;
    double download_backoff;
    double upload_backoff;
    double sched_priority;
    double short_term_debt;
    double long_term_debt;
    double cpu_backoff_time;
    double cpu_backoff_interval;
    double cuda_debt;
    double cuda_short_term_debt;
    double cuda_backoff_time;
    double cuda_backoff_interval;
    double ati_debt;
    double ati_short_term_debt;
    double ati_backoff_time;
    double ati_backoff_interval;
    double duration_correction_factor;
    bool master_url_fetch_pending;
    int sched_rpc_pending;
    bool non_cpu_intensive;
    bool suspended_via_gui;
    bool dont_request_more_work;
    bool scheduler_rpc_in_progress;
    bool attached_via_acct_mgr;
    bool detach_when_done;
    bool ended;
    bool trickle_up_pending;
    double project_files_downloaded_time;
    double last_rpc_time;
    std::vector<DAILY_STATS> statistics;  // filled only by get_statistics
    bool no_cpu_pref;
    bool no_cuda_pref;
    bool no_ati_pref;
    int njobs_success;
    int njobs_error;
    char external_cpid[64];

    PROJECT() { clear(); }
    void clear();
    // Reads one project up to "/project"; 0 or -112.
    int parse(XML_PARSER& xp);
    // project_name, or master_url when the project has no name.
    void get_name(std::string& out) const;

  private:
    bool parse_field(XML_PARSER& xp);
};

// Projects of a project-status or statistics reply; owns its records.
class PROJECTS {
  public:
    std::vector<PROJECT*> projects;

    PROJECTS() = default;
    PROJECTS(const PROJECTS&) = delete;
    PROJECTS& operator=(const PROJECTS&) = delete;
    ~PROJECTS() { clear(); }
    void clear();
};

// Reader of a project-status reply: one PROJECT per "<project>" line up to
// "</projects>"; every record is kept, complete or not. Always 0.
int parse_project_status(XML_PARSER& xp, PROJECTS& projects);

// Reader of a statistics reply: replaces the holder's records by one
// project per "<project_statistics>" with its master URL and days.
// 0, or -112 when the text ends inside a day.
int parse_statistics(XML_PARSER& xp, PROJECTS& projects);
