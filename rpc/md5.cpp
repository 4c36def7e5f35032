/*
 * Computes an MD5 digest incrementally. md5_init sets the four chaining words and a zero byte
 * count; md5_append stores an incomplete block in state.buffer and passes each full 64-byte block
 * to md5_process; md5_finish pads through md5_append, adds the bit length and writes the chaining
 * words out as bytes. Because state.length counts every byte appended, length % 64 is how many
 * bytes wait in the buffer. The calls must run as init, any number of appends, then one finish.
 */
#include "rpc/md5.h"

#include <bit>
#include <cstring>

namespace {

// floor(abs(sin(i + 1)) * 2^32) for i in 0..63.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Left-rotation amounts, four per round.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// Builds the word from the bytes in little-endian order on any host: bytes 01 02 03 04 give
// 0x04030201.
uint32_t load_le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void store_le32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

void md5_init(md5_state_t& state) {
    state.length = 0;
    state.abcd[0] = 0x67452301;
    state.abcd[1] = 0xefcdab89;
    state.abcd[2] = 0x98badcfe;
    state.abcd[3] = 0x10325476;
}

void md5_process(md5_state_t& state, const uint8_t block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = load_le32(block + 4 * i);
    uint32_t a = state.abcd[0], b = state.abcd[1], c = state.abcd[2], d = state.abcd[3];
    for (int i = 0; i < 64; ++i) {
        // Each group of 16 steps picks its own mixing function, order of message words and row of
        // shift amounts.
        const int round = i / 16;
        uint32_t f;
        int k;
        switch (round) {
            case 0:
                f = (b & c) | (~b & d);
                k = i;
                break;
            case 1:
                f = (b & d) | (c & ~d);
                // The words are visited in a permuted order: step 16 gives (80 + 1) % 16 = 1, and
                // step 17 gives 86 % 16 = 6.
                k = (5 * i + 1) % 16;
                break;
            case 2:
                f = b ^ c ^ d;
                k = (3 * i + 5) % 16;
                break;
            default:
                f = c ^ (b | ~d);
                k = (7 * i) % 16;
                break;
        }
        const uint32_t rotated = std::rotl(a + f + x[k] + kSine[i], kShift[round][i % 4]);
        // The working words shift one place each step, with the new value added to b, so after 64
        // steps every word has been replaced.
        a = d;
        d = c;
        c = b;
        b += rotated;
    }
    // The block's result is added to the chaining words rather than replacing them, which carries
    // it into the next block.
    state.abcd[0] += a;
    state.abcd[1] += b;
    state.abcd[2] += c;
    state.abcd[3] += d;
}

void md5_append(md5_state_t& state, const void* data, size_t nbytes) {
    const auto* in = static_cast<const uint8_t*>(data);
    // This is counted before length grows; it is the number of bytes already held from earlier
    // appends.
    size_t pending = state.length % 64;
    state.length += nbytes;
    if (pending) {
        const size_t take = nbytes < 64 - pending ? nbytes : 64 - pending;
        std::memcpy(state.buffer + pending, in, take);
        in += take;
        nbytes -= take;
        // With length 60, appending 10 bytes takes 4 to complete the buffered block, processes it,
        // and stores the last 6 at the buffer's start.
        if (pending + take < 64)
            return;
        md5_process(state, state.buffer);
    }
    for (; nbytes >= 64; in += 64, nbytes -= 64)
        md5_process(state, in);
    if (nbytes)
        std::memcpy(state.buffer, in, nbytes);
}

void md5_finish(md5_state_t& state, uint8_t digest[16]) {
    // The bit count is taken before padding changes length.
    const uint64_t bits = state.length * 8;
    static constexpr uint8_t kPadding[64] = {0x80};
    const size_t pending = state.length % 64;
    // The padding brings length % 64 to 56, so the 8 length bytes end a block: pending 0 adds 56,
    // pending 56 adds 64, and pending 60 adds 60. Only the first padding byte is nonzero.
    md5_append(state, kPadding, pending < 56 ? 56 - pending : 120 - pending);
    uint8_t length_bytes[8];
    for (int i = 0; i < 8; ++i)
        length_bytes[i] = uint8_t(bits >> (8 * i));
    md5_append(state, length_bytes, 8);
    for (int i = 0; i < 4; ++i)
        store_le32(digest + 4 * i, state.abcd[i]);
}
