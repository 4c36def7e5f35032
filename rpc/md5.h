// The MD5 message digest (RFC 1321).
#pragma once

#include <cstddef>
#include <cstdint>

struct md5_state_t {
    uint64_t length;     // bytes appended so far
    uint32_t abcd[4];    // the four chaining words A, B, C, D
    uint8_t buffer[64];  // the start of a block not yet complete
};

void md5_init(md5_state_t& state);
void md5_append(md5_state_t& state, const void* data, size_t nbytes);
// Pads the message, appends its bit length and writes the 16-byte digest.
void md5_finish(md5_state_t& state, uint8_t digest[16]);
// The block transform: folds one 64-byte block into the chaining words.
void md5_process(md5_state_t& state, const uint8_t block[64]);
