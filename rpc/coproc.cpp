/*
 * Reads and writes the XML descriptions of a host's coprocessors and estimates their speed. Each
 * parse loops over XML_PARSER tags until its own closing tag. Tables of Field entries let
 * read_one_of store a tag into the member a pointer-to-member names, so one loop serves many
 * fields of a type. COPROCS::parse fills its nvidia and ati members and appends a copy of each
 * that parsed, after the CPU entry that clear adds. On closing, the NVIDIA and ATI parsers derive
 * peak_flops and available_ram when the input left them 0. The write methods emit the same tags;
 * their scheduler flag adds request fields.
 */
#include "rpc/coproc.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rpc/error_numbers.h"
#include "rpc/str_util.h"

namespace {

// Bytes per megabyte (2^20), used for every MB conversion here.
constexpr double MEGA = 1048576.0;
// Used when a device gives nothing to estimate its speed from.
constexpr double DEFAULT_PEAK_FLOPS = 50e9;

// One table row: a tag name and a pointer to the member of record R, of type T, that receives it.
template <class R, class T>
struct Field {
    const char* name;
    T R::*member;
};

// Overloads choose the parser call by member type, so read_one_of needs no per-type code.
bool read_value(XML_PARSER& xp, const char* name, int& v) {
    return xp.parse_int(name, v);
}
bool read_value(XML_PARSER& xp, const char* name, double& v) {
    return xp.parse_double(name, v);
}
bool read_value(XML_PARSER& xp, const char* name, bool& v) {
    return xp.parse_bool(name, v);
}
bool read_value(XML_PARSER& xp, const char* name, unsigned long long& v) {
    return xp.parse_ulonglong(name, v);
}

// Offers the current tag to each field's typed read; true when one took it.
template <class R, class T, size_t N>
bool read_one_of(XML_PARSER& xp, R& rec, const Field<R, T> (&fields)[N]) {
    for (const auto& f : fields) {
        // rec.*f.member applies the row's pointer-to-member to this record; the first row whose
        // name matches stores the value and ends the search.
        if (read_value(xp, f.name, rec.*f.member))
            return true;
    }
    return false;
}

// "a b c": the first number, then the ones after the first and the next
// blank. Numbers the text lacks stay 0.
void parse_three_ints(const char* text, int out[3]) {
    out[0] = out[1] = out[2] = 0;
    const char* p = text;
    for (int i = 0; i < 3 && p; i++) {
        // For "64 32 1" the result is {64, 32, 1}. For "64", strchr finds no blank, p becomes
        // null, and out[1] and out[2] stay 0.
        out[i] = int(strtol(p, nullptr, 10));
        p = strchr(p, ' ');
        if (p)
            p++;
    }
}

// Whole megabytes as an int, saturated so that no device size can overflow.
int whole_mb(double bytes) {
    double mb = bytes / MEGA;
    // NaN is handled before clamp, because comparisons with NaN fail and clamp would pass it
    // through to an int conversion.
    if (std::isnan(mb))
        return 0;
    // For example, 2147483648 bytes gives 2048. Infinity and values beyond the int range are
    // clamped to INT_MAX or INT_MIN.
    return int(std::clamp(mb, double(INT_MIN), double(INT_MAX)));
}

// Device reads shared by the NVIDIA and AMD/ATI descriptions.
template <class R>
bool read_device_common(XML_PARSER& xp, R& dev) {
    // The rows name COPROC members. They convert to pointers to members of R because R derives
    // from COPROC. The static tables are built once per R.
    static const Field<R, int> ints[] = {{"count", &COPROC::count}};
    static const Field<R, double> reals[] = {
        {"peak_flops", &COPROC::peak_flops},
        {"available_ram", &COPROC::available_ram},
        {"req_secs", &COPROC::req_secs},
        {"req_instances", &COPROC::req_instances},
        {"estimated_delay", &COPROC::estimated_delay},
    };
    static const Field<R, bool> flags[] = {{"have_opencl", &COPROC::have_opencl}};
    // Tables are tried in order: ints, then reals, then flags. The first one that takes the tag
    // ends the read.
    return read_one_of(xp, dev, ints) || read_one_of(xp, dev, reals) || read_one_of(xp, dev, flags);
}

}  // namespace

