/*
 * Builds the display part of a request, one escaped element per field, each indented three spaces.
 */
#include "rpc/display_info.h"

#include "rpc/rpc_request.h"

static void print_line(std::string& out, const char* tag, const char* value) {
    // An empty field is left out entirely rather than sent as an empty element.
    if (!*value) {
        return;
    }
    out += "   <";
    out += tag;
    out += '>';
    out += xml_escaped(value);
    out += "</";
    out += tag;
    out += ">\n";
}

void DISPLAY_INFO::print_str(std::string& out) const {
    print_line(out, "window_station", window_station);
    print_line(out, "desktop", desktop);
    print_line(out, "display", display);
}
