// Client replies read as configuration, application configuration and
// proxy settings; what is read is written back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rpc/app_config.h"
#include "rpc/cc_config.h"
#include "rpc/miofile.h"
#include "rpc/parse.h"
#include "rpc/proxy_info.h"

namespace {

struct Reader {
    // xp is built with the address of in, which is declared before it. in receives its buffer in
    // the body, before any parse reads from it.
    explicit Reader(const std::string& text) : xp(&in) { in.init_buf_read(text.c_str()); }
    MIOFILE in;
    XML_PARSER xp;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Both write calls go through the same out into this one 64000-byte buffer.
    std::vector<char> buffer(64000);
    MIOFILE out;
    out.init_buf_write(buffer.data(), static_cast<int>(buffer.size()));

    CC_CONFIG config;
    LOG_FLAGS flags;
    Reader config_reader(text);
    config.parse(config_reader.xp, flags);
    config.write(out, flags);

    APP_CONFIGS configs;
    std::vector<std::string> messages;
    // Each reader gets its own Reader, so each parse starts at the beginning of the text.
    Reader app_reader(text);
    configs.parse(app_reader.xp, messages, flags);
    configs.write(out);

    GR_PROXY_INFO proxy;
    Reader proxy_reader(text);
    // Proxy settings read lines straight from the MIOFILE, not through the token parser.
    proxy.parse(proxy_reader.in);
    return 0;
}
