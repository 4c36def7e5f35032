// A host description from a hostile client: read it, then write it and
// its coprocessor texts back out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rpc/hostinfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    MIOFILE in;
    in.init_buf_read(text.c_str());
    XML_PARSER xp(&in);
    static HOST_INFO host;
    host.clear_host_info();
    host.parse(xp, false);

    static char out_buf[1 << 16];
    MIOFILE out;
    out.init_buf_write(out_buf, sizeof out_buf);
    host.write(out, true, true);
    char line[256];
    host.coprocs.summary_string(line, sizeof line);
    host.coprocs.nvidia.description(line, sizeof line);
    host.coprocs.ati.description(line, sizeof line);
    host.coprocs.nvidia.opencl.description(line, sizeof line, "NVIDIA");
    return 0;
}