// Names used in XML. Any kind outside the four listed gives "unknown".
const char* proc_type_name_xml(int kind) {
    switch (kind) {
        case PROC_TYPE_CPU:
            return "CPU";
        case PROC_TYPE_NVIDIA_GPU:
            return "CUDA";
        case PROC_TYPE_AMD_GPU:
            return "ATI";
        case PROC_TYPE_INTEL_GPU:
            return "intel_gpu";
    }
    return "unknown";
}

// Display names for the same kinds. An unlisted kind also gives "unknown".
const char* proc_type_name(int kind) {
    switch (kind) {
        case PROC_TYPE_CPU:
            return "CPU";
        case PROC_TYPE_NVIDIA_GPU:
            return "NVIDIA GPU";
        case PROC_TYPE_AMD_GPU:
            return "AMD/ATI GPU";
        case PROC_TYPE_INTEL_GPU:
            return "Intel GPU";
    }
    return "unknown";
}

// ---- PCI_INFO

int PCI_INFO::parse(XML_PARSER& xp) {
    // The three ids are zeroed first, so an id whose tag is absent reads as 0. Other tags inside
    // the element are skipped.
    bus_id = device_id = domain_id = 0;
    static const Field<PCI_INFO, int> ints[] = {
        {"bus_id", &PCI_INFO::bus_id},
        {"device_id", &PCI_INFO::device_id},
        {"domain_id", &PCI_INFO::domain_id},
    };
    while (!xp.get_tag()) {
        // Non-tag content is skipped, so values are read only through the tag matches below.
        if (!xp.is_tag)
            continue;
        if (xp.match_tag("/pci_info"))
            return 0;
        read_one_of(xp, *this, ints);
    }
    // Input ended before "/pci_info".
    return ERR_XML_PARSE;
}

void PCI_INFO::write(MIOFILE& out) const {
    // Writes the same three tags parse reads.
    out.printf(
        "<pci_info>\n"
        "   <bus_id>%d</bus_id>\n"
        "   <device_id>%d</device_id>\n"
        "   <domain_id>%d</domain_id>\n"
        "</pci_info>\n",
        bus_id, device_id, domain_id);
}

// ---- OPENCL_DEVICE_PROP

int OPENCL_DEVICE_PROP::parse(XML_PARSER& xp) {
    // No field is reset here. Fields whose tags are absent keep the values they had before the
    // call.
    static const Field<OPENCL_DEVICE_PROP, int> ints[] = {
        {"available", &OPENCL_DEVICE_PROP::available},
        {"endian_little", &OPENCL_DEVICE_PROP::endian_little},
    };
    static const Field<OPENCL_DEVICE_PROP, unsigned long long> wides[] = {
        {"half_fp_config", &OPENCL_DEVICE_PROP::half_fp_config},
        {"single_fp_config", &OPENCL_DEVICE_PROP::single_fp_config},
        {"double_fp_config", &OPENCL_DEVICE_PROP::double_fp_config},
        {"execution_capabilities", &OPENCL_DEVICE_PROP::execution_capabilities},
        {"global_mem_size", &OPENCL_DEVICE_PROP::global_mem_size},
        {"local_mem_size", &OPENCL_DEVICE_PROP::local_mem_size},
    };
    // Clock frequency and compute units are read through the signed int n and converted with
    // unsigned(n), so a negative value wraps to a large number.
    int n;
    while (!xp.get_tag()) {
        if (!xp.is_tag)
            continue;
        if (xp.match_tag("/coproc_opencl")) {
            // Derives device_version_num from the version string at close. The result is ignored,
            // so a string that does not match leaves the number as it was.
            get_device_version_int();
            return 0;
        }
        if (xp.parse_str("name", name, sizeof name))
            continue;
        if (xp.parse_str("vendor", vendor, sizeof vendor))
            continue;
        if (xp.parse_str("extensions", extensions, sizeof extensions))
            continue;
        if (xp.parse_str("opencl_platform_version", opencl_platform_version,
                         sizeof opencl_platform_version)) {
            continue;
        }
        if (xp.parse_str("opencl_device_version", opencl_device_version,
                         sizeof opencl_device_version)) {
            continue;
        }
        if (xp.parse_str("opencl_driver_version", opencl_driver_version,
                         sizeof opencl_driver_version)) {
            continue;
        }
        // Integer rows first, then the unsigned long long rows. A tag matching neither falls
        // through to the two converted fields.
        if (read_one_of(xp, *this, ints) || read_one_of(xp, *this, wides))
            continue;
        if (xp.parse_int("max_clock_frequency", n)) {
            max_clock_frequency = unsigned(n);
        } else if (xp.parse_int("max_compute_units", n)) {
            max_compute_units = unsigned(n);
        }
    }
    return ERR_XML_PARSE;
}

