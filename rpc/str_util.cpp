#include "rpc/str_util.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "rpc/error_numbers.h"

namespace tw {

size_t strlcpy(char* dst, const char* src, size_t size) {
    size_t n = strlen(src);
    if (size) {
        size_t k = n < size - 1 ? n : size - 1;
        memcpy(dst, src, k);
        dst[k] = 0;
    }
    return n;
}

size_t strlcat(char* dst, const char* src, size_t size) {
    size_t have = strlen(dst);
    size_t n = strlen(src);
    if (have < size)
        strlcpy(dst + have, src, size - have);
    return have + n;
}

}  // namespace tw

void strcpy_overlap(char* dst, const char* src) {
    while ((*dst++ = *src++)) {
    }
}

void strip_whitespace(char* text) {
    char* start = text;
    while (is_ascii_space(*start))
        start++;
    size_t n = strlen(start);
    while (n && is_ascii_space(start[n - 1]))
        n--;
    if (start != text)
        memmove(text, start, n);
    text[n] = 0;
}

void strip_whitespace(std::string& text) {
    size_t end = text.size();
    while (end && is_ascii_space(text[end - 1]))
        end--;
    size_t start = 0;
    while (start < end && is_ascii_space(text[start]))
        start++;
    text.erase(end);
    text.erase(0, start);
}

int string_substitute(const char* in, char* out, int size, const char* old_text,
                      const char* new_text) {
    int old_len = static_cast<int>(strlen(old_text));
    int new_len = static_cast<int>(strlen(new_text));
    int n = 0;
    int result = 0;
    while (*in) {
        if (n + new_len >= size - 1) {
            result = ERR_BUFFER_OVERFLOW;
            break;
        }
        if (old_len && !strncmp(in, old_text, old_len)) {
            memcpy(out + n, new_text, new_len);
            n += new_len;
            in += old_len;
        } else {
            out[n++] = *in++;
        }
    }
    if (size > 0)
        out[n < size ? n : size - 1] = 0;
    return result;
}

static void remove_each(char* text, const char* what) {
    size_t n = strlen(what);
    for (char* p = strstr(text, what); p; p = strstr(p, what))
        strcpy_overlap(p, p + n);
}

void strip_translation(char* text) {
    remove_each(text, "_(\"");
    remove_each(text, "\")");
}

int parse_command_line(char* text, char** argv, int max_args) {
    int argc = 0;
    char* p = text;
    while (argc < max_args - 1) {
        while (is_ascii_space(*p))
            p++;
        if (!*p)
            break;
        char quote = (*p == '"' || *p == '\'') ? *p++ : 0;
        argv[argc++] = p;
        while (*p && (quote ? *p != quote : !is_ascii_space(*p)))
            p++;
        if (*p)
            *p++ = 0;
    }
    if (max_args > 0)
        argv[argc] = nullptr;
    return argc;
}

int ndays_to_string(double days, int smallest_unit, char* buffer, size_t size) {
    if (days < 0 || !buffer)
        return ERR_NULL;
    double years = days / 365.25;
    double day = fmod(days, 365.25);
    double hours = fmod(days * 24, 24);
    double minutes = fmod(days * 1440, 60);
    double seconds = fmod(days * 86400, 60);
    std::string out;
    char part[64];
    auto add = [&](const char* format, auto... values) {
        snprintf(part, sizeof part, format, values...);
        out += part;
    };
    if (smallest_unit == YEARS) {
        add("%.3f yr ", years);
    } else if (years > 1) {
        add("%d yr ", static_cast<int>(years));
    }
    if (smallest_unit == DAYS) {
        add("%.2f day%s ", day, day > 1 ? "s" : "");
    } else if (smallest_unit < DAYS && day > 1) {
        add("%d day%s ", static_cast<int>(day), "s");
    }
    if (smallest_unit == HOURS) {
        add("%.2f hr ", hours);
    } else if (smallest_unit < HOURS && hours > 1) {
        add("%d hr ", static_cast<int>(hours));
    }
    if (smallest_unit == MINUTES) {
        add("%.2f min ", minutes);
    } else if (smallest_unit < MINUTES && minutes > 1) {
        add("%d min ", static_cast<int>(minutes));
    }
    if (smallest_unit == SECONDS)
        add("%.2f sec ", seconds);
    tw::strlcpy(buffer, out.c_str(), size);
    return 0;
}

void nbytes_to_string(double nbytes, double total, char* buffer, int size) {
    static const struct {
        double scale;
        const char* unit;
    } units[] = {{1099511627776.0, "TB"}, {1073741824.0, "GB"}, {1048576.0, "MB"}, {1024.0, "KB"}};
    double by = total ? total : nbytes;
    char text[256];
    const char* unit = nullptr;
    double scale = 1;
    for (const auto& u : units) {
        if (by >= u.scale) {
            unit = u.unit;
            scale = u.scale;
            break;
        }
    }
    if (total) {
        if (unit) {
            snprintf(text, sizeof text, "%0.2f/%0.2f %s", nbytes / scale, total / scale, unit);
        } else {
            snprintf(text, sizeof text, "%0.0f/%0.0f bytes", nbytes, total);
        }
    } else if (unit) {
        snprintf(text, sizeof text, "%0.2f %s", nbytes / scale, unit);
    } else {
        snprintf(text, sizeof text, "%0.0f bytes", nbytes);
    }
    if (size > 0)
        tw::strlcpy(buffer, text, size);
}

std::string timediff_format(double seconds) {
    int s = static_cast<int>(seconds);
    char text[256];
    if (s < 60) {
        snprintf(text, sizeof text, "%d sec", s);
    } else if (s < 3600) {
        snprintf(text, sizeof text, "%d min %d sec", s / 60, s % 60);
    } else if (s < 86400) {
        snprintf(text, sizeof text, "%d hr %d min %d sec", s / 3600, s % 3600 / 60, s % 60);
    } else if (s < 7 * 86400) {
        snprintf(text, sizeof text, "%d days %d hr %d min %d sec", s / 86400, s % 86400 / 3600,
                 s % 3600 / 60, s % 60);
    } else {
        snprintf(text, sizeof text, "%d weeks %d days %d hrs %d min %d sec", s / (7 * 86400),
                 s % (7 * 86400) / 86400, s % 86400 / 3600, s % 3600 / 60, s % 60);
    }
    return text;
}

static struct tm local_time(time_t t) {
    struct tm tm {};
    localtime_r(&t, &tm);
    return tm;
}

// The result buffers are per thread: pollers format dates concurrently.
const char* time_to_string(double t) {
    static thread_local char text[100];
    struct tm tm = local_time(static_cast<time_t>(t));
    strftime(text, sizeof text, "%d-%b-%Y %H:%M:%S", &tm);
    return text;
}

const char* precision_time_to_string(double t) {
    static thread_local char text[100];
    double whole = floor(t);
    long fraction = lround((t - whole) * 10000);
    if (fraction >= 10000) {
        whole += 1;
        fraction = 0;
    }
    struct tm tm = local_time(static_cast<time_t>(whole));
    size_t n = strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    snprintf(text + n, sizeof text - n, ".%04ld", fraction);
    return text;
}

void mysql_timestamp(double t, char* buffer, size_t size) {
    struct tm tm = local_time(static_cast<time_t>(t));
    snprintf(buffer, size, "%4d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
             tm.tm_hour, tm.tm_min, tm.tm_sec);
}
