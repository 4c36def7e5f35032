// A project's application configuration ("app_config.xml"): concurrency
// limits, GPU usage and per-version command lines.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

struct LOG_FLAGS;
class MIOFILE;
class XML_PARSER;

// Set once any concurrency limit has been read; shared by all connections.
extern std::atomic<bool> have_max_concurrent;

// One "app" entry.
struct APP_CONFIG {
    char name[256] = "";
    int max_concurrent = 0;
    double gpu_gpu_usage = 0;
    double gpu_cpu_usage = 0;
    bool fraction_done_exact = false;
    bool report_results_immediately = false;

    // The readers append complaints to messages; unparsed_xml makes them chatty.
    int parse(XML_PARSER& xp, std::vector<std::string>& messages, const LOG_FLAGS& log_flags);
    int parse_gpu_versions(XML_PARSER& xp, std::vector<std::string>& messages,
                           const LOG_FLAGS& log_flags);
};

// One "app_version" entry.
struct APP_VERSION_CONFIG {
    char app_name[256] = "";
    char plan_class[256] = "";
    char cmdline[256] = "";
    double avg_ncpus = 0;
    double ngpus = 0;

    int parse(XML_PARSER& xp, std::vector<std::string>& messages, const LOG_FLAGS& log_flags);
};

// One project's whole application configuration.
struct APP_CONFIGS {
    std::vector<APP_CONFIG> apps;
    std::vector<APP_VERSION_CONFIG> app_versions;
    int project_max_concurrent = 0;
    bool report_results_immediately = false;

    // Reads the content of an "app_config" element, replacing the record.
    int parse(XML_PARSER& xp, std::vector<std::string>& messages, const LOG_FLAGS& log_flags);
    // A file that must start with "app_config"; the file stays open.
    int parse_file(FILE* file, std::vector<std::string>& messages, const LOG_FLAGS& log_flags);
    void write(MIOFILE& out) const;
};
