// Reads arbitrary lines with a table of line fields and the plain way,
// and converts the text after each "<" as a number both ways; any
// difference aborts.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rpc/util.h"
#include "tests/rpc/line_table_record.h"

using namespace line_table_check;

namespace {

void check_numbers(const char* text) {
    errno = 0;
    double want = c_strtod(text, nullptr);
    bool want_ok = !errno && boinc_is_finite(want);
    double got;
    if (parse_double_at(text, got) != want_ok || (want_ok && memcmp(&got, &want, sizeof got)))
        abort();
    errno = 0;
    long want_long = strtol(text, nullptr, 0);
    want_ok = !errno;
    long got_long;
    if (parse_long_at(text, got_long) != want_ok || (want_ok && got_long != want_long))
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    MIOFILE in;
    in.init_buf_read(text.c_str());
    char line[256];
    LINE_CANDIDATES::MASK done = 0;
    while (in.fgets(line, sizeof line)) {
        RECORD fast, plain;
        LINE_CANDIDATES::MASK got = table().read_first(fast, line, in, done);
        if (got != read_first_plainly(plain, line, in, done) || !(fast == plain))
            abort();
        done |= got;
        for (const char* p = strchr(line, '<'); p; p = strchr(p + 1, '<'))
            check_numbers(p + 1);
    }
    return 0;
}