int OPENCL_DEVICE_PROP::get_device_version_int() {
    int major, minor;
    // Needs the "OpenCL <major>.<minor>" prefix. Otherwise device_version_num is left unchanged
    // and ERR_NOT_FOUND is returned.
    if (sscanf(opencl_device_version, "OpenCL %d.%d", &major, &minor) != 2)
        return ERR_NOT_FOUND;
    // For "OpenCL 1.2 CUDA", the result is 1*100 + 2 = 102. The product is formed in long long and
    // then narrowed to int.
    device_version_num = int(major * 100LL + minor);
    return 0;
}

void OPENCL_DEVICE_PROP::write_xml(MIOFILE& out) const {
    // available and endian_little are written as 0 or 1 for any nonzero value.
    out.printf(
        "   <coproc_opencl>\n"
        "      <name>%s</name>\n"
        "      <vendor>%s</vendor>\n"
        "      <vendor_id>%lu</vendor_id>\n"
        "      <available>%d</available>\n"
        "      <half_fp_config>%llu</half_fp_config>\n"
        "      <single_fp_config>%llu</single_fp_config>\n"
        "      <double_fp_config>%llu</double_fp_config>\n"
        "      <endian_little>%d</endian_little>\n"
        "      <execution_capabilities>%llu</execution_capabilities>\n"
        "      <extensions>%s</extensions>\n"
        "      <global_mem_size>%llu</global_mem_size>\n"
        "      <local_mem_size>%llu</local_mem_size>\n"
        "      <max_clock_frequency>%lu</max_clock_frequency>\n"
        "      <max_compute_units>%lu</max_compute_units>\n"
        "      <opencl_platform_version>%s</opencl_platform_version>\n"
        "      <opencl_device_version>%s</opencl_device_version>\n"
        "      <opencl_driver_version>%s</opencl_driver_version>\n"
        "   </coproc_opencl>\n",
        name, vendor, (unsigned long)vendor_id, available ? 1 : 0, half_fp_config, single_fp_config,
        double_fp_config, endian_little ? 1 : 0, execution_capabilities, extensions,
        global_mem_size, local_mem_size, (unsigned long)max_clock_frequency,
        (unsigned long)max_compute_units, opencl_platform_version, opencl_device_version,
        opencl_driver_version);
}

void OPENCL_DEVICE_PROP::description(char* buf, size_t size, const char* type) const {
    // The copy has the source's size, so strlcpy keeps the whole string. Only the copy loses its
    // single trailing blank.
    char version[sizeof opencl_device_version];
    strlcpy(version, opencl_device_version, sizeof version);
    size_t n = strlen(version);
    if (n && version[n - 1] == ' ')
        version[n - 1] = 0;
    char device[1024];
    snprintf(device, sizeof device,
             "%s (driver version %s, device version %s, %.0fMB, %.0fMB available)", name,
             opencl_driver_version, version, global_mem_size / MEGA, available_ram / MEGA);
    // use_state 0 gives " (ignored by config)", 2 gives nothing, and any other value gives " (not
    // used)".
    const char* use = use_state == 0 ? " (ignored by config)" : use_state == 2 ? "" : " (not used)";
    snprintf(buf, size, "OpenCL: %s GPU %d%s: %s", type, device_index, use, device);
}

// ---- COPROC

