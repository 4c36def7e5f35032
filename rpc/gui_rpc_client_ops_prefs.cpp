// The preference and host-description operations of RPC_CLIENT.
#include <cstring>
#include <string>

#include "rpc/error_numbers.h"
#include "rpc/gui_rpc_client.h"
#include "rpc/hostinfo.h"
#include "rpc/prefs.h"

namespace {

// Both the subset text and the request wrapping it are held to this size.
constexpr int PREFS_REQUEST_SIZE = 64000;

// The "<global_preferences>" blocks of the reply, line by line.
int fetch_prefs_text(RPC_CLIENT* client, const char* request, std::string& text) {
    // text is cleared first, so a failed RPC leaves it empty. Every line from an opening
    // global_preferences line through its closing one is appended as read, tags included. Lines
    // outside a block are dropped, and later blocks are appended after the first. The call returns
    // ERR_NOT_FOUND when no opening line appears.
    text.clear();
    RPC rpc(client);
    int retval = rpc.do_rpc(request);
    if (retval)
        return retval;
    char line[256];
    bool found = false, inside = false;
    while (rpc.fin.fgets(line, sizeof line)) {
        if (!inside) {
            if (!strstr(line, "<global_preferences>"))
                continue;
            text += line;
            found = inside = true;
            continue;
        }
        text += line;
        if (strstr(line, "</global_preferences>"))
            inside = false;
    }
    return found ? 0 : ERR_NOT_FOUND;
}

// Parses the collected text from an in-memory buffer and discards the venue flag. It returns
// ERR_NO_OPTION when the mask shows that no preference was set.
int fetch_prefs(RPC_CLIENT* client, const char* request, GLOBAL_PREFS& prefs,
                GLOBAL_PREFS_MASK& mask) {
    std::string text;
    int retval = fetch_prefs_text(client, request, text);
    if (retval)
        return retval;
    MIOFILE in;
    in.init_buf_read(text.c_str());
    XML_PARSER xp(&in);
    bool found_venue;
    prefs.parse(xp, "", found_venue, mask);
    return mask.are_prefs_set() ? 0 : ERR_NO_OPTION;
}

}  // namespace

// Runs the full parse, not the benchmarks-only one.
int RPC_CLIENT::get_host_info(HOST_INFO& host) {
    RPC rpc(this);
    int retval = rpc.do_rpc("<get_host_info/>");
    if (retval)
        return retval;
    return host.parse(rpc.xp, false);
}

// Only the RPC status is returned; the reply is not read.
int RPC_CLIENT::read_global_prefs_override() {
    RPC rpc(this);
    return rpc.do_rpc("<read_global_prefs_override/>");
}

int RPC_CLIENT::get_global_prefs_file(std::string& text) {
    return fetch_prefs_text(this, "<get_global_prefs_file/>", text);
}

int RPC_CLIENT::get_global_prefs_working(std::string& text) {
    return fetch_prefs_text(this, "<get_global_prefs_working/>", text);
}

int RPC_CLIENT::get_global_prefs_override(std::string& text) {
    return fetch_prefs_text(this, "<get_global_prefs_override/>", text);
}

int RPC_CLIENT::get_global_prefs_working_struct(GLOBAL_PREFS& prefs, GLOBAL_PREFS_MASK& mask) {
    return fetch_prefs(this, "<get_global_prefs_working/>", prefs, mask);
}

int RPC_CLIENT::get_global_prefs_override_struct(GLOBAL_PREFS& prefs, GLOBAL_PREFS_MASK& mask) {
    return fetch_prefs(this, "<get_global_prefs_override/>", prefs, mask);
}

int RPC_CLIENT::set_global_prefs_override(std::string& text) {
    static constexpr char head[] = "<set_global_prefs_override>\n";
    static constexpr char tail[] = "\n</set_global_prefs_override>\n";
    // The length is taken up to the first NUL. Head and tail add 58 bytes, so a 63941-byte body
    // gives 63999 bytes and is sent, while a 63942-byte body reaches 64000 and is refused.
    size_t body = strlen(text.c_str());
    // A request that would not fit is refused rather than sent cut short.
    if (sizeof head - 1 + body + sizeof tail - 1 >= size_t(PREFS_REQUEST_SIZE)) {
        return ERR_GENERIC;
    }
    std::string request = head;
    request.append(text.c_str(), body);
    request += tail;
    RPC rpc(this);
    return rpc.do_rpc(request.c_str());
}

int RPC_CLIENT::set_global_prefs_override_struct(GLOBAL_PREFS& prefs, GLOBAL_PREFS_MASK& mask) {
    // The buffer starts as all NULs so the written subset ends at a NUL, and the resize below
    // drops the unused tail before sending.
    std::string subset(PREFS_REQUEST_SIZE, '\0');
    MIOFILE out;
    out.init_buf_write(subset.data(), PREFS_REQUEST_SIZE);
    prefs.write_subset(out, mask);
    // Overflowed output returns ERR_GENERIC instead of sending a partial subset.
    if (out.overflowed())
        return ERR_GENERIC;
    subset.resize(strlen(subset.c_str()));
    return set_global_prefs_override(subset);
}
