// A record with a table of every common line field kind, and the plain
// way of reading a line into it: every field tried in order with its line
// reader. The table must read every line as the plain way does.
#pragma once

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "rpc/line_fields.h"

namespace line_table_check {

using namespace line_field;

// Sentinels, so that a field a line should not touch shows when it is.
struct RECORD {
    std::string name = "?";
    std::string slot_path = "?";
    std::string resources = "?";
    int n = -99;
    double d = -99;
    bool flag = false;
    bool suspended_via_gui = false;
    bool project_suspended_via_gui = false;
    bool bracketed_flag = false;
    bool active = false;

    bool operator==(const RECORD& o) const {
        return name == o.name && slot_path == o.slot_path && resources == o.resources && n == o.n &&
               std::memcmp(&d, &o.d, sizeof d) == 0 && flag == o.flag &&
               suspended_via_gui == o.suspended_via_gui &&
               project_suspended_via_gui == o.project_suspended_via_gui &&
               bracketed_flag == o.bracketed_flag && active == o.active;
    }
};

inline std::ostream& operator<<(std::ostream& out, const RECORD& r) {
    return out << "[" << r.name << "|" << r.slot_path << "|" << r.resources << "|" << r.n << "|"
               << r.d << "|" << r.flag << r.suspended_via_gui << r.project_suspended_via_gui
               << r.bracketed_flag << r.active << "]";
}

// Bare tags are for flags and strings, as in the records' tables.
inline const std::vector<LINE_FIELD<RECORD>>& fields() {
    static const std::vector<LINE_FIELD<RECORD>> list = {
        {"<name>", string<&RECORD::name>},
        {"<n>", integer<&RECORD::n>},
        {"<d>", real<&RECORD::d>},
        {"suspended_via_gui", flag<&RECORD::suspended_via_gui>},
        {"project_suspended_via_gui", flag<&RECORD::project_suspended_via_gui>},
        {"flag", flag<&RECORD::flag>},
        {"<bflag>", flag<&RECORD::bracketed_flag>},
        {"<active>", present<&RECORD::active>},
        {"slot_path", string<&RECORD::slot_path>},
        {"resources", string<&RECORD::resources>},
    };
    return list;
}

inline const LINE_TABLE<RECORD>& table() {
    static const LINE_TABLE<RECORD> t(fields());
    return t;
}

// Every field not in done tried in order with its plain reader.
inline LINE_CANDIDATES::MASK read_first_plainly(RECORD& r, const char* line, MIOFILE& in,
                                                LINE_CANDIDATES::MASK done) {
    const auto& list = fields();
    for (size_t i = 0; i < list.size(); i++) {
        LINE_CANDIDATES::MASK bit = LINE_CANDIDATES::MASK(1) << i;
        if (!(done & bit) && list[i].read(r, list[i].tag, line, in))
            return bit;
    }
    return 0;
}

}  // namespace line_table_check
