/*
 * Reads and writes a HOST_INFO as XML with one field per line. parse walks lines until the closing
 * host_info tag. It tries small tag-to-member tables for the numeric fields and a chain of
 * parse_str and parse_int calls for the rest. On a coprocs line it passes the stream to COPROCS.
 * write emits the same tags, escaping the text fields, with network details and coprocessors
 * optional. A separate pair reads and writes only the benchmark numbers and cache size as a
 * cpu_benchmarks block in a plain file.
 */
#include "rpc/hostinfo.h"

#include <cmath>
#include <cstring>

#include "rpc/error_numbers.h"

namespace {

// The benchmark lines, read alone when only benchmarks are wanted.
struct RealLine {
    const char* tag;
    double HOST_INFO::*field;
    // When set, the parsed value is stored as its absolute value, so -2.5e9 becomes 2.5e9;
    // p_calculated and the size lines keep their sign.
    bool absolute;
};

const RealLine BENCHMARK_LINES[] = {
    {"<p_fpops>", &HOST_INFO::p_fpops, true},
    {"<p_iops>", &HOST_INFO::p_iops, true},
    {"<p_membw>", &HOST_INFO::p_membw, true},
    {"<p_calculated>", &HOST_INFO::p_calculated, false},
};

const RealLine SIZE_LINES[] = {
    {"<m_nbytes>", &HOST_INFO::m_nbytes, false}, {"<m_cache>", &HOST_INFO::m_cache, false},
    {"<m_swap>", &HOST_INFO::m_swap, false},     {"<d_total>", &HOST_INFO::d_total, false},
    {"<d_free>", &HOST_INFO::d_free, false},
};

// Tries the table in order and stores the value of the first matching tag. It returns false when
// none match, so the caller goes on to its other tags.
template <size_t N>
bool parse_real_line(const char* line, HOST_INFO& host, const RealLine (&lines)[N]) {
    for (const RealLine& r : lines) {
        double x;
        if (parse_double(line, r.tag, x)) {
            host.*r.field = r.absolute ? std::fabs(x) : x;
            return true;
        }
    }
    return false;
}

}  // namespace

// Text fields are emptied by setting their first byte to zero.
void HOST_INFO::clear_host_info() {
    timezone = 0;
    domain_name[0] = 0;
    ip_addr[0] = 0;
    host_cpid[0] = 0;
    p_ncpus = 0;
    p_vendor[0] = 0;
    p_model[0] = 0;
    p_features[0] = 0;
    p_fpops = p_iops = p_membw = p_calculated = 0;
    m_nbytes = m_cache = m_swap = 0;
    d_total = d_free = 0;
    os_name[0] = 0;
    os_version[0] = 0;
    virtualbox_version[0] = 0;
}

// Benchmark lines are tried first so that benchmarks_only can skip every other line, coprocs
// included. Only the closing tag returns 0. Input that ends before it gives ERR_XML_PARSE, and the
// fields read so far are kept.
int HOST_INFO::parse(XML_PARSER& xp, bool benchmarks_only) {
    char line[1024];
    while (xp.f->fgets(line, sizeof line)) {
        if (strstr(line, "</host_info>"))
            return 0;
        if (parse_real_line(line, *this, BENCHMARK_LINES))
            continue;
        if (benchmarks_only)
            continue;
        if (parse_int(line, "<timezone>", timezone))
            continue;
        if (parse_str(line, "<domain_name>", domain_name, sizeof domain_name))
            continue;
        if (parse_str(line, "<ip_addr>", ip_addr, sizeof ip_addr))
            continue;
        if (parse_str(line, "<host_cpid>", host_cpid, sizeof host_cpid))
            continue;
        if (parse_int(line, "<p_ncpus>", p_ncpus))
            continue;
        if (parse_str(line, "<p_vendor>", p_vendor, sizeof p_vendor))
            continue;
        if (parse_str(line, "<p_model>", p_model, sizeof p_model))
            continue;
        if (parse_str(line, "<p_features>", p_features, sizeof p_features))
            continue;
        if (parse_real_line(line, *this, SIZE_LINES))
            continue;
        if (parse_str(line, "<os_name>", os_name, sizeof os_name))
            continue;
        if (parse_str(line, "<os_version>", os_version, sizeof os_version))
            continue;
        if (parse_str(line, "<virtualbox_version>", virtualbox_version,
                      sizeof virtualbox_version)) {
            continue;
        }
        // COPROCS::parse reads on from the shared parser, so the lines it takes are never seen by
        // this loop.
        if (strstr(line, "<coprocs>"))
            coprocs.parse(xp);
    }
    return ERR_XML_PARSE;
}