int COPROC::parse(XML_PARSER& xp) {
    // Resets the common fields before reading, so a tag absent from the input leaves its field at
    // 0, false or empty.
    type[0] = 0;
    count = 0;
    peak_flops = 0;
    have_cuda = have_cal = have_opencl = false;
    available_ram = 0;
    req_secs = req_instances = estimated_delay = 0;
    std::fill(std::begin(pci_locations), std::end(pci_locations), PCI_INFO());
    opencl = OPENCL_DEVICE_PROP();
    // By default device i is numbered i. A "device_nums" list overrides only as many leading slots
    // as it has numbers.
    for (int i = 0; i < MAX_COPROC_INSTANCES; i++)
        device_nums[i] = i;

    char nums[256];
    while (!xp.get_tag()) {
        if (!xp.is_tag)
            continue;
        // A record with no type fails even when its closing tag is reached.
        if (xp.match_tag("/coproc"))
            return type[0] ? 0 : ERR_XML_PARSE;
        if (xp.parse_str("type", type, sizeof type))
            continue;
        if (xp.parse_int("count", count))
            continue;
        if (xp.parse_double("peak_flops", peak_flops))
            continue;
        // The list is split on blanks, tabs and line ends. At most MAX_COPROC_INSTANCES numbers
        // are taken, and any further ones are ignored.
        if (xp.parse_str("device_nums", nums, sizeof nums)) {
            int n = 0;
            char* save = nullptr;
            for (char* p = strtok_r(nums, " \t\r\n", &save); p && n < MAX_COPROC_INSTANCES;
                 p = strtok_r(nullptr, " \t\r\n", &save)) {
                device_nums[n++] = int(strtol(p, nullptr, 10));
            }
        }
    }
    return ERR_XML_PARSE;
}

void COPROC::write_xml(MIOFILE& out) const {
    // Writes only type and count.
    out.printf("<coproc>\n   <type>%s</type>\n   <count>%d</count>\n</coproc>\n", type, count);
}

void COPROC::write_request(MIOFILE& out) const {
    // The three request values are written with %f, that is, six decimals.
    out.printf(
        "   <req_secs>%f</req_secs>\n"
        "   <req_instances>%f</req_instances>\n"
        "   <estimated_delay>%f</estimated_delay>\n",
        req_secs, req_instances, estimated_delay);
}

// No field is reset, so values from an earlier call persist unless their tags appear. Success
// still needs a non-empty type at close.
int COPROC_REQ::parse(XML_PARSER& xp) {
    while (!xp.get_tag()) {
        if (!xp.is_tag)
            continue;
        if (xp.match_tag("/coproc"))
            return type[0] ? 0 : ERR_XML_PARSE;
        if (xp.parse_str("type", type, sizeof type))
            continue;
        xp.parse_double("count", count);
    }
    return ERR_XML_PARSE;
}

// ---- COPROC_NVIDIA

COPROC_NVIDIA::COPROC_NVIDIA() {
    strlcpy(type, "NVIDIA", sizeof type);
    estimated_delay = -1;
}

int COPROC_NVIDIA::parse(XML_PARSER& xp) {
    static const Field<COPROC_NVIDIA, int> ints[] = {
        {"cudaVersion", &COPROC_NVIDIA::cudaVersion},
        {"drvVersion", &COPROC_NVIDIA::drvVersion},
        {"regsPerBlock", &COPROC_NVIDIA::regsPerBlock},
        {"warpSize", &COPROC_NVIDIA::warpSize},
        {"maxThreadsPerBlock", &COPROC_NVIDIA::maxThreadsPerBlock},
        {"clockRate", &COPROC_NVIDIA::clockRate},
        {"major", &COPROC_NVIDIA::major},
        {"minor", &COPROC_NVIDIA::minor},
        {"deviceOverlap", &COPROC_NVIDIA::deviceOverlap},
        {"multiProcessorCount", &COPROC_NVIDIA::multiProcessorCount},
    };
    static const Field<COPROC_NVIDIA, double> reals[] = {
        {"totalGlobalMem", &COPROC_NVIDIA::totalGlobalMem},
        {"sharedMemPerBlock", &COPROC_NVIDIA::sharedMemPerBlock},
        {"memPitch", &COPROC_NVIDIA::memPitch},
        {"totalConstMem", &COPROC_NVIDIA::totalConstMem},
        {"textureAlignment", &COPROC_NVIDIA::textureAlignment},
    };
    // Starts from cleared fields, so the zero checks at close see only what this input supplied.
    clear();
    // Counts every pci_info element, including ones beyond the array, which are read but not
    // stored.
    int npci = 0;
    char triple[256];
    while (!xp.get_tag()) {
        if (!xp.is_tag)
            continue;
        // set_peak_flops runs at close because it needs clock, capability and OpenCL values that
        // may come in any order.
        if (xp.match_tag("/coproc_cuda")) {
            if (peak_flops == 0)
                set_peak_flops();
            if (available_ram == 0)
                available_ram = totalGlobalMem;
            return 0;
        }
        if (xp.match_tag("coproc_opencl")) {
            // A malformed nested OpenCL block fails the whole device parse with its error.
            int retval = opencl.parse(xp);
            if (retval)
                return retval;
            continue;
        }
        // Common fields go first. A tag both tables name, such as count, is taken by the common
        // table.
        if (read_device_common(xp, *this))
            continue;
        if (xp.parse_bool("have_cuda", have_cuda))
            continue;
        if (xp.parse_str("name", name, sizeof name))
            continue;
        if (read_one_of(xp, *this, ints) || read_one_of(xp, *this, reals))
            continue;
        if (xp.parse_str("maxThreadsDim", triple, sizeof triple)) {
            // For example, "1024 1024 64" fills maxThreadsDim with those three numbers.
            parse_three_ints(triple, maxThreadsDim);
        } else if (xp.parse_str("maxGridSize", triple, sizeof triple)) {
            parse_three_ints(triple, maxGridSize);
        } else if (xp.match_tag("pci_info")) {
            PCI_INFO pci;
            // A malformed pci_info fails the whole device.
            if (pci.parse(xp))
                return ERR_XML_PARSE;
            if (npci < MAX_COPROC_INSTANCES)
                pci_locations[npci] = pci;
            npci++;
        }
    }
    return ERR_XML_PARSE;
}

