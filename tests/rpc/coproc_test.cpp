/*
 * Checks the coprocessor records against text. COPROCS keeps a CPU entry and adds one entry for
 * each device block it reads. The NVIDIA and ATI records read their blocks, then work out peak
 * speed, version numbers and memory that the text leaves out. Readers get text that starts after
 * the record's own start tag, through parse_from, and must reach the close tag or fail with
 * ERR_XML_PARSE. Description, summary and kind-name helpers print into the caller's buffer, cut to
 * its size, and the writers print text that the readers take back.
 */
#include "rpc/coproc.h"

#include <gtest/gtest.h>

#include <string>

#include "rpc/error_numbers.h"
#include "tests/rpc/config_text.h"

namespace {

// Runs parse on a record with a reader over text; the text starts after the
// record's own start tag, as the callers meet it.
template <class R>
int parse_from(R& rec, const std::string& text) {
    MIOFILE in;
    in.init_buf_read(text.c_str());
    XML_PARSER xp(&in);
    return rec.parse(xp);
}

// Wraps a body in the NVIDIA device block tags, which COPROCS reads as one more entry.
std::string cuda(const std::string& body) {
    return "<coproc_cuda>\n" + body + "</coproc_cuda>\n";
}

TEST(Coprocs, EachDeviceDescriptionAddsAnEntryAfterTheCpu) {
    COPROCS coprocs;
    // A new list already holds the CPU entry, so the first device lands at index 1.
    EXPECT_EQ(coprocs.entry_count, 1);
    EXPECT_STREQ(coprocs.entries[0].type, "CPU");

    // The block's count goes into the entry, and its name goes into coprocs.nvidia.
    ASSERT_EQ(parse_from(coprocs, cuda("<count>2</count><name>GeForce</name>") + "</coprocs>"), 0);
    EXPECT_EQ(coprocs.entry_count, 2);
    EXPECT_STREQ(coprocs.entries[1].type, "NVIDIA");
    EXPECT_EQ(coprocs.entries[1].count, 2);
    EXPECT_STREQ(coprocs.nvidia.name, "GeForce");

    std::string ati = "<coproc_ati><count>1</count><name>Radeon</name></coproc_ati>\n";
    // Each parse starts the list again after the CPU entry. One CPU entry, two cuda blocks and one
    // ati block give 4, with ATI at index 3, and <other> is skipped.
    ASSERT_EQ(parse_from(coprocs, cuda("<count>1</count>") + cuda("<count>3</count>") + ati +
                                      "<other>x</other></coprocs>"),
              0);
    EXPECT_EQ(coprocs.entry_count, 4);  // no check for a repeated type
    EXPECT_STREQ(coprocs.entries[3].type, "ATI");
    EXPECT_EQ(coprocs.nvidia.count, 3);  // the last one read
    EXPECT_STREQ(coprocs.ati.name, "Radeon");
}

TEST(Coprocs, ListHoldsAtMostEightEntries) {
    std::string text;
    for (int i = 0; i < 10; i++)
        text += cuda("<count>1</count>");
    COPROCS coprocs;
    // Ten blocks are given; those past MAX_RSC entries are dropped, and parse still returns 0.
    ASSERT_EQ(parse_from(coprocs, text + "</coprocs>"), 0);
    EXPECT_EQ(coprocs.entry_count, MAX_RSC);
}

TEST(Coprocs, CutTextIsMalformedAndLeavesNoHalfReadDevice) {
    COPROCS coprocs;
    // Text that ends inside a device block fails and adds no entry, and the device record keeps
    // its count of 0.
    EXPECT_EQ(parse_from(coprocs, "<coproc_cuda><count>2</count><name>Half"), ERR_XML_PARSE);
    EXPECT_EQ(coprocs.entry_count, 1);
    EXPECT_EQ(coprocs.nvidia.count, 0);
    // A whole block without the list's close tag also fails, but its entry has already been added.
    EXPECT_EQ(parse_from(coprocs, cuda("<count>2</count>")), ERR_XML_PARSE);  // no "/coprocs"
    EXPECT_EQ(coprocs.entry_count, 2);
}

TEST(CoprocNvidia, PeakFlopsIsEstimatedWhenNotGiven) {
    // Without peak_flops the estimate is clockRate × 1000 × multiprocessors × a per-core count × a
    // factor. The pairs are 8 and 3 for major 1, 32 and 2 for 2.0, 48 and 2 for 2.1, and 192 and 2
    // for major 8. For major 1: 1e6 × 1000 × 4 × 8 × 3 = 96e9. An OpenCL block gives units × clock
    // × 16 × 1e6. No clock or no multiprocessors gives 50e9, and a given peak_flops wins.
    struct Case {
        const char* body;
        double expected;
    } cases[] = {
        {"<major>1</major><clockRate>1000000</clockRate><multiProcessorCount>4</"
         "multiProcessorCount>",
         1e6 * 1000 * 4 * 8 * 3},
        {"<major>2</major><minor>0</minor><clockRate>1500000</clockRate>"
         "<multiProcessorCount>16</multiProcessorCount>",
         1.5e6 * 1000 * 16 * 32 * 2},
        {"<major>2</major><minor>1</minor><clockRate>1500000</clockRate>"
         "<multiProcessorCount>16</multiProcessorCount>",
         1.5e6 * 1000 * 16 * 48 * 2},
        // Far beyond 32 bits: the estimate is computed in floating point.
        {"<major>8</major><clockRate>2100000</clockRate><multiProcessorCount>128</"
         "multiProcessorCount>",
         2.1e6 * 1000 * 128 * 192 * 2},
        {"<coproc_opencl><max_compute_units>20</max_compute_units>"
         "<max_clock_frequency>1500</max_clock_frequency></coproc_opencl>",
         20.0 * 1500 * 16 * 1e6},
        {"<count>1</count>", 50e9},
        {"<clockRate>1000</clockRate><multiProcessorCount>0</multiProcessorCount>", 50e9},
        {"<peak_flops>123</peak_flops><clockRate>1000000</clockRate>", 123},
    };
    for (const Case& c : cases) {
        COPROC_NVIDIA nv;
        // Each body is parsed into a fresh record and closed with the device's end tag.
        ASSERT_EQ(parse_from(nv, std::string(c.body) + "</coproc_cuda>"), 0) << c.body;
        EXPECT_DOUBLE_EQ(nv.peak_flops, c.expected) << c.body;
    }
}

TEST(CoprocNvidia, ReadsTheDeviceAndItsPciLocations) {
    COPROC_NVIDIA nv;
    std::string pci;
    // Seventy pci_info blocks are given, each with its own index as bus_id, so a slot's bus_id
    // shows which block filled it.
    for (int i = 0; i < 70; i++) {
        pci += "<pci_info><bus_id>" + std::to_string(i) +
               "</bus_id><device_id>2</device_id>"
               "<domain_id>3</domain_id></pci_info>\n";
    }
    // The unknown tag is skipped, and maxThreadsDim takes three numbers separated by spaces.
    ASSERT_EQ(parse_from(nv,
                         "<count>2</count><have_cuda>1</have_cuda><cudaVersion>11040</cudaVersion>"
                         "<drvVersion>47014</drvVersion><totalGlobalMem>4294967296</totalGlobalMem>"
                         "<maxThreadsDim>1024 512 64</maxThreadsDim>"
                         "<maxGridSize>2147483647</maxGridSize><unknown>1</unknown>" +
                             pci + "</coproc_cuda>"),
              0);
    EXPECT_EQ(nv.count, 2);
    EXPECT_TRUE(nv.have_cuda);
    EXPECT_EQ(nv.cudaVersion, 11040);
    EXPECT_EQ(nv.drvVersion, 47014);
    EXPECT_EQ(nv.available_ram, 4294967296.0);  // taken from the total when not given
    EXPECT_EQ(nv.maxThreadsDim[0], 1024);
    EXPECT_EQ(nv.maxThreadsDim[1], 512);
    EXPECT_EQ(nv.maxThreadsDim[2], 64);
    // Fewer numbers than three: the rest stay 0.
    EXPECT_EQ(nv.maxGridSize[0], 2147483647);
    EXPECT_EQ(nv.maxGridSize[1], 0);
    EXPECT_EQ(nv.maxGridSize[2], 0);
    EXPECT_EQ(nv.pci_locations[0].bus_id, 0);
    EXPECT_EQ(nv.pci_locations[63].bus_id, 63);
    EXPECT_EQ(nv.pci_locations[63].domain_id, 3);
    // The text has no estimated_delay, so -1 is the record's own value.
    EXPECT_EQ(nv.estimated_delay, -1);
}

TEST(CoprocNvidia, BadOpenClBlockEndsTheRead) {
    COPROC_NVIDIA nv;
    // An unfinished OpenCL block inside the device fails the whole device read.
    EXPECT_EQ(parse_from(nv, "<count>1</count><coproc_opencl><name>x"), ERR_XML_PARSE);
}

TEST(CoprocAti, CalVersionPeakAndMemoryAreDerivedAtTheEnd) {
    COPROC_ATI ati;
    // CALVersion 1.4.1848 becomes 1 × 10000000 + 4 × 10000 + 1848 = 10041848. Peak is SIMDs ×
    // wavefront × clock × 5 × 1e6. localRAM counts megabytes, so available_ram becomes 512 ×
    // 1048576 bytes. doublePrecision 5 is stored as 1.
    ASSERT_EQ(parse_from(ati,
                         "<count>1</count><CALVersion>1.4.1848</CALVersion>"
                         "<numberOfSIMD>10</numberOfSIMD><wavefrontSize>64</wavefrontSize>"
                         "<engineClock>750</engineClock><localRAM>512</localRAM>"
                         "<doublePrecision>5</doublePrecision><atirt_detected/>"
                         "</coproc_ati>"),
              0);
    EXPECT_EQ(ati.cal_version_num, 10041848);
    EXPECT_DOUBLE_EQ(ati.peak_flops, 10.0 * 64 * 750 * 5 * 1e6);
    EXPECT_EQ(ati.available_ram, 512.0 * 1048576);
    EXPECT_EQ(ati.doublePrecision, 1);
    EXPECT_TRUE(ati.atirt_detected);
    EXPECT_FALSE(ati.amdrt_detected);
    EXPECT_STREQ(ati.type, "ATI");

    COPROC_ATI other;
    // A two-part CALVersion gives 0; with an OpenCL block the peak is units × clock × 80 × 1e6.
    ASSERT_EQ(parse_from(other,
                         "<CALVersion>1.4</CALVersion><coproc_opencl><max_compute_units>"
                         "8</max_compute_units><max_clock_frequency>100"
                         "</max_clock_frequency></coproc_opencl></coproc_ati>"),
              0);
    EXPECT_EQ(other.cal_version_num, 0);
    EXPECT_DOUBLE_EQ(other.peak_flops, 8.0 * 100 * 80 * 1e6);
    // Without the close tag the read fails.
    EXPECT_EQ(parse_from(other, "<count>1</count>"), ERR_XML_PARSE);
}

TEST(Coproc, GenericEntryNeedsATypeAndReadsDeviceNumbers) {
    COPROC c;
    // A generic entry without a type fails.
    EXPECT_EQ(parse_from(c, "<count>2</count></coproc>"), ERR_XML_PARSE);
    ASSERT_EQ(parse_from(c,
                         "<type>miner_asic</type><count>2</count>"
                         "<device_nums>3 1</device_nums><peak_flops>1e12</peak_flops></coproc>"),
              0);
    EXPECT_STREQ(c.type, "miner_asic");
    EXPECT_EQ(c.count, 2);
    EXPECT_EQ(c.peak_flops, 1e12);
    EXPECT_EQ(c.device_nums[0], 3);
    EXPECT_EQ(c.device_nums[1], 1);
    // Slots past the numbers given hold their own index: slot 2 is 2 and slot 63 is 63.
    EXPECT_EQ(c.device_nums[2], 2);
    EXPECT_EQ(c.device_nums[63], 63);
    // With a type but no close tag, the read still fails.
    EXPECT_EQ(parse_from(c, "<type>x</type>"), ERR_XML_PARSE);

    // More numbers than device slots: the first 64 are taken.
    std::string many;
    for (int i = 0; i < 100; i++)
        many += "9 ";
    ASSERT_EQ(parse_from(c, "<type>x</type><device_nums>" + many.substr(0, 200) +
                                "</device_nums></coproc>"),
              0);
    EXPECT_EQ(c.device_nums[63], 9);

    COPROC_REQ req;
    // A request entry also needs its type, and its count may be fractional.
    EXPECT_EQ(parse_from(req, "<count>1.5</count></coproc>"), ERR_XML_PARSE);
    EXPECT_EQ(parse_from(req, "<type>CUDA</type><count>1.5</count></coproc>"), 0);
    EXPECT_EQ(req.count, 1.5);
}

TEST(OpenclDevice, VersionNumberComesFromTheDeviceVersionText) {
    OPENCL_DEVICE_PROP prop;
    ASSERT_EQ(parse_from(prop,
                         "<name>GPU</name><opencl_device_version>OpenCL 3.0 CUDA"
                         "</opencl_device_version><global_mem_size>0x100000000"
                         "</global_mem_size><available>1</available></coproc_opencl>"),
              0);
    // The version number is major × 100 + minor from the OpenCL text, so 3.0 gives 300; the memory
    // size is read from hex.
    EXPECT_EQ(prop.device_version_num, 300);
    EXPECT_EQ(prop.global_mem_size, 0x100000000ULL);
    EXPECT_EQ(prop.available, 1);

    strcpy(prop.opencl_device_version, "OpenCL 1.2");
    // Called directly, it returns 0 and sets 102 for OpenCL 1.2. For CUDA 1.2 it returns
    // ERR_NOT_FOUND and keeps the last number.
    EXPECT_EQ(prop.get_device_version_int(), 0);
    EXPECT_EQ(prop.device_version_num, 102);
    strcpy(prop.opencl_device_version, "CUDA 1.2");
    EXPECT_EQ(prop.get_device_version_int(), ERR_NOT_FOUND);
    EXPECT_EQ(prop.device_version_num, 102);
}

TEST(CoprocText, DescriptionsAndSummary) {
    COPROCS coprocs;
    // fake fills in a device with driver 470.14 from 47014, 2048MB total, 1024MB available and a
    // count of 2. The CUDA version, compute capability and 420 GFLOPS come from fake itself.
    coprocs.nvidia.fake(47014, 2048.0 * 1048576, 1024.0 * 1048576, 2);
    strcpy(coprocs.nvidia.name, "GTX");
    char buf[512];
    coprocs.nvidia.description(buf, sizeof buf);
    EXPECT_STREQ(buf,
                 "GTX (driver version 470.14, CUDA version 2.20, compute capability 1.2, 2048MB, "
                 "1024MB available, 420 GFLOPS peak)");
    // The writer keeps to the buffer it is given.
    char small[16];
    coprocs.nvidia.description(small, sizeof small);
    // Fifteen characters and the terminating zero fill the 16 bytes.
    EXPECT_STREQ(small, "GTX (driver ver");

    // Zero driver and CUDA versions print as unknown.
    coprocs.nvidia.drvVersion = 0;
    coprocs.nvidia.cudaVersion = 0;
    coprocs.nvidia.description(buf, sizeof buf);
    EXPECT_NE(std::string(buf).find("driver version unknown, CUDA version unknown"),
              std::string::npos);

    coprocs.ati.fake(512.0 * 1048576, 256.0 * 1048576, 1);
    coprocs.ati.description(buf, sizeof buf);
    EXPECT_STREQ(buf, "foobar (CAL version 1.0.0, 512MB, 256MB available, 256 GFLOPS peak)");

    // The summary gives one bracketed group per device, and the small buffer cuts it at 15
    // characters in the same way.
    coprocs.summary_string(buf, sizeof buf);
    EXPECT_STREQ(buf, "[CUDA|GTX|2|2048MB|0][CAL|foobar|1|512MB|1.0.0]");
    coprocs.summary_string(small, sizeof small);
    EXPECT_STREQ(small, "[CUDA|GTX|2|204");

    OPENCL_DEVICE_PROP prop;
    strcpy(prop.name, "Tahiti");
    strcpy(prop.opencl_driver_version, "1800.5");
    // The device version's trailing space is not printed, and 3ULL << 30 bytes prints as 3072MB.
    strcpy(prop.opencl_device_version, "OpenCL 1.2 ");
    prop.global_mem_size = 3ULL << 30;
    prop.available_ram = 1024.0 * 1048576;
    prop.device_index = 1;
    const char* tail =
        "Tahiti (driver version 1800.5, device version OpenCL 1.2, 3072MB, 1024MB available)";
    struct {
        int use_state;
        std::string expected;
    } uses[] = {
        {0, std::string("OpenCL: AMD/ATI GPU 1 (ignored by config): ") + tail},
        {2, std::string("OpenCL: AMD/ATI GPU 1: ") + tail},
        {1, std::string("OpenCL: AMD/ATI GPU 1 (not used): ") + tail},
    };
    // use_state picks the note after the device index: 0 gives ignored by config, 1 gives not
    // used, and 2 gives no note.
    for (const auto& u : uses) {
        prop.use_state = u.use_state;
        prop.description(buf, sizeof buf, "AMD/ATI");
        EXPECT_EQ(buf, u.expected);
    }
}

TEST(CoprocText, ProcessorKindNames) {
    const char* xml[] = {"CPU", "CUDA", "ATI", "intel_gpu", "unknown", "unknown"};
    const char* human[] = {"CPU", "NVIDIA GPU", "AMD/ATI GPU", "Intel GPU", "unknown", "unknown"};
    // Kinds 0 to 3 have names in both forms; 4, 5 and -1 give unknown.
    for (int kind = 0; kind < 6; kind++) {
        EXPECT_STREQ(proc_type_name_xml(kind), xml[kind]);
        EXPECT_STREQ(proc_type_name(kind), human[kind]);
    }
    EXPECT_STREQ(proc_type_name(-1), "unknown");
}

TEST(CoprocWrite, SmallBlocksAreWrittenExactly) {
    COPROC c;
    strcpy(c.type, "CUDA");
    c.count = 2;
    c.req_secs = 1.5;
    c.estimated_delay = -1;
    PCI_INFO pci{1, 2, 3};
    // write_xml prints only type and count inside a coproc block. write_request prints the request
    // numbers with no surrounding element. PCI_INFO's fields are given in the order bus, device,
    // domain.
    EXPECT_EQ(written([&](MIOFILE& out) {
                  c.write_xml(out);
                  c.write_request(out);
                  pci.write(out);
              }),
              "<coproc>\n   <type>CUDA</type>\n   <count>2</count>\n</coproc>\n"
              "   <req_secs>1.500000</req_secs>\n   <req_instances>0.000000</req_instances>\n"
              "   <estimated_delay>-1.000000</estimated_delay>\n"
              "<pci_info>\n   <bus_id>1</bus_id>\n   <device_id>2</device_id>\n"
              "   <domain_id>3</domain_id>\n</pci_info>\n");
}

TEST(CoprocWrite, AtiBlockIsWrittenExactly) {
    COPROC_ATI ati;
    ati.fake(256.0 * 1048576, 128.0 * 1048576, 1);
    ati.amdrt_detected = true;
    // amdrt_detected prints as a bare tag indented by four spaces, and the unset atirt_detected
    // prints nothing.
    EXPECT_EQ(written([&](MIOFILE& out) { ati.write_xml(out, false); }),
              "<coproc_ati>\n"
              "   <count>1</count>\n"
              "   <name>foobar</name>\n"
              "   <available_ram>134217728.000000</available_ram>\n"
              "   <have_cal>1</have_cal>\n"
              "   <have_opencl>0</have_opencl>\n"
              "   <peak_flops>256000000000.000000</peak_flops>\n"
              "   <CALVersion>1.0.0</CALVersion>\n"
              "   <target>0</target>\n"
              "   <localRAM>256</localRAM>\n"
              "   <uncachedRemoteRAM>0</uncachedRemoteRAM>\n"
              "   <cachedRemoteRAM>0</cachedRemoteRAM>\n"
              "   <engineClock>50</engineClock>\n"
              "   <memoryClock>0</memoryClock>\n"
              "   <wavefrontSize>32</wavefrontSize>\n"
              "   <numberOfSIMD>32</numberOfSIMD>\n"
              "   <doublePrecision>0</doublePrecision>\n"
              "   <pitch_alignment>0</pitch_alignment>\n"
              "   <surface_alignment>0</surface_alignment>\n"
              "   <maxResource1DWidth>0</maxResource1DWidth>\n"
              "   <maxResource2DWidth>0</maxResource2DWidth>\n"
              "   <maxResource2DHeight>0</maxResource2DHeight>\n"
              "    <amdrt_detected/>\n"
              "</coproc_ati>\n");
}

// Whatever the writers print, the readers take back.
TEST(CoprocWrite, DeviceBlocksReadBack) {
    COPROCS coprocs;
    coprocs.nvidia.fake(47014, 2048.0 * 1048576, 1024.0 * 1048576, 2);
    strcpy(coprocs.nvidia.name, "GTX & co");
    coprocs.nvidia.have_opencl = true;
    strcpy(coprocs.nvidia.opencl.name, "GTX");
    strcpy(coprocs.nvidia.opencl.opencl_device_version, "OpenCL 3.0");
    coprocs.nvidia.opencl.max_compute_units = 14;
    coprocs.nvidia.opencl.global_mem_size = 1ULL << 33;
    coprocs.nvidia.pci_locations[1].bus_id = 7;
    coprocs.ati.fake(256.0 * 1048576, 128.0 * 1048576, 1);
    coprocs.ati.have_opencl = true;
    coprocs.ati.opencl.double_fp_config = 63;
    // The writer prints the list's start tag first; parse_from wants the text after it, so the
    // first line is dropped.
    std::string text = written([&](MIOFILE& out) { coprocs.write_xml(out, false); });
    ASSERT_EQ(text.rfind("    <coprocs>\n", 0), 0u);

    COPROCS back;
    ASSERT_EQ(parse_from(back, text.substr(text.find('\n') + 1)), 0);
    // CPU, NVIDIA and ATI make 3 entries. The ampersand in the name comes back through escaping,
    // and device_version_num is worked out again from OpenCL 3.0 on reading.
    EXPECT_EQ(back.entry_count, 3);
    EXPECT_STREQ(back.nvidia.name, "GTX & co");
    EXPECT_EQ(back.nvidia.count, 2);
    EXPECT_EQ(back.nvidia.peak_flops, 420e9);
    EXPECT_EQ(back.nvidia.totalGlobalMem, 2048.0 * 1048576);
    EXPECT_EQ(back.nvidia.maxThreadsDim[2], 64);
    EXPECT_EQ(back.nvidia.multiProcessorCount, 14);
    EXPECT_EQ(back.nvidia.pci_locations[1].bus_id, 7);
    EXPECT_STREQ(back.nvidia.opencl.name, "GTX");
    EXPECT_EQ(back.nvidia.opencl.max_compute_units, 14u);
    EXPECT_EQ(back.nvidia.opencl.global_mem_size, 1ULL << 33);
    EXPECT_EQ(back.nvidia.opencl.device_version_num, 300);
    EXPECT_EQ(back.ati.localRAM, 256);
    EXPECT_EQ(back.ati.engineClock, 50);
    EXPECT_EQ(back.ati.opencl.double_fp_config, 63u);
    EXPECT_STREQ(back.ati.CALVersion, "1.0.0");
}

}  // namespace
