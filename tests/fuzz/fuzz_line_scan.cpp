// Feeds arbitrary bytes to the line scan as record readers use it: lines
// from a reply buffer, values picked out of each line, elements skipped
// or copied, and the escape helpers on each line.
#include <cstdint>
#include <cstring>
#include <string>

#include "rpc/parse.h"

namespace {

void scan_line(const char* line, MIOFILE& in) {
    char text[256];
    std::string s;
    int i;
    double d;
    bool b;
    parse_str(line, "<name>", text, sizeof text);
    parse_str(line, "<url>", s);
    parse_int(line, "<n>", i);
    parse_double(line, "<d>", d);
    parse_bool(line, "b", b);
    parse_attr(line, "name", text, 16);

    char escaped[64];
    xml_escape(line, escaped, sizeof escaped);
    non_ascii_escape(line, escaped, 17);
    std::string copy = line;
    xml_unescape(copy);
    char edit[512];
    tw::strlcpy(edit, line, sizeof edit);
    xml_unescape(edit);
    tw::strlcpy(edit, line, sizeof edit);
    str_replace(edit, sizeof edit, "<a>", "<bbbbbbbb>");
    replace_element_contents(edit, sizeof edit, "<a>", "</a>", "xyzxyzxyz");
    remove_element(edit, "<r>", "</r>");
    extract_venue(line, "home", text, sizeof text);

    if (strstr(line, "<skip")) {
        skip_unrecognized(line, in);
    } else if (strstr(line, "<body>")) {
        char body[300];
        copy_element_contents(in, "</body>", body, sizeof body);
    } else if (strstr(line, "<long>")) {
        copy_element_contents(in, "</long>", s);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    MIOFILE in;
    in.init_buf_read(text.c_str());
    char line[256];
    while (in.fgets(line, sizeof line))
        scan_line(line, in);

    std::string rest = text;
    char* cursor = rest.data();
    while (sgets(line, 40, cursor)) {
    }
    return 0;
}