// Uses clockRate, multiprocessors and compute capability when clockRate is set; otherwise OpenCL
// units and clock; otherwise DEFAULT_PEAK_FLOPS.
void COPROC_NVIDIA::set_peak_flops() {
    double flops = 0;
    if (clockRate) {
        double cores_per_mp = 192, flops_per_clock = 2;
        if (major == 1) {
            cores_per_mp = 8;
            flops_per_clock = 3;
        } else if (major == 2) {
            cores_per_mp = minor == 0 ? 32 : 48;
        }
        // The values fake sets give clockRate 1250000, 14 multiprocessors, and major 1 with 8
        // cores and 3 flops per clock: 1250000*1000*14*8*3 = 420e9.
        flops = clockRate * 1000.0 * multiProcessorCount * cores_per_mp * flops_per_clock;
    } else if (opencl.max_compute_units) {
        // The product is formed in double after the first cast. For example, 10 units at 1000
        // gives 10*1000*16*1e6 = 1.6e11.
        flops = double(opencl.max_compute_units) * opencl.max_clock_frequency * 16 * 1e6;
    }
    // A zero or negative estimate falls back to DEFAULT_PEAK_FLOPS.
    peak_flops = flops > 0 ? flops : DEFAULT_PEAK_FLOPS;
}

void COPROC_NVIDIA::write_xml(MIOFILE& out, bool scheduler) const {
    out.printf(
        "<coproc_cuda>\n"
        "   <count>%d</count>\n"
        "   <name>%s</name>\n"
        "   <available_ram>%f</available_ram>\n"
        "   <have_cuda>%d</have_cuda>\n"
        "   <have_opencl>%d</have_opencl>\n",
        count, name, available_ram, have_cuda ? 1 : 0, have_opencl ? 1 : 0);
    // The scheduler form adds the request fields and omits the PCI locations written below.
    if (scheduler)
        write_request(out);
    out.printf(
        "   <peak_flops>%f</peak_flops>\n"
        "   <cudaVersion>%d</cudaVersion>\n"
        "   <drvVersion>%d</drvVersion>\n"
        "   <totalGlobalMem>%f</totalGlobalMem>\n"
        "   <sharedMemPerBlock>%f</sharedMemPerBlock>\n"
        "   <regsPerBlock>%d</regsPerBlock>\n"
        "   <warpSize>%d</warpSize>\n"
        "   <memPitch>%f</memPitch>\n"
        "   <maxThreadsPerBlock>%d</maxThreadsPerBlock>\n"
        "   <maxThreadsDim>%d %d %d</maxThreadsDim>\n"
        "   <maxGridSize>%d %d %d</maxGridSize>\n"
        "   <clockRate>%d</clockRate>\n"
        "   <totalConstMem>%f</totalConstMem>\n"
        "   <major>%d</major>\n"
        "   <minor>%d</minor>\n"
        "   <textureAlignment>%f</textureAlignment>\n"
        "   <deviceOverlap>%d</deviceOverlap>\n"
        "   <multiProcessorCount>%d</multiProcessorCount>\n",
        peak_flops, cudaVersion, drvVersion, totalGlobalMem, sharedMemPerBlock, regsPerBlock,
        warpSize, memPitch, maxThreadsPerBlock, maxThreadsDim[0], maxThreadsDim[1],
        maxThreadsDim[2], maxGridSize[0], maxGridSize[1], maxGridSize[2], clockRate, totalConstMem,
        major, minor, textureAlignment, deviceOverlap, multiProcessorCount);
    if (have_opencl)
        opencl.write_xml(out);
    if (!scheduler) {
        // Writes count locations, capped at the array size.
        for (int i = 0; i < count && i < MAX_COPROC_INSTANCES; i++)
            pci_locations[i].write(out);
    }
    out.printf("</coproc_cuda>\n");
}

