/*
 * Turns numbers and times into the list pages' cell text. fmtFixed and fmtGeneral go through
 * std::to_chars, so their output does not depend on the C locale. wholeSeconds is the shared gate
 * for durations and times: it maps zero, negative and NaN input to none, and fmtElapsed and
 * fmtLocalTime then show "-". fmtElapsed and fmtNumber read gSettings on each call, so a change of
 * setting shows on the next format.
 */
#include "views/tw_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>

#include "core/tw_settings.h"

namespace {

// Whole seconds beyond this would not fit the 64-bit conversion.
constexpr double kMaxSeconds = 9.0e18;
// 9999-12-31 23:59:59 UTC: the last time every strftime can print.
constexpr double kLastPrintableTime = 253402300799.0;
// Enough for any double in fixed notation with the capped precision.
constexpr int kMaxPrecision = 60;

wxString ToChars(double value, std::chars_format format, int precision) {
    if (precision < 0) {
        precision = 6;  // printf's default when the precision is negative
    }
    // The cap keeps fixed output of any finite double inside the 400-byte buffer.
    precision = std::min(precision, kMaxPrecision);
    std::array<char, 400> buffer;
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    // to_chars writes no terminator, so the length comes from the end pointer it returns.
    return wxString::FromAscii(buffer.data(), result.ptr - buffer.data());
}

}  // namespace

wxString fmtFixed(double value, int decimals) {
    return ToChars(value, std::chars_format::fixed, decimals);
}

wxString fmtGeneral(double value, int digits) {
    return ToChars(value, std::chars_format::general, digits);
}

std::optional<std::int64_t> wholeSeconds(double seconds) {
    // Written as a negated comparison so that NaN also returns none.
    if (!(seconds > 0)) {
        return std::nullopt;
    }
    // Capped, then truncated toward zero: 59.9 gives 59.
    return static_cast<std::int64_t>(std::min(seconds, kMaxSeconds));
}

wxString fmtClock(std::int64_t seconds) {
    // Hours do not wrap at a day: 90000 seconds gives 25:00:00.
    return wxString::Format("%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                            static_cast<long long>(seconds % 3600 / 60),
                            static_cast<long long>(seconds % 60));
}

wxString fmtElapsed(double seconds) {
    const std::optional<std::int64_t> whole = wholeSeconds(seconds);
    if (!whole) {
        return "-";
    }
    // With days turned off, the clock's hours can pass 24.
    if (!gSettings.time_days) {
        return fmtClock(*whole);
    }
    const wxString clock = fmtClock(*whole % kSecondsPerDay);
    if (*whole < kSecondsPerDay) {
        return clock;
    }
    return wxString::Format("%02lldd,%s", static_cast<long long>(*whole / kSecondsPerDay), clock);
}

wxString fmtLocalTime(double time, const char* format) {
    const std::optional<std::int64_t> whole = wholeSeconds(time);
    // Times past the last printable moment show "-" instead of reaching strftime.
    if (!whole || time > kLastPrintableTime) {
        return "-";
    }
    const std::time_t seconds = static_cast<std::time_t>(*whole);
    std::tm local{};
    std::array<char, 128> buffer;
    if (::localtime_r(&seconds, &local) == nullptr) {
        return "-";
    }
    // When the text does not fit, strftime returns 0, and the result is empty.
    const std::size_t length = std::strftime(buffer.data(), buffer.size(), format, &local);
    return wxString(buffer.data(), wxConvLibc, length);
}

wxString fmtDeadline(double time) {
    // Month, day and year, then a 12-hour clock with AM or PM.
    return fmtLocalTime(time, "%m/%d/%Y %I:%M:%S %p");
}

wxString fmtBytes(double bytes) {
    if (!(bytes > 0)) {
        return "-";
    }
    // Binary megabytes: 1048576 bytes give "1.00 MB".
    return fmtFixed(bytes / 1048576.0, 2) + " MB";
}

wxString fmtSize(double bytes) {
    // Decimal units: 1500 gives "1.50 KB"; zero and negative sizes fall through to bytes.
    if (bytes >= 1e9) {
        return fmtFixed(bytes / 1e9, 2) + " GB";
    }
    if (bytes >= 1e6) {
        return fmtFixed(bytes / 1e6, 2) + " MB";
    }
    if (bytes >= 1000) {
        return fmtFixed(bytes / 1000, 2) + " KB";
    }
    return fmtFixed(bytes, 0) + " B";
}

wxString fmtNumber(double value, int decimals) {
    const wxString text = fmtFixed(value, decimals);
    if (!gSettings.thousands) {
        return text;
    }
    wxString fraction;
    // fraction receives the text after the point; integer keeps the part before it.
    wxString integer = text.BeforeFirst('.', &fraction);
    // A leading minus is taken off before grouping and put back afterwards.
    const bool negative = integer.StartsWith("-", &integer);

    wxString grouped;
    grouped.reserve(integer.length() + integer.length() / 3 + 1);
    const std::size_t length = integer.length();
    for (std::size_t i = 0; i < length; ++i) {
        // A comma goes wherever a multiple of three digits remains: "1234567" becomes 1,234,567.
        if (i > 0 && (length - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += integer[i];
    }
    if (negative) {
        grouped.insert(0, "-");
    }
    // Without a point (0 decimals, or "inf" and "nan") there is no fraction.
    return text.Contains(".") ? grouped + "." + fraction : grouped;
}
