// Client configuration, application configuration and proxy settings.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "rpc/app_config.h"
#include "rpc/cc_config.h"
#include "rpc/error_numbers.h"
#include "rpc/gui_rpc_client.h"
#include "rpc/miofile.h"
#include "rpc/parse.h"
#include "rpc/proxy_info.h"
#include "rpc/rpc_request.h"

namespace {

// Request buffers, with their terminating NUL.
constexpr int kProxyRequestSize = 1792;
// Holds the whole fetch request; a URL whose escaped form pushes past it gives -1.
constexpr int kAppConfigFetchSize = 1024;
// This is room for the written configuration alone; the surrounding set tags are added afterwards
// in a std::string, so the request that is sent can be slightly longer than this.
constexpr int kConfigBufferSize = 64000;

// What an operation returns instead of sending a request cut short.
constexpr int kRequestTooLong = ERR_GENERIC;

// A bounded write buffer that tells whether anything was cut off.
class BoundedText {
  public:
    // out writes into the storage of buffer_, set in the constructor body once both members exist;
    // a write that does not fit leaves out overflowed, which complete() reports.
    explicit BoundedText(int size) : buffer_(size) { out.init_buf_write(buffer_.data(), size); }
    bool complete() const { return !out.overflowed(); }
    const char* text() const { return buffer_.data(); }

    MIOFILE out;

  private:
    std::vector<char> buffer_;
};

// The text between the reply envelope's tags; false when either is missing.
bool envelope_contents(const char* reply, std::string& contents) {
    static const char kOpen[] = "<boinc_gui_rpc_reply>";
    static const char kClose[] = "</boinc_gui_rpc_reply>";
    // A null reply gives false. The closing tag is searched from just after the opening one, so
    // for "<boinc_gui_rpc_reply>\nX\n</boinc_gui_rpc_reply>" contents becomes "\nX\n".
    const char* start = reply ? strstr(reply, kOpen) : nullptr;
    if (!start)
        return false;
    start += strlen(kOpen);
    const char* end = strstr(start, kClose);
    if (!end)
        return false;
    // contents is assigned only here, so on false the caller's string is left as it was.
    contents.assign(start, end);
    return true;
}

// The texts of a proxy settings request, escaped.
struct EscapedProxy {
    std::string http_server_name, http_user_name, http_user_passwd;
    std::string socks_server_name, socks5_user_name, socks5_user_passwd, no_proxy;

