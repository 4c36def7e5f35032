#include "rpc/rpc_request.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "rpc/gui_rpc_client.h"
#include "rpc/parse.h"

std::string xml_escaped(const char* text) {
    // xml_escape stops once fewer than 8 bytes are left; an input byte
    // grows to at most 6 ("&#255;"), so this size never cuts.
    std::vector<char> out(6 * strlen(text) + 9);
    xml_escape(text, out.data(), static_cast<int>(out.size()));
    return out.data();
}

std::string xml_escaped(const std::string& text) {
    return xml_escaped(text.c_str());
}

bool format_request(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int length = vsnprintf(buffer, size, format, args);
    va_end(args);
    if (length < 0 || static_cast<size_t>(length) >= size) {
        if (size) {
            *buffer = 0;
        }
        return false;
    }
    return true;
}

int rpc_judged(RPC_CLIENT& client, const char* request) {
    RPC rpc(&client);
    const int retval = rpc.do_rpc(request);
    return retval ? retval : rpc.parse_reply();
}

int rpc_transport(RPC_CLIENT& client, const char* request) {
    RPC rpc(&client);
    return rpc.do_rpc(request);
}
