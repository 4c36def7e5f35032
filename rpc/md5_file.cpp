/*
 * Turns MD5 digests into strings of 32 lower-case hex digits. md5_block digests one memory block,
 * and md5_string, get_passwd_hash and make_random_string are built on it. md5_file streams a file
 * in reads of 4096 bytes and totals its size.
 */
#include "rpc/md5_file.h"

#include <cstdio>

#include "rpc/error_numbers.h"
#include "rpc/md5.h"

namespace {

void to_hex(const uint8_t digest[16], char* out) {
    for (int i = 0; i < 16; ++i)
        std::snprintf(out + 2 * i, 3, "%02x", digest[i]);
    out[32] = 0;
}

}  // namespace

int md5_block(const unsigned char* data, int length, char* out) {
    md5_state_t state;
    md5_init(state);
    md5_append(state, data, length);
    uint8_t digest[16];
    md5_finish(state, digest);
    to_hex(digest, out);
    return 0;
}

std::string md5_string(const unsigned char* data, int length) {
    char out[33];
    md5_block(data, length, out);
    return out;
}

int md5_file(const char* path, char* out, double& nbytes) {
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "md5_file: can't open %s\n", path);
        std::perror("md5_file");
        return ERR_FOPEN;
    }
    md5_state_t state;
    md5_init(state);
    nbytes = 0;
    unsigned char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
        md5_append(state, block, n);
        // The size is summed as a double, as the caller's nbytes is.
        nbytes += double(n);
    }
    std::fclose(f);
    uint8_t digest[16];
    md5_finish(state, digest);
    to_hex(digest, out);
    return 0;
}

int make_random_string(char* out) {
    unsigned char random[32];
    FILE* f = std::fopen("/dev/random", "r");
    if (!f)
        return -1;
    const size_t n = std::fread(random, 1, sizeof random, f);
    std::fclose(f);
    // A short read returns -1 instead of hashing fewer bytes.
    if (n != sizeof random)
        return -1;
    return md5_block(random, sizeof random, out);
}

std::string get_passwd_hash(const std::string& passwd, const std::string& email_addr) {
    const std::string text = passwd + email_addr;
    return md5_string(reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
}
