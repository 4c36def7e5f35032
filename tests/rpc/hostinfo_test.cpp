/*
 * Feeds HOST_INFO text through a buffer MIOFILE and XML_PARSER and checks how parse reads it. It
 * reads line by line, writes on top of existing fields, needs the closing line, stores benchmarks
 * as absolute values and takes in the coprocessor block. The write tests check entity escaping,
 * which lines each flag adds, and that written text parses back. The last test covers the separate
 * benchmark-file reader, which takes values as read.
 */
#include "rpc/hostinfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "rpc/error_numbers.h"

namespace {

// Wraps the string in a read buffer so parse sees it as a stream; text stays alive for the whole
// call.
int parse_host(HOST_INFO& host, const std::string& text, bool benchmarks_only = false) {
    MIOFILE in;
    in.init_buf_read(text.c_str());
    XML_PARSER xp(&in);
    return host.parse(xp, benchmarks_only);
}

// The benchmarks are negative to show parse stores absolute values, and the model holds an escaped
// ampersand.
const char HOST_TEXT[] =
    "<host_info>\n"
    "    <timezone>3600</timezone>\n"
    "    <domain_name>node7</domain_name>\n"
    "    <ip_addr>10.1.2.3</ip_addr>\n"
    "    <host_cpid>0123456789abcdef0123456789abcdef</host_cpid>\n"
    "    <p_ncpus>16</p_ncpus>\n"
    "    <p_vendor>AuthenticAMD</p_vendor>\n"
    "    <p_model>Ryzen &amp; friends</p_model>\n"
    "    <p_features>fpu sse2</p_features>\n"
    "    <p_fpops>-4500000000.5</p_fpops>\n"
    "    <p_iops>-9e9</p_iops>\n"
    "    <p_membw>1e9</p_membw>\n"
    "    <p_calculated>1700000000</p_calculated>\n"
    "    <m_nbytes>34359738368</m_nbytes>\n"
    "    <m_cache>524288</m_cache>\n"
    "    <m_swap>2147483648</m_swap>\n"
    "    <d_total>1e12</d_total>\n"
    "    <d_free>5e11</d_free>\n"
    "    <os_name>Linux Debian</os_name>\n"
    "    <os_version>6.1.0</os_version>\n"
    "    <virtualbox_version>7.0.10</virtualbox_version>\n"
    "    <coprocs>\n"
    "<coproc_cuda>\n"
    "   <count>1</count>\n"
    "   <name>RTX</name>\n"
    "   <major>2</major><minor>1</minor><clockRate>1500000</clockRate>\n"
    "   <multiProcessorCount>16</multiProcessorCount>\n"
    "</coproc_cuda>\n"
    "    </coprocs>\n"
    "    <n_usable_coprocs>1</n_usable_coprocs>\n"
    "</host_info>\n";

TEST(HostInfo, ReadsEveryLineAndTheCoprocessorBlock) {
    HOST_INFO host;
    ASSERT_EQ(parse_host(host, HOST_TEXT), 0);
    EXPECT_EQ(host.timezone, 3600);
    EXPECT_STREQ(host.domain_name, "node7");
    EXPECT_STREQ(host.ip_addr, "10.1.2.3");
    EXPECT_STREQ(host.host_cpid, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(host.p_ncpus, 16);
    EXPECT_STREQ(host.p_vendor, "AuthenticAMD");
    EXPECT_STREQ(host.p_model, "Ryzen & friends");
    EXPECT_STREQ(host.p_features, "fpu sse2");
    EXPECT_EQ(host.p_fpops, 4500000000.5);  // benchmarks are kept as absolute values
    EXPECT_EQ(host.p_iops, 9e9);
    EXPECT_EQ(host.p_membw, 1e9);
    EXPECT_EQ(host.p_calculated, 1700000000);
    EXPECT_EQ(host.m_nbytes, 34359738368.0);
    EXPECT_EQ(host.m_cache, 524288);
    EXPECT_EQ(host.m_swap, 2147483648.0);
    EXPECT_EQ(host.d_total, 1e12);
    EXPECT_EQ(host.d_free, 5e11);
    EXPECT_STREQ(host.os_name, "Linux Debian");
    EXPECT_STREQ(host.os_version, "6.1.0");
    EXPECT_STREQ(host.virtualbox_version, "7.0.10");
    // The count is 2 after one cuda block: the benchmarks-only case shows a record starts at 1 and
    // the block adds one.
    EXPECT_EQ(host.coprocs.entry_count, 2);
    EXPECT_STREQ(host.coprocs.nvidia.name, "RTX");
    // 1500000 × 1000 × 16 × 48 × 2 = 2.304e12.
    EXPECT_DOUBLE_EQ(host.coprocs.nvidia.peak_flops, 1500000.0 * 1000 * 16 * 48 * 2);
}

TEST(HostInfo, BenchmarksOnlyTakesTheFourBenchmarkLines) {
    HOST_INFO host;
    ASSERT_EQ(parse_host(host, HOST_TEXT, true), 0);
    // Only the four benchmark lines are taken; every other field keeps its default.
    EXPECT_EQ(host.p_fpops, 4500000000.5);
    EXPECT_EQ(host.p_iops, 9e9);
    EXPECT_EQ(host.p_membw, 1e9);
    EXPECT_EQ(host.p_calculated, 1700000000);
    EXPECT_EQ(host.timezone, 0);
    EXPECT_STREQ(host.domain_name, "");
    EXPECT_EQ(host.m_nbytes, 0);
    EXPECT_EQ(host.coprocs.entry_count, 1);
}

TEST(HostInfo, ReadIsOnTopOfWhatTheRecordHoldsAndNeedsItsEndLine) {
    HOST_INFO host;
    strcpy(host.domain_name, "kept");
    host.p_ncpus = 4;
    // Without the end line parse returns ERR_XML_PARSE, but fields read before that are already
    // set, and untouched ones such as domain_name keep their old value.
    EXPECT_EQ(parse_host(host, "<p_ncpus>8</p_ncpus>\n<p_vendor>X</p_vendor>\n"), ERR_XML_PARSE);
    EXPECT_EQ(host.p_ncpus, 8);
    EXPECT_STREQ(host.p_vendor, "X");
    EXPECT_STREQ(host.domain_name, "kept");
    // The end line without a line feed is never seen.
    EXPECT_EQ(parse_host(host, "<p_ncpus>2</p_ncpus>\n</host_info>"), ERR_XML_PARSE);
    // The end line alone with its line feed succeeds.
    EXPECT_EQ(parse_host(host, "</host_info>\n"), 0);

    // clear_host_info empties the strings and zeroes the numbers.
    host.clear_host_info();
    EXPECT_STREQ(host.domain_name, "");
    EXPECT_EQ(host.p_ncpus, 0);
}

TEST(HostInfo, LinesCountWithTheirFirst1023Bytes) {
    std::string features(1200, 'f');
    HOST_INFO host;
    // The 1200-byte features line has its closing tag past byte 1023, so the value is not taken.
    // The model line closes within reach and its 990 characters are cut to 255.
    ASSERT_EQ(parse_host(host, "<p_features>" + features +
                                   "</p_features>\n"
                                   "<p_model>" +
                                   std::string(990, 'm') + "</p_model>\n</host_info>\n"),
              0);
    EXPECT_STREQ(host.p_features, "");  // no "<" within the first 1023 bytes
    EXPECT_EQ(strlen(host.p_model), 255u);
}

TEST(HostInfo, WriteEscapesTheDescriptiveTexts) {
    HOST_INFO host;
    host.timezone = -7200;
    strcpy(host.domain_name, "node7");
    strcpy(host.ip_addr, "10.1.2.3");
    strcpy(host.host_cpid, "abc");
    host.p_ncpus = 2;
    strcpy(host.p_vendor, "A<B");
    strcpy(host.p_model, "M&M");
    strcpy(host.p_features, "fpu\tsse");
    host.p_fpops = 1.5;
    host.d_free = 2;
    strcpy(host.os_name, "Linux");
    strcpy(host.os_version, "6");
    char buf[8192];
    MIOFILE out;
    out.init_buf_write(buf, sizeof buf);
    // The first flag false leaves out domain name and IP address, and the second true writes the
    // coprocessor block, empty here. <, & and tab become entities, doubles use six decimals, and
    // zero fields are still written.
    host.write(out, false, true);
    EXPECT_EQ(std::string(buf),
              "<host_info>\n"
              "    <timezone>-7200</timezone>\n"
              "    <host_cpid>abc</host_cpid>\n"
              "    <p_ncpus>2</p_ncpus>\n"
              "    <p_vendor>A&lt;B</p_vendor>\n"
              "    <p_model>M&amp;M</p_model>\n"
              "    <p_features>fpu&#9;sse</p_features>\n"
              "    <p_fpops>1.500000</p_fpops>\n"
              "    <p_iops>0.000000</p_iops>\n"
              "    <p_membw>0.000000</p_membw>\n"
              "    <p_calculated>0.000000</p_calculated>\n"
              "    <m_nbytes>0.000000</m_nbytes>\n"
              "    <m_cache>0.000000</m_cache>\n"
              "    <m_swap>0.000000</m_swap>\n"
              "    <d_total>0.000000</d_total>\n"
              "    <d_free>2.000000</d_free>\n"
              "    <os_name>Linux</os_name>\n"
              "    <os_version>6</os_version>\n"
              "    <coprocs>\n"
              "    </coprocs>\n"
              "</host_info>\n");

    strcpy(host.virtualbox_version, "7.0");
    out.init_buf_write(buf, sizeof buf);
    // With the flags swapped, domain and IP follow timezone, and with no coprocessor block
    // virtualbox_version is the last line.
    host.write(out, true, false);
    std::string text = buf;
    EXPECT_NE(text.find("<timezone>-7200</timezone>\n"
                        "    <domain_name>node7</domain_name>\n"
                        "    <ip_addr>10.1.2.3</ip_addr>\n"
                        "    <host_cpid>"),
              std::string::npos);
    EXPECT_NE(text.find("    <os_version>6</os_version>\n"
                        "    <virtualbox_version>7.0</virtualbox_version>\n"
                        "</host_info>\n"),
              std::string::npos);
}

TEST(HostInfo, WrittenHostReadsBack) {
    HOST_INFO host;
    ASSERT_EQ(parse_host(host, HOST_TEXT), 0);
    char buf[16384];
    MIOFILE out;
    out.init_buf_write(buf, sizeof buf);
    // Both flags write every field. The escaped model reads back unescaped, and 4500000000.5
    // survives the six-decimal format exactly.
    host.write(out, true, true);
    HOST_INFO back;
    ASSERT_EQ(parse_host(back, buf), 0);
    EXPECT_STREQ(back.domain_name, "node7");
    EXPECT_STREQ(back.p_model, "Ryzen & friends");
    EXPECT_EQ(back.p_fpops, 4500000000.5);
    EXPECT_EQ(back.m_nbytes, host.m_nbytes);
    EXPECT_STREQ(back.virtualbox_version, "7.0.10");
    EXPECT_EQ(back.coprocs.entry_count, 2);
    EXPECT_EQ(back.coprocs.nvidia.multiProcessorCount, 16);
}

TEST(HostInfo, CpuBenchmarkFileRoundTrip) {
    HOST_INFO host;
    host.p_fpops = 3e9;
    host.p_iops = 7e9;
    host.p_membw = 1e9;
    host.p_calculated = 1234;
    host.m_cache = 8192;
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    // Both inputs here put an extra first line ahead of the benchmark block.
    fputs("header line\n", f);
    host.write_cpu_benchmarks(f);
    fputs("    <p_fpops>-1</p_fpops>\n", f);  // after the end: not read
    rewind(f);
    HOST_INFO back;
    EXPECT_EQ(back.parse_cpu_benchmarks(f), 0);
    EXPECT_EQ(back.p_fpops, 3e9);
    EXPECT_EQ(back.p_iops, 7e9);
    EXPECT_EQ(back.p_membw, 1e9);
    EXPECT_EQ(back.p_calculated, 1234);
    // m_cache round-trips too, so the block carries more than the four benchmarks.
    EXPECT_EQ(back.m_cache, 8192);

    fclose(f);

    // Values are taken as read, not made absolute; an empty file is fine.
    FILE* negative = tmpfile();
    // No end tag follows, yet -5 is taken as read and the call returns 0. An empty file also
    // returns 0.
    fputs("h\n<cpu_benchmarks>\n<p_iops>-5</p_iops>\n", negative);
    rewind(negative);
    EXPECT_EQ(back.parse_cpu_benchmarks(negative), 0);
    EXPECT_EQ(back.p_iops, -5);
    fclose(negative);
    FILE* empty = tmpfile();
    EXPECT_EQ(back.parse_cpu_benchmarks(empty), 0);
    fclose(empty);
}

}  // namespace
