// A preferences text from a hostile client: read it as the state read
// does and inside a named venue, then write it in full and as a subset.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rpc/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    static char out_buf[1 << 16];
    for (const char* venue : {"", "home"}) {
        MIOFILE in;
        in.init_buf_read(text.c_str());
        XML_PARSER xp(&in);
        GLOBAL_PREFS prefs;
        GLOBAL_PREFS_MASK mask;
        bool found_venue;
        prefs.parse(xp, venue, found_venue, mask);
        MIOFILE out;
        out.init_buf_write(out_buf, sizeof out_buf);
        prefs.write(out);
        prefs.write_subset(out, mask);
        prefs.compute_window.suspended();
    }
    return 0;
}
