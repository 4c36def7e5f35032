#include "rules/tw_rules.h"

#include <cmath>
#include <cstdint>
#include <limits>

const char* const kTypeNames[kRuleTypeCount] = {"",
                                                "Elapsed Time",
                                                "CPU %",
                                                "Progress %",
                                                "Progress / min %",
                                                "Time Left",
                                                "Connection",
                                                "Use",
                                                "Temperature",
                                                "Status",
                                                "Wall-clock Time",
                                                "Deadline",
                                                "Time Left Project"};

const char* const kEventNames[kRuleEventCount] = {"",
                                                  "Suspend project",
                                                  "Resume project",
                                                  "Snooze",
                                                  "X Snooze",
                                                  "Snooze GPU",
                                                  "X Snooze GPU",
                                                  "No more work",
                                                  "Allow new work",
                                                  "Suspend task",
                                                  "Run program",
                                                  "Suspend network",
                                                  "Resume network"};

const char* const kDay[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                             "Thursday", "Friday", "Saturday"};

namespace {

const char* const kOpNames[kRuleOpCount] = {"", "=", ">", "<", "<>", "=<>"};

constexpr int kValueClassOf[kRuleTypeCount] = {
    TwRuleValueNone,        TwRuleValueTime,       TwRuleValuePercent,    TwRuleValuePercent,
    TwRuleValuePercent,     TwRuleValueTime,       TwRuleValueConnection, TwRuleValueNumber,
    TwRuleValueTemperature, TwRuleValueStateCount, TwRuleValueWallClock,  TwRuleValueTime,
    TwRuleValueTime};

template <class Int>
Int Saturated(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // The limits as doubles: the upper one rounds up to 2^63 (2^31 is exact),
    // so anything at or above it saturates.
    constexpr double upper = -double(std::numeric_limits<Int>::min());
    if (value >= upper) {
        return std::numeric_limits<Int>::max();
    }
    if (value <= double(std::numeric_limits<Int>::min())) {
        return std::numeric_limits<Int>::min();
    }
    return Int(value);
}

wxString ClockText(double seconds) {
    const long long s = TwSaturatedInt64(seconds);
    const long long r = s % 86400;
    const wxString clock =
        wxString::Format("%02lld:%02lld:%02lld", r / 3600, (r % 3600) / 60, r % 60);
    return s >= 86400 ? wxString::Format("%lldd,%s", s / 86400, clock) : clock;
}

}  // namespace

long long TwSaturatedInt64(double value) {
    return Saturated<std::int64_t>(value);
}

int TwSaturatedInt(double value) {
    return Saturated<int>(value);
}

const char* TwRuleTypeName(int type) {
    return type >= 1 && type < kRuleTypeCount ? kTypeNames[type] : "";
}

const char* TwRuleEventName(int event) {
    return event >= 1 && event < kRuleEventCount ? kEventNames[event] : "";
}

const char* TwRuleOpName(int op) {
    return op >= 1 && op < kRuleOpCount ? kOpNames[op] : "";
}

int TwRuleValueClassOf(int type) {
    return type >= 1 && type < kRuleTypeCount ? kValueClassOf[type] : TwRuleValueNone;
}

wxString TwFormatRuleValue(int value_class, double val, double val2) {
    switch (value_class) {
        case TwRuleValueTime:
            return ClockText(val);
        case TwRuleValuePercent:
            return wxString::Format("%.2f %%", val);
        case TwRuleValueNumber:
            return wxString::Format("%.2f", val);
        case TwRuleValueTemperature:
            return wxString::Format("%.0f C", val);
        case TwRuleValueStateCount:
            return wxString::Format("%d,%d", TwSaturatedInt(val), TwSaturatedInt(val2));
        default:
            return wxString();
    }
}

wxString TwRuleDescribe(const TwRule& rule) {
    wxString text;
    for (const TwRuleCondition& row : rule.conditions) {
        if (row.type == 0) {
            continue;
        }
        if (!text.empty()) {
            text += " and ";
        }
        text += TwRuleTypeName(row.type);
        if (row.type == TwRuleWallClock) {
            text += wxString::Format(" (%zu interval(s))", rule.intervals.size());
        } else {
            text += wxString(" ") + TwRuleOpName(row.op) + " " +
                    TwFormatRuleValue(TwRuleValueClassOf(row.type), row.val, row.val2);
        }
    }
    if (text.empty()) {
        text = "(no conditions)";
    }
    return text + " -> " + TwRuleEventName(rule.event);
}
