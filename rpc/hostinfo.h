// The computer a client runs on: name, address, processor, memory, disk,
// operating system and coprocessors.
#pragma once

#include <cstdio>

#include "rpc/coproc.h"
#include "rpc/miofile.h"
#include "rpc/parse.h"

struct HOST_INFO {
    int timezone;
    char domain_name[256];
    char ip_addr[256];
    char host_cpid[64];  // the host's cross-project id
    int p_ncpus;         // logical processors
    char p_vendor[256];
    char p_model[256];
    char p_features[1024];
    double p_fpops;  // benchmarks, stored as absolute values
    double p_iops;
    double p_membw;
    double p_calculated;
    double m_nbytes;
    double m_cache;
    double m_swap;
    double d_total;
    double d_free;
    char os_name[256];
    char os_version[256];
    char virtualbox_version[256];  // empty when none
    COPROCS coprocs;

    HOST_INFO() { clear_host_info(); }
    // Every number 0 and every text empty; coprocs is left alone.
    void clear_host_info();
    // Lines up to "</host_info>"; fields without a line keep their values.
    int parse(XML_PARSER& xp, bool benchmarks_only = false);
    int write(MIOFILE& out, bool include_net_info, bool include_coprocs) const;
    int parse_cpu_benchmarks(FILE* in);
    int write_cpu_benchmarks(FILE* out) const;
};
