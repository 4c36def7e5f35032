/*
 * Reads and writes through one of several back ends: a FILE, an MFILE, a fixed write buffer of len
 * bytes, or an in-memory string read line by line. printf tries the MFILE, then the FILE, then the
 * write buffer.
 */
#include "rpc/miofile.h"

#include <cstdarg>
#include <cstring>

#include "rpc/mfile.h"

MIOFILE::MIOFILE() : mf(nullptr), f(nullptr), wbuf(nullptr), len(0), buf(nullptr) {}

void MIOFILE::init_buf_write(char* buffer, int size) {
    wbuf = buffer;
    len = size;
    wbuf_used = 0;
    wbuf_overflow = false;
    if (size > 0)
        wbuf[0] = 0;
}

char* MIOFILE::fgets(char* buffer, int size) {
    if (f)
        return ::fgets(buffer, size, f);
    if (!buf || size <= 0)
        return nullptr;
    const char* newline = strchr(buf, '\n');
    // Only lines ending in a newline are returned; trailing text without one yields null.
    if (!newline)
        return nullptr;
    size_t n = newline - buf + 1;
    // A longer line is cut to size - 1 bytes, but buf still moves past the whole line: with size
    // 256, 255 of a 300-byte line are copied and the rest are skipped.
    if (n > static_cast<size_t>(size - 1))
        n = size - 1;
    memcpy(buffer, buf, n);
    buffer[n] = 0;
    buf = newline + 1;
    return buffer;
}

int MIOFILE::printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int k = 0;
    if (mf) {
        k = mf->vprintf(format, args);
    } else if (f) {
        k = vfprintf(f, format, args);
    } else if (wbuf && len > 0) {
        int room = len - wbuf_used;
        k = vsnprintf(wbuf + wbuf_used, room, format, args);
        if (k < 0 || k >= room) {
            wbuf_overflow = true;
            // Pinning used at len - 1 keeps the text NUL-terminated, and later calls with 1 byte
            // of room set the overflow again.
            wbuf_used = len - 1;
        } else {
            wbuf_used += k;
        }
    }
    va_end(args);
    return k;
}

int MIOFILE::_ungetc(int c) {
    if (c == EOF)
        return c;
    if (f)
        return ungetc(c, f);
    // Only buf moves back, so the next read returns the byte already in memory, not c.
    buf--;
    return c;
}
