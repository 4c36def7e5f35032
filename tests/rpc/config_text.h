// Reading and writing the configuration records against in-memory texts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "rpc/miofile.h"
#include "rpc/parse.h"

// An XML_PARSER over a text the test holds.
struct TextReader {
    explicit TextReader(std::string xml) : text(std::move(xml)), xp(&in) {
        in.init_buf_read(text.c_str());
    }

    std::string text;
    MIOFILE in;
    XML_PARSER xp;
};

// What write(out) printed into a buffer large enough for any test text.
template <class Write>
std::string written(Write write) {
    std::vector<char> buffer(1 << 20);
    MIOFILE out;
    out.init_buf_write(buffer.data(), static_cast<int>(buffer.size()));
    write(out);
    return buffer.data();
}
