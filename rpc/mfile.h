// A growing text buffer in memory that can be written to a file at the end.
#pragma once

#include <cstdarg>
#include <cstdio>

class MFILE {
  public:
    char* buf;  // malloc memory, NUL-terminated after the first append
    int len;    // bytes of text
    FILE* f;    // owned once opened

    MFILE();
    ~MFILE();
    MFILE(const MFILE&) = delete;
    MFILE& operator=(const MFILE&) = delete;

    // ERR_FOPEN when the file cannot be opened.
    int open(const char* path, const char* mode);
    // A formatted text of more than 99,999 bytes is refused with -1.
    int vprintf(const char* format, va_list args);
    int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    size_t write(const void* data, size_t size, size_t count);
    int _putchar(char c);
    int puts(const char* text);
    // Writes the text to the file and empties the buffer: 0, ERR_FWRITE,
    // ERR_FFLUSH or ERR_FSYNC.
    int flush();
    // flush, then closes the file and frees the buffer in every case.
    int close();
    long tell() const;
    // Hands the buffer (to be freed with free) and its length to the
    // caller; the MFILE is left empty.
    void get_buf(char*& out, int& length);

  private:
    size_t capacity;
    void append(const char* data, size_t n, const char* who);
    void reserve(size_t n, const char* who);
};