void COPROC_NVIDIA::description(char* buf, size_t size) const {
    char driver[64] = "unknown", cuda[64] = "unknown";
    // drvVersion 33521 gives "335.21", and cudaVersion 2020 gives "2.20". Zero leaves "unknown".
    if (drvVersion)
        snprintf(driver, sizeof driver, "%d.%d", drvVersion / 100, drvVersion % 100);
    if (cudaVersion)
        snprintf(cuda, sizeof cuda, "%d.%d", cudaVersion / 1000, cudaVersion % 1000);
    snprintf(buf, size,
             "%s (driver version %s, CUDA version %s, compute capability %d.%d, %.0fMB, %.0fMB "
             "available, %.0f GFLOPS peak)",
             name, driver, cuda, major, minor, totalGlobalMem / MEGA, available_ram / MEGA,
             peak_flops / 1e9);
}

// Fills the record from the arguments plus fixed values. The peak_flops set here equals what
// set_peak_flops computes from these fields.
void COPROC_NVIDIA::fake(int driver_version, double ram, double avail_ram, int n) {
    clear();
    count = n;
    // Only the first min(n, MAX_COPROC_INSTANCES) device numbers are set; count keeps n.
    for (int i = 0; i < n && i < MAX_COPROC_INSTANCES; i++)
        device_nums[i] = i;
    drvVersion = driver_version;
    cudaVersion = 2020;
    have_cuda = true;
    available_ram = avail_ram;
    totalGlobalMem = ram;
    multiProcessorCount = 14;
    major = 1;
    minor = 2;
    sharedMemPerBlock = 100;
    regsPerBlock = 8;
    warpSize = 32;
    memPitch = 1e9;
    maxThreadsPerBlock = 512;
    maxThreadsDim[0] = maxThreadsDim[1] = maxThreadsDim[2] = 64;
    maxGridSize[0] = maxGridSize[1] = maxGridSize[2] = 64;
    clockRate = 1250000;
    totalConstMem = 65536;
    textureAlignment = 256;
    deviceOverlap = 1;
    peak_flops = 420e9;
}

// ---- COPROC_ATI

COPROC_ATI::COPROC_ATI() {
    strlcpy(type, "ATI", sizeof type);
    estimated_delay = -1;
}

