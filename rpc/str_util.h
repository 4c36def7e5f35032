// Helpers for NUL-terminated byte strings, durations, sizes and dates.
// Everything works in the "C" locale; only the date functions named
// below keep a static result buffer.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

// strlcpy and strlcat live in namespace tw so that they never clash with
// the C library's (glibc 2.38 and later declare them too). Where the C
// library has none, they are also made visible at global scope.
namespace tw {
// Copies at most size - 1 bytes and a NUL (nothing when size is 0);
// returns the length of src.
size_t strlcpy(char* dst, const char* src, size_t size);
// Appends at most size - strlen(dst) - 1 bytes and a NUL; appends
// nothing when dst already fills size. Returns strlen(dst) + strlen(src).
size_t strlcat(char* dst, const char* src, size_t size);
}  // namespace tw

#if !(defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 38)))
using tw::strlcat;
using tw::strlcpy;
#endif

// strcasestr is the C library's own (<cstring> with _GNU_SOURCE): it finds
// pattern in text ignoring letter case, as this library needs.

// Copies src with its NUL forwards; dst may lie before or on src in the
// same buffer.
void strcpy_overlap(char* dst, const char* src);

// Whitespace as isspace sees it in the "C" locale; never a byte >= 0x80.
inline bool is_ascii_space(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Removes leading and trailing whitespace.
void strip_whitespace(char* text);
void strip_whitespace(std::string& text);

// Copies in to out (size bytes) replacing every occurrence of old_text
// (not empty) by new_text. Returns 0, or ERR_BUFFER_OVERFLOW with out cut
// when the result does not fit.
int string_substitute(const char* in, char* out, int size, const char* old_text,
                      const char* new_text);

// In place: removes every "_(" with the double quote after it, then every
// double quote followed by ")" together with the ")".
void strip_translation(char* text);

// Splits text in place into words (quotes keep spaces and are removed);
// argv receives at most max_args - 1 word pointers and a null. Returns
// the number of words stored.
int parse_command_line(char* text, char** argv, int max_args);

// Units for ndays_to_string.
enum { SECONDS = 0, MINUTES = 1, HOURS = 2, DAYS = 3, YEARS = 4 };

// A duration in days as "1 yr 2 days 3.50 hr " down to the smallest unit.
// Returns ERR_NULL for a negative duration or a null buffer, else 0.
int ndays_to_string(double days, int smallest_unit, char* buffer, size_t size);

// "1.50 MB" or, with total not 0, "0.50/2.00 KB"; at most size - 1 bytes.
void nbytes_to_string(double nbytes, double total, char* buffer, int size);

// "1 hr 2 min 5 sec" and its kin.
std::string timediff_format(double seconds);

// Local time as "%d-%b-%Y %H:%M:%S" in a static buffer.
const char* time_to_string(double t);

// Local time as "%Y-%m-%d %H:%M:%S.ffff" in a static buffer.
const char* precision_time_to_string(double t);

// Local time as "YYYYMMDDhhmmss" into buffer (at most size - 1 bytes).
void mysql_timestamp(double t, char* buffer, size_t size);
