// Feeds arbitrary bytes to the token reader the way record parsers use
// it: the usual loop with typed reads, skipping, copying and raw reads.
// The first byte picks a buffer or a stdio FILE as the source.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// Every token with its kind, read with small buffers so that cutting is
// exercised too.
std::string all_tokens(MIOFILE& in) {
    XML_PARSER xp(&in);
    std::string out;
    char token[64];
    char attrs[16];
    int kind;
    while ((kind = xp.get_aux(token, sizeof token, attrs, sizeof attrs)) != XML_PARSE_EOF) {
        out +=
            std::to_string(kind) + ":" + token + "|" + (kind == XML_PARSE_TAG ? attrs : "") + "\n";
    }
    return out;
}

// Reading from a buffer and from a FILE must give the same tokens when
// the text holds neither NUL nor 0xFF (the only bytes read differently).
void compare_sources(const std::string& text) {
    if (text.empty() || text.find('\0') != std::string::npos ||
        text.find('\xff') != std::string::npos) {
        return;
    }
    MIOFILE from_buffer;
    from_buffer.init_buf_read(text.c_str());
    std::string copy = text;
    FILE* file = fmemopen(copy.data(), copy.size(), "r");
    if (!file)
        return;
    MIOFILE from_file;
    from_file.init_file(file);
    if (all_tokens(from_buffer) != all_tokens(from_file))
        abort();
    fclose(file);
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
    compare_sources(text);
    return 0;
}
