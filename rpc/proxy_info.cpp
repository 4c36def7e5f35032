/*
 * Reads and writes proxy settings in two record types. GR_PROXY_INFO is read line by line into
 * std::string fields, with each line at most kProxyLineSize bytes. PROXY_INFO is read by tokens
 * into fixed char arrays and written back with every text value passed through xml_escaped.
 * parse_config turns on the use flags implied by the names it read. Both readers return
 * ERR_XML_PARSE when the text ends before "</proxy_info>".
 */
#include "rpc/proxy_info.h"

#include <cstring>
#include <vector>

#include "rpc/error_numbers.h"
#include "rpc/miofile.h"
#include "rpc/parse.h"
#include "rpc/rpc_request.h"

namespace {

// Long enough for any line whose values could be sent back within the
// settings request, even with every byte escaped by the client.
constexpr int kProxyLineSize = 16384;

bool read_text(const char* line, const char* tag, std::string& value) {
    // Each call allocates kProxyLineSize bytes, so a value as long as the whole line still fits.
    // When tag is not on the line, it returns false and leaves value unchanged.
    std::vector<char> text(kProxyLineSize);
    if (!parse_str(line, tag, text.data(), kProxyLineSize))
        return false;
    value = text.data();
    return true;
}

}  // namespace

void GR_PROXY_INFO::clear() {
    use_http_proxy = false;
    use_socks_proxy = false;
    use_http_auth = false;
    socks_version = 0;
    socks_server_name.clear();
    http_server_name.clear();
    socks_server_port = 0;
    http_server_port = 0;
    http_user_name.clear();
    http_user_passwd.clear();
    socks5_user_name.clear();
    socks5_user_passwd.clear();
    no_proxy.clear();
}

int GR_PROXY_INFO::parse(MIOFILE& in) {
    // Only the flags are reset, because a flag is read as present or absent and a flag missing
    // from this text must end up false. Other fields absent from the text keep their earlier
    // values.
    use_http_proxy = false;
    use_socks_proxy = false;
    use_http_auth = false;
    std::vector<char> buffer(kProxyLineSize);
    char* line = buffer.data();
    while (in.fgets(line, kProxyLineSize)) {
        // A cut line could lose a value that a write-back would then empty.
        if (!strchr(line, '\n'))
            return ERR_XML_PARSE;
        // The newline check above also fails a final line that has no newline, so "</proxy_info>"
        // must be followed by one.
        if (strstr(line, "</proxy_info>"))
            return 0;
        if (parse_int(line, "<socks_version>", socks_version))
            continue;
        if (read_text(line, "<socks_server_name>", socks_server_name))
            continue;
        if (parse_int(line, "<socks_server_port>", socks_server_port))
            continue;
        if (read_text(line, "<socks5_user_name>", socks5_user_name))
            continue;
        if (read_text(line, "<socks5_user_passwd>", socks5_user_passwd))
            continue;
        if (read_text(line, "<http_server_name>", http_server_name))
            continue;
        if (parse_int(line, "<http_server_port>", http_server_port))
            continue;
        if (read_text(line, "<http_user_name>", http_user_name))
            continue;
        if (read_text(line, "<http_user_passwd>", http_user_passwd))
            continue;
        if (parse_bool(line, "use_http_proxy", use_http_proxy))
            continue;
        if (parse_bool(line, "use_socks_proxy", use_socks_proxy))
            continue;
        if (parse_bool(line, "use_http_auth", use_http_auth))
            continue;
        // A line that matches none of the tags is passed over.
        read_text(line, "<no_proxy>", no_proxy);
    }
    // The text ended before the closing line.
    return ERR_XML_PARSE;
}

