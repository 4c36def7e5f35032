// A small text source and sink: reads from a stdio FILE or a text buffer,
// writes to an MFILE, a stdio FILE or a bounded buffer.
#pragma once

#include <cstdio>

class MFILE;

class MIOFILE {
  public:
    MFILE* mf;        // write target when set
    FILE* f;          // read source and write target when set
    char* wbuf;       // bounded write buffer, always NUL-terminated
    int len;          // size of wbuf
    const char* buf;  // read cursor into a NUL-terminated text

    MIOFILE();
    void init_mfile(MFILE* mfile) { mf = mfile; }
    void init_file(FILE* file) { f = file; }
    void init_buf_read(const char* text) { buf = text; }
    void init_buf_write(char* buffer, int size);

    // One line with its "\n", at most size - 1 bytes; null at the end.
    // From a buffer, a last line without "\n" is never returned and the
    // rest of an over-long line is skipped.
    char* fgets(char* buffer, int size);
    // Writes to mf, else f, else appends to wbuf cut at its end. Returns
    // the formatter's count.
    int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // True once a write to the bounded buffer has been cut: a text built
    // there must then not be used.
    bool overflowed() const { return wbuf_overflow; }

    // The next byte (0..255) or EOF; a NUL ends a buffer and the cursor
    // stays on it.
    int _getc() {
        if (f)
            return getc(f);
        unsigned char c = static_cast<unsigned char>(*buf);
        if (!c)
            return EOF;
        buf++;
        return c;
    }
    int _ungetc(int c);
    // True without a file, else whether the file is at its end.
    bool eof() const { return f ? feof(f) != 0 : true; }

  private:
    int wbuf_used = 0;
    bool wbuf_overflow = false;
};
