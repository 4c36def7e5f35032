// Feeds arbitrary bytes to the job-log line reader as one line and checks
// what it promises: the name is a token of the line, every number is
// finite, and only a line with a name and a time above 0 is kept.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "history/tw_joblogline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    TwJobLogLine entry;
    const bool kept = TwParseJobLogLine(line, entry);
    if (!entry.name.empty() && (entry.name.data() < line.data() ||
                                entry.name.data() + entry.name.size() > line.data() + line.size() ||
                                entry.name.find(' ') != std::string_view::npos)) {
        std::abort();
    }
    if (!std::isfinite(entry.completed_at) || !std::isfinite(entry.elapsed) ||
        !std::isfinite(entry.cpu_time)) {
        std::abort();
    }
    if (kept != (!entry.name.empty() && entry.completed_at > 0)) {
        std::abort();
    }
    return 0;
}
