// Feeds arbitrary bytes to the token reader the way record parsers use
// it: the usual loop with typed reads, skipping, copying and raw reads.
// The first byte picks a buffer or a stdio FILE as the source.
#include <cstdint>
#include <cstdio>
#include <string>

#include "rpc/parse.h"

namespace {

void read_records(XML_PARSER& xp) {
    char text[256];
    std::string s;
    int i;
    double d;
    unsigned long ul;
    unsigned long long ull;
    bool b;
    char attrs[64];
    for (int guard = 0; guard < 100000 && !xp.get_tag(attrs, sizeof attrs); guard++) {
        if (!xp.is_tag)
            continue;
        if (xp.parse_str("name", text, sizeof text))
            continue;
        if (xp.parse_string("url", s))
            continue;
        if (xp.parse_int("n", i))
            continue;
        if (xp.parse_double("d", d))
            continue;
        if (xp.parse_ulong("ul", ul))
            continue;
        if (xp.parse_ulonglong("ull", ull))
            continue;
        if (xp.parse_bool("b", b))
            continue;
        if (xp.match_tag("copy")) {
            xp.copy_element(s);
        } else if (xp.match_tag("raw")) {
            xp.element_contents("</raw>", text, sizeof text);
        } else if (xp.match_tag("tiny")) {
            char small[10];
            xp.parse_str("tiny", small, sizeof small);
        } else {
            xp.skip_unexpected(false, "fuzz");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size)
        return 0;
    bool from_file = data[0] & 1;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    MIOFILE in;
    FILE* file = nullptr;
    if (from_file) {
        file = fmemopen(text.data(), text.size() ? text.size() : 1, "r");
        if (!file)
            return 0;
        in.init_file(file);
    } else {
        in.init_buf_read(text.c_str());
    }
    XML_PARSER xp(&in);
    if (data[0] & 2)
        xp.parse_start("boinc_gui_rpc_reply");
    read_records(xp);
    if (file)
        fclose(file);
    return 0;
}
