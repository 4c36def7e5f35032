/*
 * Holds the texts and value classes of the rule vocabulary, integer conversions that saturate, and
 * the formatting and reading of condition values. TwRuleDescribe builds a rule's line from the
 * name lookups and TwFormatRuleValue. TwParseRuleValue reads back what is formatted through
 * ReadDuration, ReadReal and ReadInteger, so "1d,02:00:00" reads back to 93600 seconds. Every
 * reader gives 0 for text it cannot read.
 */
#include "rules/tw_rules.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "rpc/util.h"

// Indexed by TwRuleType; index 0, the empty row, has no name.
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

// Indexed by TwRuleEvent; index 0 is no event.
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

// Starts on Sunday, as tm_wday does and as the week windows do.
const char* const kDay[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                             "Thursday", "Friday", "Saturday"};

namespace {

// Indexed by operator number. Operator 5 is read by Connection rows (a computer once connected);
// Compare and CompareCount never hold for it.
const char* const kOpNames[kRuleOpCount] = {"", "=", ">", "<", "<>", "=<>"};

// The value class per condition type: Deadline (11) and Time Left Project (12) are times, and
// Status (9) is state-and-count.
constexpr int kValueClassOf[kRuleTypeCount] = {
    TwRuleValueNone,        TwRuleValueTime,       TwRuleValuePercent,    TwRuleValuePercent,
    TwRuleValuePercent,     TwRuleValueTime,       TwRuleValueConnection, TwRuleValueNumber,
    TwRuleValueTemperature, TwRuleValueStateCount, TwRuleValueWallClock,  TwRuleValueTime,
    TwRuleValueTime};

template <class Int>
Int Saturated(double value) {
    // NaN has no integer, so it gives 0.
    if (std::isnan(value)) {
        return 0;
    }
    // The limits as doubles: the upper one rounds up to 2^63 (2^31 is exact),
    // so anything at or above it saturates.
    constexpr double upper = -double(std::numeric_limits<Int>::min());
    // Example for int: 3e9 is at least 2^31, so it gives INT_MAX.
    if (value >= upper) {
        return std::numeric_limits<Int>::max();
    }
    // The lower limit is exact as a double for both types, so a value equal to it also takes the
    // minimum.
    if (value <= double(std::numeric_limits<Int>::min())) {
        return std::numeric_limits<Int>::min();
    }
    // Inside the range the cast truncates toward zero: -2.7 gives -2.
    return Int(value);
}

wxString ClockText(double seconds) {
    // Whole seconds: 93784 is one day and 7384 seconds, which gives "1d,02:03:04". Below one day
    // only the clock part shows.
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

// Returns an empty text for 0 and for numbers outside the table, as the other lookups below do.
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

// The connection, wall-clock and none classes, and unknown class numbers, have no value text.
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
    // Empty rows are skipped, and the rest are joined with " and ".
    for (const TwRuleCondition& row : rule.conditions) {
        if (row.type == 0) {
            continue;
        }
        if (!text.empty()) {
            text += " and ";
        }
        text += TwRuleTypeName(row.type);
        // A wall-clock row shows its window count instead of an operator and a value.
        if (row.type == TwRuleWallClock) {
            text += wxString::Format(" (%zu interval(s))", rule.intervals.size());
        } else {
            text += wxString(" ") + TwRuleOpName(row.op) + " " +
                    TwFormatRuleValue(TwRuleValueClassOf(row.type), row.val, row.val2);
        }
    }
    // A rule without any typed row still gets a line.
    if (text.empty()) {
        text = "(no conditions)";
    }
    return text + " -> " + TwRuleEventName(rule.event);
}

// Reading the value texts of the rule editor.

namespace {

// A real from the start of text; 0 when none is readable, it is out of
// range or it is not finite ("nan", "inf").
double ReadReal(const char* text) {
    char* end = nullptr;
    // errno is cleared first so that only this call's ERANGE counts; c_strtod reads a decimal
    // point whatever the locale.
    errno = 0;
    const double value = c_strtod(text, &end);
    if (end == text || errno == ERANGE || !std::isfinite(value)) {
        return 0;
    }
    return value;
}

// A base-10 integer from the start of text; 0 when none is readable or it
// is out of range.
double ReadInteger(const char* text) {
    char* end = nullptr;
    errno = 0;
    // Leading blanks are skipped and reading stops at the first non-digit, so "02:30" reads 2.
    const long value = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE) {
        return 0;
    }
    return double(value);
}

// "[days,]h:m[:s]" or "[days,]seconds"; the day part may carry "d"s.
// Summed in double: hours near the limit of long times 3600 would overflow.
double ReadDuration(const std::string& text) {
    double days = 0;
    std::string rest = text;
    // The day part is everything before the first comma, with every 'd' removed: "1.5d,0" gives
    // 1.5 days.
    if (const std::size_t comma = text.find(','); comma != std::string::npos) {
        std::string day_part = text.substr(0, comma);
        std::erase(day_part, 'd');
        days = ReadReal(day_part.c_str());
        rest = text.substr(comma + 1);
    }
    double seconds = 0;
    if (const std::size_t colon = rest.find(':'); colon != std::string::npos) {
        const std::size_t second_colon = rest.find(':', colon + 1);
        // Hours come from the start, minutes after the first colon and seconds after the second,
        // each read as an integer: "1:30" gives 5400, and "1:30:15.9" gives 5415.
        seconds = ReadInteger(rest.c_str()) * 3600 + ReadInteger(rest.c_str() + colon + 1) * 60;
        if (second_colon != std::string::npos) {
            seconds += ReadInteger(rest.c_str() + second_colon + 1);
        }
    } else {
        // Without a colon the whole rest is seconds and may carry a fraction: "90.5" gives 90.5.
        seconds = ReadReal(rest.c_str());
    }
    // A huge day count can make the product infinite, and that gives 0, as unreadable text does.
    const double total = days * 86400 + seconds;
    return std::isfinite(total) ? total : 0;
}

}  // namespace

void TwParseRuleValue(int value_class, const wxString& text, double& val, double& val2) {
    // Read as UTF-8 bytes; the number readers look only at the leading number.
    const std::string bytes = text.utf8_string();
    val2 = 0;
    switch (value_class) {
        case TwRuleValueTime:
            val = ReadDuration(bytes);
            break;
        case TwRuleValueStateCount: {
            val = ReadReal(bytes.c_str());
            // The count follows the first comma: "3,2" gives state 3 and count 2. Without a comma
            // the count stays 0.
            const std::size_t comma = bytes.find(',');
            if (comma != std::string::npos) {
                val2 = ReadReal(bytes.c_str() + comma + 1);
            }
            break;
        }
        default:
            // The number ends at the blank before a unit ("12.50 %", "45 C").
            val = ReadReal(bytes.c_str());
            break;
    }
}
