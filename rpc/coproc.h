// The host's coprocessors (GPUs) as a client describes them: the list
// inside the host description, the NVIDIA and AMD/ATI device records and
// each device's OpenCL properties.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rpc/miofile.h"
#include "rpc/parse.h"

constexpr int MAX_COPROC_INSTANCES = 64;
constexpr int MAX_RSC = 8;

// Processor kinds, as numbered by proc_type_name and proc_type_name_xml.
enum {
    PROC_TYPE_CPU = 0,
    PROC_TYPE_NVIDIA_GPU = 1,
    PROC_TYPE_AMD_GPU = 2,
    PROC_TYPE_INTEL_GPU = 3,
};

// "CPU", "CUDA", "ATI", "intel_gpu"; "unknown" for any other kind.
const char* proc_type_name_xml(int kind);
// "CPU", "NVIDIA GPU", "AMD/ATI GPU", "Intel GPU"; "unknown" for any other.
const char* proc_type_name(int kind);

struct PCI_INFO {
    int bus_id = 0;
    int device_id = 0;
    int domain_id = 0;

    int parse(XML_PARSER& xp);
    void write(MIOFILE& out) const;
};

struct OPENCL_DEVICE_PROP {
    char name[256] = "";
    char vendor[256] = "";
    unsigned int vendor_id = 0;
    int available = 0;
    unsigned long long half_fp_config = 0;
    unsigned long long single_fp_config = 0;
    unsigned long long double_fp_config = 0;
    int endian_little = 0;
    unsigned long long execution_capabilities = 0;
    char extensions[1024] = "";
    unsigned long long global_mem_size = 0;
    unsigned long long local_mem_size = 0;
    unsigned int max_clock_frequency = 0;
    unsigned int max_compute_units = 0;
    char opencl_platform_version[64] = "";
    char opencl_device_version[64] = "";
    int device_version_num = 0;
    char opencl_driver_version[32] = "";
    int device_index = 0;
    int use_state = 0;  // 0 ignored by the configuration, 2 used, else not used
    double available_ram = 0;

    int parse(XML_PARSER& xp);
    void write_xml(MIOFILE& out) const;
    // device_version_num from "OpenCL major.minor"; -161 for any other text.
    int get_device_version_int();
    void description(char* buf, size_t size, const char* type) const;
};

struct COPROC {
    char type[256] = "";
    int count = 0;
    double peak_flops = 0;
    bool have_cuda = false;
    bool have_cal = false;
    bool have_opencl = false;
    double available_ram = 0;
    bool specified_in_config = false;
    double req_secs = 0;
    double req_instances = 0;
    double estimated_delay = 0;
    int device_nums[MAX_COPROC_INSTANCES] = {};
    PCI_INFO pci_locations[MAX_COPROC_INSTANCES] = {};
    OPENCL_DEVICE_PROP opencl;
    // Per-instance work tables of the client's scheduler; only cleared here.
    double usage[MAX_COPROC_INSTANCES] = {};
    double pending_usage[MAX_COPROC_INSTANCES] = {};

    void clear() { *this = COPROC(); }
    // A user-declared coprocessor of the client configuration.
    int parse(XML_PARSER& xp);
    void write_xml(MIOFILE& out) const;
    void write_request(MIOFILE& out) const;
};

struct COPROC_REQ {
    char type[256] = "";
    double count = 0;

    int parse(XML_PARSER& xp);
};

struct COPROC_NVIDIA : COPROC {
    int cudaVersion = 0;
    int drvVersion = 0;  // display driver version
    char name[256] = "";
    double totalGlobalMem = 0;
    double sharedMemPerBlock = 0;
    int regsPerBlock = 0;
    int warpSize = 0;
    double memPitch = 0;
    int maxThreadsPerBlock = 0;
    int maxThreadsDim[3] = {};
    int maxGridSize[3] = {};
    int clockRate = 0;
    double totalConstMem = 0;
    int major = 0;  // compute capability
    int minor = 0;
    double textureAlignment = 0;
    int deviceOverlap = 0;
    int multiProcessorCount = 0;

    COPROC_NVIDIA();
    void clear() { *this = COPROC_NVIDIA(); }
    int parse(XML_PARSER& xp);
    void set_peak_flops();
    void write_xml(MIOFILE& out, bool scheduler) const;
    void description(char* buf, size_t size) const;
    void fake(int driver_version, double ram, double avail_ram, int n);
};

struct COPROC_ATI : COPROC {
    char name[256] = "";
    char CALVersion[50] = "";
    int cal_version_num = 0;
    bool atirt_detected = false;
    bool amdrt_detected = false;
    int target = 0;
    int localRAM = 0;  // MB
    int uncachedRemoteRAM = 0;
    int cachedRemoteRAM = 0;
    int engineClock = 0;
    int memoryClock = 0;
    int wavefrontSize = 0;
    int numberOfSIMD = 0;
    int doublePrecision = 0;  // 0 or 1
    int pitch_alignment = 0;
    int surface_alignment = 0;
    int maxResource1DWidth = 0;
    int maxResource2DWidth = 0;
    int maxResource2DHeight = 0;

    COPROC_ATI();
    void clear() { *this = COPROC_ATI(); }
    int parse(XML_PARSER& xp);
    void set_peak_flops();
    void write_xml(MIOFILE& out, bool scheduler) const;
    void description(char* buf, size_t size) const;
    void fake(double ram, double avail_ram, int n);
};

struct COPROCS {
    int entry_count = 0;
    COPROC entries[MAX_RSC];  // entry 0 is the CPU
    COPROC_NVIDIA nvidia;     // the last NVIDIA description read
    COPROC_ATI ati;           // the last AMD/ATI description read

    COPROCS() { clear(); }
    void clear();
    int parse(XML_PARSER& xp);
    void write_xml(MIOFILE& out, bool scheduler) const;
    void summary_string(char* buf, size_t size) const;

  private:
    void add(const COPROC& c);
};