    // Each text is escaped once here, so both request forms share the same escaped copies for the
    // length of the write.
    explicit EscapedProxy(const GR_PROXY_INFO& pi)
        : http_server_name(xml_escaped(pi.http_server_name)),
          http_user_name(xml_escaped(pi.http_user_name)),
          http_user_passwd(xml_escaped(pi.http_user_passwd)),
          socks_server_name(xml_escaped(pi.socks_server_name)),
          socks5_user_name(xml_escaped(pi.socks5_user_name)),
          socks5_user_passwd(xml_escaped(pi.socks5_user_passwd)),
          no_proxy(xml_escaped(pi.no_proxy)) {}
};

void write_proxy_request(MIOFILE& out, const GR_PROXY_INFO& pi) {
    EscapedProxy text(pi);
    // This form puts the three use flags inside "proxy_info" and sends no SOCKS version; only the
    // older form below sends socks_version.
    out.printf("<set_proxy_settings>\n    <proxy_info>\n");
    if (pi.use_http_proxy)
        out.printf("        <use_http_proxy/>\n");
    if (pi.use_socks_proxy)
        out.printf("        <use_socks_proxy/>\n");
    if (pi.use_http_auth)
        out.printf("        <use_http_auth/>\n");
    out.printf(
        "        <http_server_name>%s</http_server_name>\n"
        "        <http_server_port>%d</http_server_port>\n"
        "        <http_user_name>%s</http_user_name>\n"
        "        <http_user_passwd>%s</http_user_passwd>\n"
        "        <socks_server_name>%s</socks_server_name>\n"
        "        <socks_server_port>%d</socks_server_port>\n"
        "        <socks5_user_name>%s</socks5_user_name>\n"
        "        <socks5_user_passwd>%s</socks5_user_passwd>\n"
        "        <no_proxy>%s</no_proxy>\n"
        "    </proxy_info>\n"
        "</set_proxy_settings>\n",
        text.http_server_name.c_str(), pi.http_server_port, text.http_user_name.c_str(),
        text.http_user_passwd.c_str(), text.socks_server_name.c_str(), pi.socks_server_port,
        text.socks5_user_name.c_str(), text.socks5_user_passwd.c_str(), text.no_proxy.c_str());
}

// The older form: use flags outside "proxy_info", and the SOCKS version.
void write_proxy_request_v6(MIOFILE& out, const GR_PROXY_INFO& pi) {
    EscapedProxy text(pi);
    out.printf("<set_proxy_settings>\n");
    if (pi.use_http_proxy)
        out.printf("   <use_http_proxy/>\n");
    if (pi.use_socks_proxy)
        out.printf("   <use_socks_proxy/>\n");
    if (pi.use_http_auth)
        out.printf("   <use_http_auth/>\n");
    out.printf(
        "    <proxy_info>\n"
        "        <http_server_name>%s</http_server_name>\n"
        "        <http_server_port>%d</http_server_port>\n"
        "        <http_user_name>%s</http_user_name>\n"
        "        <http_user_passwd>%s</http_user_passwd>\n"
        "        <socks_server_name>%s</socks_server_name>\n"
        "        <socks_server_port>%d</socks_server_port>\n"
        "        <socks_version>%d</socks_version>\n"
        "        <socks5_user_name>%s</socks5_user_name>\n"
        "        <socks5_user_passwd>%s</socks5_user_passwd>\n"
        "        <no_proxy>%s</no_proxy>\n"
        "    </proxy_info>\n"
        "</set_proxy_settings>\n",
        text.http_server_name.c_str(), pi.http_server_port, text.http_user_name.c_str(),
        text.http_user_passwd.c_str(), text.socks_server_name.c_str(), pi.socks_server_port,
        pi.socks_version, text.socks5_user_name.c_str(), text.socks5_user_passwd.c_str(),
        text.no_proxy.c_str());
}

int send_proxy_request(RPC_CLIENT& client, const GR_PROXY_INFO& pi,
                       void (*write)(MIOFILE&, const GR_PROXY_INFO&)) {
    // Both forms are written into the same 1792-byte bound; a request that overflowed it returns
    // -1 without using the connection, and otherwise only the transport result is reported.
    BoundedText request(kProxyRequestSize);
    write(request.out, pi);
    if (!request.complete())
        return kRequestTooLong;
    return rpc_transport(client, request.text());
}

// The fetch request of both app_config reads; false when the URL does not fit.
bool format_app_config_fetch(const char* url, char (&request)[kAppConfigFetchSize]) {
    // The array reference fixes the size at kAppConfigFetchSize, so sizeof(request) here is the
    // full 1024 bytes and not a pointer's size.
    return format_request(request, sizeof(request),
                          "<get_app_config>\n    <url>%s</url>\n</get_app_config>\n",
                          xml_escaped(url).c_str());
}

// "<set_app_config>\n", the URL line and the configuration already in
// head, then text, then the end tag; judged by the reply.
int send_app_config(RPC_CLIENT& client, const BoundedText& head, const std::string& text) {
    // Only head is bounded; text is appended as given, with no size check or escaping of its own.
    if (!head.complete())
        return kRequestTooLong;
    std::string request = "<set_app_config>\n";
    request += head.text();
    request += text;
    request += "</set_app_config>\n";
    return rpc_judged(client, request.c_str());
}

}  // namespace

int RPC_CLIENT::read_cc_config() {
    // Only the transport is reported; whether the client could read its file is not returned.
    return rpc_transport(*this, "<read_cc_config/>");
}

int RPC_CLIENT::get_cc_config(CC_CONFIG& config, LOG_FLAGS& log_flags) {
    RPC rpc(this);
    int retval = rpc.do_rpc("<get_cc_config/>");
    if (retval)
        return retval;
    // The parse builds on whatever config and log_flags already held, so a caller that wants only
    // the client's values passes fresh records.
    return config.parse(rpc.xp, log_flags);
}

int RPC_CLIENT::get_cc_config_raw(CC_CONFIG& config, LOG_FLAGS& log_flags, std::string& raw) {
    RPC rpc(this);
    int retval = rpc.do_rpc("<get_cc_config/>");
    if (retval)
        return retval;
    // The parse result is not used; the return value depends only on finding the reply envelope.
    config.parse(rpc.xp, log_flags);
    return envelope_contents(rpc.mbuf, raw) ? 0 : ERR_GENERIC;
}

