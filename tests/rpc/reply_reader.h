// A reply text with the stream and token reader the record readers take.
#pragma once

#include <string>

#include "rpc/miofile.h"
#include "rpc/parse.h"

struct ReplyReader {
    std::string text;
    MIOFILE in;
    XML_PARSER xp{&in};

    explicit ReplyReader(std::string reply) : text(std::move(reply)) {
        in.init_buf_read(text.c_str());
    }
    // The rest of the reply, not yet read.
    std::string rest() const { return in.buf; }
};