int COPROC_ATI::parse(XML_PARSER& xp) {
    static const Field<COPROC_ATI, int> ints[] = {
        {"target", &COPROC_ATI::target},
        {"localRAM", &COPROC_ATI::localRAM},
        {"uncachedRemoteRAM", &COPROC_ATI::uncachedRemoteRAM},
        {"cachedRemoteRAM", &COPROC_ATI::cachedRemoteRAM},
        {"engineClock", &COPROC_ATI::engineClock},
        {"memoryClock", &COPROC_ATI::memoryClock},
        {"wavefrontSize", &COPROC_ATI::wavefrontSize},
        {"numberOfSIMD", &COPROC_ATI::numberOfSIMD},
        {"pitch_alignment", &COPROC_ATI::pitch_alignment},
        {"surface_alignment", &COPROC_ATI::surface_alignment},
        {"maxResource1DWidth", &COPROC_ATI::maxResource1DWidth},
        {"maxResource2DWidth", &COPROC_ATI::maxResource2DWidth},
        {"maxResource2DHeight", &COPROC_ATI::maxResource2DHeight},
    };
    static const Field<COPROC_ATI, bool> flags[] = {
        {"have_cal", &COPROC_ATI::have_cal},
        {"amdrt_detected", &COPROC_ATI::amdrt_detected},
        {"atirt_detected", &COPROC_ATI::atirt_detected},
    };
    // Starts from cleared fields, so the zero checks at close see only this input.
    clear();
    int n;
    while (!xp.get_tag()) {
        if (!xp.is_tag)
            continue;
        if (xp.match_tag("/coproc_ati")) {
            int a, b, c;
            // "1.4.1848" gives 1*10000000 + 4*10000 + 1848 = 10041848, computed in long long and
            // narrowed to int. A version without three numbers leaves cal_version_num unchanged.
            if (CALVersion[0] && sscanf(CALVersion, "%d.%d.%d", &a, &b, &c) == 3) {
                cal_version_num = int(a * 10000000LL + b * 10000LL + c);
            }
            if (peak_flops == 0)
                set_peak_flops();
            if (available_ram == 0)
                available_ram = localRAM * MEGA;
            return 0;
        }
        if (xp.match_tag("coproc_opencl")) {
            int retval = opencl.parse(xp);
            if (retval)
                return retval;
            continue;
        }
        if (read_device_common(xp, *this))
            continue;
        if (xp.parse_str("name", name, sizeof name))
            continue;
        if (xp.parse_str("CALVersion", CALVersion, sizeof CALVersion))
            continue;
        if (read_one_of(xp, *this, ints) || read_one_of(xp, *this, flags))
            continue;
        if (xp.parse_int("doublePrecision", n))
            doublePrecision = n ? 1 : 0;
    }
    return ERR_XML_PARSE;
}

// The products wrap as unsigned 32-bit numbers, as the client computes them.
void COPROC_ATI::set_peak_flops() {
    double flops = 0;
    if (numberOfSIMD) {
        // The values fake sets give 32 SIMD, wavefront 32 and clock 50: 32*32*50*5 = 256000, times
        // 1e6 = 256e9.
        flops =
            (unsigned(numberOfSIMD) * unsigned(wavefrontSize) * unsigned(engineClock) * 5u) * 1e6;
    } else if (opencl.max_compute_units) {
        // For example, 10 units at 750 gives 10*750*80 = 600000, times 1e6 = 6e11.
        flops = (opencl.max_compute_units * opencl.max_clock_frequency * 80u) * 1e6;
    }
    // A zero result, as when numberOfSIMD and OpenCL units are both 0, falls back to
    // DEFAULT_PEAK_FLOPS.
    peak_flops = flops > 0 ? flops : DEFAULT_PEAK_FLOPS;
}

void COPROC_ATI::write_xml(MIOFILE& out, bool scheduler) const {
    out.printf(
        "<coproc_ati>\n"
        "   <count>%d</count>\n"
        "   <name>%s</name>\n"
        "   <available_ram>%f</available_ram>\n"
        "   <have_cal>%d</have_cal>\n"
        "   <have_opencl>%d</have_opencl>\n",
        count, name, available_ram, have_cal ? 1 : 0, have_opencl ? 1 : 0);
    // The scheduler form adds the request fields. The ATI form never writes PCI locations.
    if (scheduler)
        write_request(out);
    out.printf(
        "   <peak_flops>%f</peak_flops>\n"
        "   <CALVersion>%s</CALVersion>\n"
        "   <target>%d</target>\n"
        "   <localRAM>%d</localRAM>\n"
        "   <uncachedRemoteRAM>%d</uncachedRemoteRAM>\n"
        "   <cachedRemoteRAM>%d</cachedRemoteRAM>\n"
        "   <engineClock>%u</engineClock>\n"
        "   <memoryClock>%d</memoryClock>\n"
        "   <wavefrontSize>%d</wavefrontSize>\n"
        "   <numberOfSIMD>%d</numberOfSIMD>\n"
        "   <doublePrecision>%d</doublePrecision>\n"
        "   <pitch_alignment>%d</pitch_alignment>\n"
        "   <surface_alignment>%d</surface_alignment>\n"
        "   <maxResource1DWidth>%d</maxResource1DWidth>\n"
        "   <maxResource2DWidth>%d</maxResource2DWidth>\n"
        "   <maxResource2DHeight>%d</maxResource2DHeight>\n",
        peak_flops, CALVersion, target, localRAM, uncachedRemoteRAM, cachedRemoteRAM,
        unsigned(engineClock), memoryClock, wavefrontSize, numberOfSIMD, doublePrecision,
        pitch_alignment, surface_alignment, maxResource1DWidth, maxResource2DWidth,
        maxResource2DHeight);
    // The two runtime flags appear as empty tags, and only when set.
    if (atirt_detected)
        out.printf("    <atirt_detected/>\n");
    if (amdrt_detected)
        out.printf("    <amdrt_detected/>\n");
    if (have_opencl)
        opencl.write_xml(out);
    out.printf("</coproc_ati>\n");
}

