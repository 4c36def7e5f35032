#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rpc/app.h"
#include "rpc/hostinfo.h"
#include "rpc/prefs.h"
#include "rpc/project.h"
#include "rpc/result.h"

class XML_PARSER;

// The client's time statistics.
class TIME_STATS {
  public:
    double now = 0;
    double on_frac = 0;
    double connected_frac = 0;
    double cpu_and_network_available_frac = 0;
    double active_frac = 0;
    double gpu_active_frac = 0;
    double client_start_time = 0;
    double previous_uptime = 0;

    // All fields to 0, then tokens up to "/time_stats"; 0 or -112.
    int parse(XML_PARSER& xp);
};

// A client's whole state. It owns every record its five vectors point to;
// the records' links point into the same state and are invalid after the
// next clear or parse.
class CC_STATE {
  public:
    std::vector<PROJECT*> projects;
    std::vector<APP*> apps;
    std::vector<APP_VERSION*> app_versions;
    std::vector<WORKUNIT*> workunits;
    std::vector<RESULT*> results;
    std::vector<std::string> platforms;
    GLOBAL_PREFS global_prefs;
    bool executing_as_daemon = false;
    bool have_cuda = false;
    bool have_ati = false;
    HOST_INFO host_info;
    TIME_STATS time_stats;

    CC_STATE();
    CC_STATE(const CC_STATE&) = delete;
    CC_STATE& operator=(const CC_STATE&) = delete;
    ~CC_STATE();

    // Deletes every record and the platforms, clears the three flags;
    // global_prefs, host_info and time_stats keep their contents.
    void clear();
    // Fills the state from a state reply: 0 at "</client_state>", -155 on
    // an unauthorised reply, -112 when the reply ends before
    // "</client_state>" (the records complete so far are kept).
    int parse(XML_PARSER& xp);

    // First-match lookups. They go through indexes that follow records
    // appended to the vectors, so a lookup costs no scan of the vectors;
    // change no key (name, URL, version, link) of a record in place.
    PROJECT* lookup_project(const std::string& master_url) const;
    APP* lookup_app(PROJECT* project, const std::string& name) const;
    APP_VERSION* lookup_app_version(PROJECT* project, APP* app, int version_num,
                                    const std::string& plan_class) const;
    APP_VERSION* lookup_app_version_old(PROJECT* project, APP* app, int version_num) const;
    WORKUNIT* lookup_wu(PROJECT* project, const std::string& name) const;
    RESULT* lookup_result(PROJECT* project, const std::string& name) const;
    RESULT* lookup_result(const std::string& master_url, const std::string& name) const;

  private:
    struct INDEX;
    bool join(RESULT& result, PROJECT* project) const;
    INDEX& index() const;
    mutable std::unique_ptr<INDEX> index_;
};