// Escapes the text fields into fixed buffers first so the single printf can take them; it returns
// 0 in every case.
int HOST_INFO::write(MIOFILE& out, bool include_net_info, bool include_coprocs) const {
    char vendor[265], model[256], features[256], os[256], os_ver[256];
    xml_escape(p_vendor, vendor, sizeof vendor);
    xml_escape(p_model, model, sizeof model);
    xml_escape(p_features, features, sizeof features);
    xml_escape(os_name, os, sizeof os);
    xml_escape(os_version, os_ver, sizeof os_ver);

    out.printf("<host_info>\n    <timezone>%d</timezone>\n", timezone);
    // The domain name and address are written only when include_net_info is set.
    if (include_net_info) {
        out.printf("    <domain_name>%s</domain_name>\n    <ip_addr>%s</ip_addr>\n", domain_name,
                   ip_addr);
    }
    out.printf(
        "    <host_cpid>%s</host_cpid>\n"
        "    <p_ncpus>%d</p_ncpus>\n"
        "    <p_vendor>%s</p_vendor>\n"
        "    <p_model>%s</p_model>\n"
        "    <p_features>%s</p_features>\n"
        "    <p_fpops>%f</p_fpops>\n"
        "    <p_iops>%f</p_iops>\n"
        "    <p_membw>%f</p_membw>\n"
        "    <p_calculated>%f</p_calculated>\n"
        "    <m_nbytes>%f</m_nbytes>\n"
        "    <m_cache>%f</m_cache>\n"
        "    <m_swap>%f</m_swap>\n"
        "    <d_total>%f</d_total>\n"
        "    <d_free>%f</d_free>\n"
        "    <os_name>%s</os_name>\n"
        "    <os_version>%s</os_version>\n",
        host_cpid, p_ncpus, vendor, model, features, p_fpops, p_iops, p_membw, p_calculated,
        m_nbytes, m_cache, m_swap, d_total, d_free, os, os_ver);
    // Left out when empty; parse leaves the field as it was when the line is missing.
    if (virtualbox_version[0]) {
        char vbox[256];
        xml_escape(virtualbox_version, vbox, sizeof vbox);
        out.printf("    <virtualbox_version>%s</virtualbox_version>\n", vbox);
    }
    if (include_coprocs)
        coprocs.write_xml(out, false);
    out.printf("</host_info>\n");
    return 0;
}

// The first line is thrown away as a header, and an empty file returns 0 with nothing changed.
// Values are stored as read, with no absolute value taken. The loop stops at the closing tag or at
// end of file, and every path returns 0.
int HOST_INFO::parse_cpu_benchmarks(FILE* in) {
    char line[256];
    if (!fgets(line, sizeof line, in))
        return 0;  // the first line is a header
    while (fgets(line, sizeof line, in)) {
        if (strstr(line, "<cpu_benchmarks>"))
            continue;
        if (strstr(line, "</cpu_benchmarks>"))
            break;
        if (parse_double(line, "<p_fpops>", p_fpops))
            continue;
        if (parse_double(line, "<p_iops>", p_iops))
            continue;
        if (parse_double(line, "<p_membw>", p_membw))
            continue;
        if (parse_double(line, "<p_calculated>", p_calculated))
            continue;
        parse_double(line, "<m_cache>", m_cache);
    }
    return 0;
}

// Writes no separate header line. When the file is read back, parse_cpu_benchmarks throws away the
// opening cpu_benchmarks line as its header, and the fields follow.
int HOST_INFO::write_cpu_benchmarks(FILE* out) const {
    fprintf(out,
            "<cpu_benchmarks>\n"
            "    <p_fpops>%f</p_fpops>\n"
            "    <p_iops>%f</p_iops>\n"
            "    <p_membw>%f</p_membw>\n"
            "    <p_calculated>%f</p_calculated>\n"
            "    <m_cache>%f</m_cache>\n"
            "</cpu_benchmarks>\n",
            p_fpops, p_iops, p_membw, p_calculated, m_cache);
    return 0;
}