void COPROC_ATI::description(char* buf, size_t size) const {
    // localRAM is already in MB and is printed as is, while available_ram is in bytes and is
    // divided by MEGA.
    snprintf(buf, size, "%s (CAL version %s, %dMB, %.0fMB available, %.0f GFLOPS peak)", name,
             CALVersion, localRAM, available_ram / MEGA, peak_flops / 1e9);
}

void COPROC_ATI::fake(double ram, double avail_ram, int n) {
    clear();
    count = n;
    for (int i = 0; i < n && i < MAX_COPROC_INSTANCES; i++)
        device_nums[i] = i;
    strlcpy(name, "foobar", sizeof name);
    strlcpy(CALVersion, "1.0.0", sizeof CALVersion);
    // For example, ram of 1073741824 bytes gives localRAM 1024.
    localRAM = whole_mb(ram);
    available_ram = avail_ram;
    have_cal = true;
    engineClock = 50;
    wavefrontSize = 32;
    numberOfSIMD = 32;
    // The same value that set_peak_flops would give for the engine clock, wavefront and SIMD count
    // set above.
    peak_flops = 256e9;
}

// ---- COPROCS

void COPROCS::clear() {
    for (COPROC& c : entries)
        c.clear();
    nvidia.clear();
    ati.clear();
    entry_count = 0;
    // After clear, entries holds only this CPU entry, so entry_count is 1 and device entries
    // follow it.
    COPROC cpu;
    strlcpy(cpu.type, "CPU", sizeof cpu.type);
    add(cpu);
}

void COPROCS::add(const COPROC& c) {
    // Entries beyond MAX_RSC are dropped without error.
    if (entry_count < MAX_RSC)
        entries[entry_count++] = c;
}

int COPROCS::parse(XML_PARSER& xp) {
    // Clears nvidia, ati and entries first, so entries reflect only this input, in input order.
    clear();
    while (!xp.get_tag()) {
        if (!xp.is_tag)
            continue;
        if (xp.match_tag("/coprocs"))
            return 0;
        if (xp.match_tag("coproc_cuda")) {
            // A second coproc_cuda overwrites nvidia, but the first copy stays in entries. The
            // same holds for coproc_ati.
            if (nvidia.parse(xp) == 0) {
                add(nvidia);
            } else {
                nvidia.clear();
            }
        } else if (xp.match_tag("coproc_ati")) {
            if (ati.parse(xp) == 0) {
                add(ati);
            } else {
                ati.clear();
            }
        }
    }
    return ERR_XML_PARSE;
}

void COPROCS::write_xml(MIOFILE& out, bool scheduler) const {
    out.printf("    <coprocs>\n");
    // Writes nvidia and ati only when their count is nonzero. The entries array is not written.
    if (nvidia.count)
        nvidia.write_xml(out, scheduler);
    if (ati.count)
        ati.write_xml(out, scheduler);
    out.printf("    </coprocs>\n");
}

void COPROCS::summary_string(char* buf, size_t size) const {
    if (size == 0)
        return;
    buf[0] = 0;
    char part[1024];
    // Gives, for example, "[CUDA|name|2|4096MB|33521]". strlcat stops at size, so a small buffer
    // keeps a truncated summary.
    if (nvidia.count) {
        snprintf(part, sizeof part, "[CUDA|%s|%d|%dMB|%d]", nvidia.name, nvidia.count,
                 whole_mb(nvidia.totalGlobalMem), nvidia.drvVersion);
        strlcat(buf, part, size);
    }
    if (ati.count) {
        snprintf(part, sizeof part, "[CAL|%s|%d|%dMB|%s]", ati.name, ati.count, ati.localRAM,
                 ati.CALVersion);
        strlcat(buf, part, size);
    }
}
