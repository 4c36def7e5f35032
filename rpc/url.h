// Project and proxy URL helpers.
#pragma once

#include <cstddef>
#include <string>

enum {
    URL_PROTOCOL_OTHER = 0,
    URL_PROTOCOL_HTTP = 1,
    URL_PROTOCOL_HTTPS = 2,
    URL_PROTOCOL_SOCKS = 3
};

struct PARSED_URL {
    int protocol;  // URL_PROTOCOL_*
    char user[256];
    char passwd[256];
    char host[256];
    int port;
    char file[256];  // path after the first "/", without it
};

// Splits "scheme://user:passwd@host:port/file"; a missing port is 443 for
// https and 80 otherwise.
void parse_url(const char* url, PARSED_URL& parsed);

// In place: a decimal byte value (0..255) as text becomes two upper-case
// hexadecimal digits; text must have room for 3 bytes (size).
void c2x(char* text, size_t size);

// Every byte that is not a letter or digit becomes "%XX". The output,
// NUL included, never exceeds out_size bytes; escaping stops before a byte
// whose form would not fit.
void escape_url_safe(const char* in, char* out, size_t out_size);
inline void escape_url(const char* in, char* out, size_t out_size) {
    escape_url_safe(in, out, out_size);
}
// The same on a string, at most 1023 output bytes.
void escape_url(std::string& text);

// In place: "%" and two hexadecimal digits become that byte; a "%" without
// two hexadecimal digits after it is kept; "+" is not changed.
void unescape_url(char* text);
// The same, writing at most size bytes before the NUL.
void unescape_url_safe(char* text, size_t size);
// The same on a copy of at most 1023 bytes.
void unescape_url(std::string& text);

// The part after "://": letters, digits, "_", "-" and "." are kept, every
// other byte becomes "_". At most out_size - 1 bytes.
void escape_url_readable(const char* in, char* out, size_t out_size);
// escape_url_readable without one trailing "_".
void escape_project_url(const char* in, char* out, size_t out_size);

// "http://" or "https://", no doubled "/", a trailing "/". The result can
// be up to eight bytes longer than the input; it is cut to size - 1.
void canonicalize_master_url(char* url, size_t size);
void canonicalize_master_url(std::string& url);

// http(s)://, a "." in the host not right after the scheme, a "/" after it
// not right after the ".", and a trailing "/".
bool valid_master_url(const char* url);
