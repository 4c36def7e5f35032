#include "history/tw_joblogline.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The run of non-blanks at or after `pos`, which moves past it; empty at
// the end of the line.
std::string_view NextToken(std::string_view line, std::size_t& pos) {
    const std::size_t start = line.find_first_not_of(' ', pos);
    if (start == std::string_view::npos) {
        pos = line.size();
        return {};
    }
    pos = std::min(line.find(' ', start), line.size());
    return line.substr(start, pos - start);
}

// Overflow, "inf" and "nan" are no numbers: a task completed at infinity
// would never leave the recent table and would head every list.
template <class Number>
void ReadNumber(std::string_view token, Number& field) {
    Number value{};
    const char* end = token.data() + token.size();
    const auto [stop, error] = std::from_chars(token.data(), end, value);
    if (error == std::errc() && stop == end && std::isfinite(static_cast<double>(value))) {
        field = value;
    }
}

}  // namespace

bool TwParseJobLogLine(std::string_view line, TwJobLogLine& entry) {
    entry = TwJobLogLine();
    std::size_t pos = 0;
    const std::string_view time = NextToken(line, pos);
    if (time.empty()) {
        return false;
    }
    ReadNumber(time, entry.completed_at);
    for (;;) {
        const std::string_view key = NextToken(line, pos);
        const std::string_view value = NextToken(line, pos);
        if (value.empty()) {
            break;
        }
        if (key == "ct") {
            ReadNumber(value, entry.cpu_time);
        } else if (key == "et") {
            ReadNumber(value, entry.elapsed);
        } else if (key == "nm") {
            entry.name = value;
        } else if (key == "es") {
            ReadNumber(value, entry.exit_status);
        }
    }
    return !entry.name.empty() && entry.completed_at > 0;
}
