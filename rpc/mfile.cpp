/*
 * Collects text in a malloc buffer that reserve grows; printf, vprintf, write, _putchar and puts
 * append and keep a NUL after len. flush writes the text to the file from open, empties the
 * buffer, then flushes and syncs. close flushes and frees, and get_buf hands the buffer to the
 * caller.
 */
#include "rpc/mfile.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "rpc/error_numbers.h"
#include "rpc/filesys.h"

namespace {
constexpr size_t INITIAL_SIZE = 65536;
constexpr int FORMAT_LIMIT = 100000;
}  // namespace

MFILE::MFILE() : buf(static_cast<char*>(malloc(INITIAL_SIZE))), len(0), f(nullptr) {
    // If malloc fails, capacity is 0, so the first reserve calls realloc on a null pointer, which
    // allocates.
    capacity = buf ? INITIAL_SIZE : 0;
    if (buf)
        buf[0] = 0;
}

MFILE::~MFILE() {
    free(buf);
}

int MFILE::open(const char* path, const char* mode) {
    f = boinc_fopen(path, mode);
    return f ? 0 : ERR_FOPEN;
}

// Grows geometrically so that appending stays linear; the program ends
// when memory runs out, as a cut reply must never be read as complete.
void MFILE::reserve(size_t n, const char* who) {
    // The extra byte holds the NUL. With capacity 65536, len 65530 and n 10, need is 65541, so the
    // buffer grows to 131072.
    size_t need = static_cast<size_t>(len) + n + 1;
    if (need <= capacity)
        return;
    size_t grown = capacity * 2 > need ? capacity * 2 : need;
    char* p = static_cast<char*>(realloc(buf, grown));
    if (!p) {
        fprintf(stderr, "ERROR: realloc() failed in MFILE::%s()\n", who);
        exit(1);
    }
    buf = p;
    capacity = grown;
}

void MFILE::append(const char* data, size_t n, const char* who) {
    reserve(n, who);
    memcpy(buf + len, data, n);
    len += static_cast<int>(n);
    buf[len] = 0;
}

int MFILE::vprintf(const char* format, va_list args) {
    va_list again;
    // The copy is needed because the first vsnprintf uses up args, and the second pass needs a
    // fresh list.
    va_copy(again, args);
    size_t room = capacity > static_cast<size_t>(len) ? capacity - len : 0;
    int k = vsnprintf(room ? buf + len : nullptr, room, format, args);
    if (k >= FORMAT_LIMIT) {
        // The first pass may have written part of the text past len; a NUL at len drops it.
        if (buf)
            buf[len] = 0;
        fprintf(stderr, "ERROR: buffer too small in MFILE::vprintf()\n");
        fprintf(stderr, "ERROR: format: %s\n", format);
        fprintf(stderr, "ERROR: k=%d, BUFSIZE=%d\n", k, FORMAT_LIMIT);
        va_end(again);
        return -1;
    }
    // The text fits only if k < room, since the NUL also needs a byte: with room 10 and k 10 it is
    // formatted again after reserve adds k + 1.
    if (k >= 0 && static_cast<size_t>(k) >= room) {
        reserve(k, "vprintf");
        vsnprintf(buf + len, k + 1, format, again);
    }
    va_end(again);
    if (k < 0)
        return k;
    len += k;
    return k;
}

int MFILE::printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int k = vprintf(format, args);
    va_end(args);
    return k;
}

size_t MFILE::write(const void* data, size_t size, size_t count) {
    append(static_cast<const char*>(data), size * count, "write");
    // Every byte is counted, as append ends the program if it cannot grow the buffer.
    return count;
}

int MFILE::_putchar(char c) {
    append(&c, 1, "_putchar");
    return static_cast<unsigned char>(c);
}

int MFILE::puts(const char* text) {
    size_t n = strlen(text);
    append(text, n, "puts");
    return static_cast<int>(n);
}

int MFILE::flush() {
    if (!f)
        return ERR_FWRITE;
    size_t n = len > 0 ? fwrite(buf, 1, len, f) : 0;
    size_t wanted = static_cast<size_t>(len);
    // The buffer is emptied even when the write fails.
    len = 0;
    if (buf)
        buf[0] = 0;
    if (n != wanted)
        return ERR_FWRITE;
    if (fflush(f))
        return ERR_FFLUSH;
    if (fsync(fileno(f)) < 0)
        return ERR_FSYNC;
    return 0;
}

int MFILE::close() {
    int retval = flush();
    if (f)
        fclose(f);
    f = nullptr;
    free(buf);
    buf = nullptr;
    capacity = 0;
    len = 0;
    return retval;
}

long MFILE::tell() const {
    return f ? ftell(f) : -1;
}

void MFILE::get_buf(char*& out, int& length) {
    out = buf;
    length = len;
    buf = nullptr;
    len = 0;
    // With capacity 0, the next append allocates a new buffer.
    capacity = 0;
}
