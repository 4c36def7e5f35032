#include "rpc/url.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rpc/str_util.h"

namespace {

bool is_alnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int hex_value(unsigned char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The text after "://", or all of it.
const char* after_scheme(const char* url) {
    const char* p = strstr(url, "://");
    return p ? p + 3 : url;
}

}  // namespace

void parse_url(const char* url, PARSED_URL& parsed) {
    static const struct {
        const char* prefix;
        int protocol;
    } schemes[] = {{"http://", URL_PROTOCOL_HTTP},
                   {"https://", URL_PROTOCOL_HTTPS},
                   {"socks://", URL_PROTOCOL_SOCKS}};
    parsed.protocol = URL_PROTOCOL_OTHER;
    for (const auto& s : schemes) {
        size_t n = strlen(s.prefix);
        if (!strncmp(url, s.prefix, n)) {
            parsed.protocol = s.protocol;
            url += n;
            break;
        }
    }
    char text[256];
    tw::strlcpy(text, url, sizeof text);

    parsed.user[0] = parsed.passwd[0] = 0;
    if (char* at = strchr(text, '@')) {
        *at = 0;
        if (char* colon = strchr(text, ':')) {
            *colon = 0;
            tw::strlcpy(parsed.passwd, colon + 1, sizeof parsed.passwd);
        }
        tw::strlcpy(parsed.user, text, sizeof parsed.user);
        strcpy_overlap(text, at + 1);
    }
    parsed.file[0] = 0;
    if (char* slash = strchr(text, '/')) {
        tw::strlcpy(parsed.file, slash + 1, sizeof parsed.file);
        *slash = 0;
    }
    if (char* colon = strchr(text, ':')) {
        parsed.port = static_cast<int>(strtol(colon + 1, nullptr, 10));
        *colon = 0;
    } else {
        parsed.port = parsed.protocol == URL_PROTOCOL_HTTPS ? 443 : 80;
    }
    tw::strlcpy(parsed.host, text, sizeof parsed.host);
}

void c2x(char* text, size_t size) {
    long n = strtol(text, nullptr, 10);
    if (n < 0 || n > 255)
        return;
    snprintf(text, size, "%02X", static_cast<unsigned>(n));
}

void escape_url_safe(const char* in, char* out, size_t out_size) {
    if (!out_size)
        return;
    size_t n = 0;
    for (; *in; in++) {
        unsigned char c = static_cast<unsigned char>(*in);
        if (is_alnum(c)) {
            if (n + 2 > out_size)
                break;
            out[n++] = static_cast<char>(c);
        } else {
            if (n + 4 > out_size)
                break;
            snprintf(out + n, 4, "%%%02X", c);
            n += 3;
        }
    }
    out[n] = 0;
}

void escape_url(std::string& text) {
    char out[1024];
    escape_url_safe(text.c_str(), out, sizeof out);
    text = out;
}

void unescape_url_safe(char* text, size_t size) {
    const char* in = text;
    char* out = text;
    while (*in && static_cast<size_t>(out - text) < size) {
        int high = in[0] == '%' ? hex_value(in[1]) : -1;
        int low = high >= 0 ? hex_value(in[2]) : -1;
        if (low >= 0) {
            *out++ = static_cast<char>(high * 16 + low);
            in += 3;
        } else {
            *out++ = *in++;
        }
    }
    *out = 0;
}

void unescape_url(char* text) {
    unescape_url_safe(text, strlen(text));
}

void unescape_url(std::string& text) {
    char copy[1024];
    tw::strlcpy(copy, text.c_str(), sizeof copy);
    unescape_url_safe(copy, sizeof copy - 1);
    text = copy;
}

void escape_url_readable(const char* in, char* out, size_t out_size) {
    if (!out_size)
        return;
    size_t n = 0;
    for (in = after_scheme(in); *in && n + 1 < out_size; in++) {
        unsigned char c = static_cast<unsigned char>(*in);
        out[n++] = (is_alnum(c) || c == '_' || c == '-' || c == '.') ? static_cast<char>(c) : '_';
    }
    out[n] = 0;
}

void escape_project_url(const char* in, char* out, size_t out_size) {
    escape_url_readable(in, out, out_size);
    size_t n = strlen(out);
    if (n && out[n - 1] == '_')
        out[n - 1] = 0;
}

void canonicalize_master_url(char* url, size_t size) {
    const char* scheme_end = strstr(url, "://");
    bool https = scheme_end && scheme_end - url == 5;
    char text[1024];
    tw::strlcpy(text, after_scheme(url), sizeof text);
    for (char* p = strstr(text, "//"); p; p = strstr(p, "//"))
        strcpy_overlap(p, p + 1);
    size_t n = strlen(text);
    if ((n == 0 || text[n - 1] != '/') && n + 1 < sizeof text) {
        text[n] = '/';
        text[n + 1] = 0;
    }
    snprintf(url, size, "http%s://%s", https ? "s" : "", text);
}

void canonicalize_master_url(std::string& url) {
    char text[1024];
    tw::strlcpy(text, url.c_str(), sizeof text);
    canonicalize_master_url(text, sizeof text);
    url = text;
}

bool valid_master_url(const char* url) {
    const char* host;
    if (!strncmp(url, "http://", 7)) {
        host = url + 7;
    } else if (!strncmp(url, "https://", 8)) {
        host = url + 8;
    } else {
        return false;
    }
    const char* dot = strchr(host, '.');
    if (!dot || dot == host)
        return false;
    const char* slash = strchr(dot, '/');
    if (!slash || slash == dot + 1)
        return false;
    size_t n = strlen(url);
    return url[n - 1] == '/';
}
