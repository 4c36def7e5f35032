// Reading back what a preferences text holds, for tests of what reaches a
// client's override.
#pragma once

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "rpc/prefs.h"

struct PrefsText {
    std::map<std::string, std::string> fields;  // top-level element -> value text
    std::vector<std::string> days;              // each "day_prefs" block, whole
};

inline PrefsText ReadPrefsText(const std::string& text) {
    static const std::regex field(R"(^\s*<([a-z_]+)>(.*)</\1>\s*$)");
    PrefsText read;
    std::istringstream in(text);
    std::string line;
    std::string* day = nullptr;
    while (std::getline(in, line)) {
        if (line.find("<day_prefs>") != std::string::npos) {
            day = &read.days.emplace_back();
        }
        if (day != nullptr) {
            *day += line + "\n";
            if (line.find("</day_prefs>") != std::string::npos)
                day = nullptr;
            continue;
        }
        std::smatch match;
        if (std::regex_match(line, match, field))
            read.fields[match[1]] = match[2];
    }
    return read;
}

// The fields of prefs that mask names, as the client would be sent them.
inline PrefsText SubsetOf(const GLOBAL_PREFS& prefs, const GLOBAL_PREFS_MASK& mask) {
    std::string buffer(65536, '\0');
    MIOFILE out;
    out.init_buf_write(buffer.data(), int(buffer.size()));
    prefs.write_subset(out, mask);
    return ReadPrefsText(buffer.c_str());
}

// The names of a text's top-level fields.
inline std::vector<std::string> FieldNames(const PrefsText& text) {
    std::vector<std::string> names;
    for (const auto& [name, value] : text.fields)
        names.push_back(name);
    return names;
}