int PROXY_INFO::parse(XML_PARSER& xp) {
    *this = PROXY_INFO();
    // After the reset to defaults, both ports start at 0 whatever PROXY_INFO() gives them.
    http_server_port = 0;
    socks_server_port = 0;
    while (!xp.get_tag()) {
        if (!xp.is_tag)
            continue;
        if (xp.match_tag("/proxy_info")) {
            // present is true when either server name is non-empty; for example, an
            // http_server_name of "h" with no socks server gives true. If the text ends first,
            // present keeps the value the reset gave it.
            present = http_server_name[0] || socks_server_name[0];
            return 0;
        }
        if (xp.parse_bool("use_http_proxy", use_http_proxy))
            continue;
        if (xp.parse_bool("use_socks_proxy", use_socks_proxy))
            continue;
        if (xp.parse_bool("use_http_auth", use_http_auth))
            continue;
        // Each string is bounded by the size of its array.
        if (xp.parse_str("socks_server_name", socks_server_name, sizeof(socks_server_name))) {
            continue;
        }
        if (xp.parse_int("socks_server_port", socks_server_port))
            continue;
        if (xp.parse_str("http_server_name", http_server_name, sizeof(http_server_name))) {
            continue;
        }
        if (xp.parse_int("http_server_port", http_server_port))
            continue;
        if (xp.parse_str("socks5_user_name", socks5_user_name, sizeof(socks5_user_name))) {
            continue;
        }
        if (xp.parse_str("socks5_user_passwd", socks5_user_passwd, sizeof(socks5_user_passwd))) {
            continue;
        }
        if (xp.parse_str("http_user_name", http_user_name, sizeof(http_user_name)))
            continue;
        if (xp.parse_str("http_user_passwd", http_user_passwd, sizeof(http_user_passwd))) {
            continue;
        }
        if (xp.parse_str("no_proxy", no_proxy, sizeof(no_proxy)))
            continue;
    }
    // The text ended before "/proxy_info".
    return ERR_XML_PARSE;
}

void PROXY_INFO::parse_config(XML_PARSER& xp) {
    // On failure the fields read so far stay as they are, and no flag is derived.
    if (parse(xp))
        return;
    // Flags are only turned on here, never off. A config that names an http server gets
    // use_http_proxy even without "<use_http_proxy/>".
    if (http_server_name[0])
        use_http_proxy = true;
    if (socks_server_name[0])
        use_socks_proxy = true;
    if (http_user_name[0])
        use_http_auth = true;
}

int PROXY_INFO::write(MIOFILE& out) const {
    out.printf("<proxy_info>\n");
    // A flag is written as an empty element only when it is true, so a false flag is written as
    // its absence.
    if (use_http_proxy)
        out.printf("    <use_http_proxy/>\n");
    if (use_socks_proxy)
        out.printf("    <use_socks_proxy/>\n");
    if (use_http_auth)
        out.printf("    <use_http_auth/>\n");
    // Every text value passes through xml_escaped, and ports are written as plain integers. Empty
    // names still appear as empty elements.
    out.printf(
        "    <socks_server_name>%s</socks_server_name>\n"
        "    <socks_server_port>%d</socks_server_port>\n"
        "    <http_server_name>%s</http_server_name>\n"
        "    <http_server_port>%d</http_server_port>\n"
        "    <socks5_user_name>%s</socks5_user_name>\n"
        "    <socks5_user_passwd>%s</socks5_user_passwd>\n"
        "    <http_user_name>%s</http_user_name>\n"
        "    <http_user_passwd>%s</http_user_passwd>\n"
        "    <no_proxy>%s</no_proxy>\n",
        xml_escaped(socks_server_name).c_str(), socks_server_port,
        xml_escaped(http_server_name).c_str(), http_server_port,
        xml_escaped(socks5_user_name).c_str(), xml_escaped(socks5_user_passwd).c_str(),
        xml_escaped(http_user_name).c_str(), xml_escaped(http_user_passwd).c_str(),
        xml_escaped(no_proxy).c_str());
    out.printf("</proxy_info>\n");
    // Always 0; the results of out.printf are not checked.
    return 0;
}
