// What a record's writer prints, as text.
#pragma once

#include <string>
#include <vector>

#include "rpc/miofile.h"

// What write(out) printed into a buffer large enough for any test text.
template <class Write>
std::string written(Write write) {
    std::vector<char> buffer(1 << 20);
    MIOFILE out;
    out.init_buf_write(buffer.data(), static_cast<int>(buffer.size()));
    write(out);
    return buffer.data();
}
