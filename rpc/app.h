#pragma once

#include <string>

class XML_PARSER;
class MIOFILE;
class PROJECT;

// One application of a project.
class APP {
  public:
    std::string name;
    std::string user_friendly_name;
    PROJECT* project = nullptr;

    // name empty and project null; user_friendly_name stays.
    void clear();
    // Line scan up to "</app>"; 0 or -112.
    int parse(XML_PARSER& xp);
};

// One version of an application.
class APP_VERSION {
  public:
    std::string app_name;
    int version_num;  // -1 until read
    std::string platform;
    std::string plan_class;
    double avg_ncpus;   // CPUs a task of this version uses
    double cuda_count;  // NVIDIA GPUs used
    double ati_count;   // AMD GPUs used
    double gpu_ram;     // bytes
    double flops;
    APP* app;
    PROJECT* project;

    APP_VERSION() { clear(); }
    void clear();
    // Line scan up to "</app_version>"; 0 or -112.
    int parse(XML_PARSER& xp);
    // Line scan of one "<coproc>" block up to "</coproc>"; 0 or -112.
    int parse_coproc(MIOFILE& in);
};

// One workunit.
class WORKUNIT {
  public:
    std::string name;
    std::string app_name;
    int version_num;
    double rsc_fpops_est;
    double rsc_fpops_bound;
    double rsc_memory_bound;  // bytes
    double rsc_disk_bound;    // bytes
    PROJECT* project;
    APP* app;

    WORKUNIT() { clear(); }
    void clear();
    // Line scan up to "</workunit>"; 0 or -112.
    int parse(XML_PARSER& xp);
};