int RPC_CLIENT::set_cc_config(CC_CONFIG& config, LOG_FLAGS& log_flags, int) {
    BoundedText text(kConfigBufferSize);
    // config.write formats every option into the 64,000-byte bound, and the request tags are added
    // only after the overflow check.
    config.write(text.out, log_flags);
    if (!text.complete())
        return kRequestTooLong;
    std::string request = "<set_cc_config>\n";
    request += text.text();
    request += "</set_cc_config>\n";
    // The client's answer is not judged, so a configuration it rejects still returns 0 when the
    // exchange succeeds.
    return rpc_transport(*this, request.c_str());
}

int RPC_CLIENT::set_cc_config_raw(std::string* text) {
    // The caller's text goes between the tags unchanged and unescaped, and the client's answer
    // decides the result.
    std::string request = "<set_cc_config>\n" + *text + "</set_cc_config>\n";
    return rpc_judged(*this, request.c_str());
}

int RPC_CLIENT::get_proxy_settings(GR_PROXY_INFO& pi) {
    RPC rpc(this);
    int retval = rpc.do_rpc("<get_proxy_settings/>");
    if (retval)
        return retval;
    // The record parses the reply text in rpc.fin rather than using the XML parser.
    return pi.parse(rpc.fin);
}

int RPC_CLIENT::set_proxy_settings(GR_PROXY_INFO& pi) {
    return send_proxy_request(*this, pi, write_proxy_request);
}

int RPC_CLIENT::set_proxy_settingsV6(GR_PROXY_INFO& pi) {
    return send_proxy_request(*this, pi, write_proxy_request_v6);
}

int RPC_CLIENT::get_app_config(const char* url, APP_CONFIGS& configs) {
    // Default switches, so unparsed_xml stays off.
    static const LOG_FLAGS log_flags;
    char request[kAppConfigFetchSize];
    if (!format_app_config_fetch(url, request))
        return kRequestTooLong;
    RPC rpc(this);
    int retval = rpc.do_rpc(request);
    if (retval)
        return retval;
    XML_PARSER& xp = rpc.xp;
    // Tags are scanned in order and text between tags is skipped; whichever of "app_config" or
    // "error" comes first decides the result.
    while (!xp.get_tag()) {
        if (!xp.is_tag)
            continue;
        if (xp.match_tag("app_config")) {
            std::vector<std::string> messages;
            // Messages the parse collects are discarded, and the static default log_flags is
            // passed.
            return configs.parse(xp, messages, log_flags);
        }
        if (xp.match_tag("error")) {
            char text[1024];
            // The error text, cut to 1024 bytes, is printed to standard output before -1 is
            // returned.
            xp.element_contents("</error>", text, sizeof(text));
            printf("get_app_config error: %s\n", text);
            return ERR_GENERIC;
        }
    }
    // The reply ended without either element.
    return ERR_XML_PARSE;
}

int RPC_CLIENT::get_app_config_raw(const char* url, std::string& raw) {
    // Cleared first, so every failure, whether in the transport or from a missing envelope, leaves
    // raw empty.
    raw.clear();
    char request[kAppConfigFetchSize];
    if (!format_app_config_fetch(url, request))
        return kRequestTooLong;
    RPC rpc(this);
    int retval = rpc.do_rpc(request);
    if (retval)
        return retval;
    return envelope_contents(rpc.mbuf, raw) ? 0 : ERR_GENERIC;
}

int RPC_CLIENT::set_app_config(const char* url, APP_CONFIGS& configs) {
    BoundedText head(kConfigBufferSize);
    // The URL line and the written configuration share one 64,000-byte bound; send_app_config
    // catches an overflow and then sends nothing.
    head.out.printf("<url>%s</url>\n", xml_escaped(url).c_str());
    configs.write(head.out);
    return send_app_config(*this, head, "");
}

int RPC_CLIENT::set_app_config_raw(const char* url, std::string* text) {
    BoundedText head(kConfigBufferSize);
    // Only the URL line is bounded here; the caller's text is passed on to be appended as it is.
    head.out.printf("<url>%s</url>\n", xml_escaped(url).c_str());
    return send_app_config(*this, head, *text);
}
