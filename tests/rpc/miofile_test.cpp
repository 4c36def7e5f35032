/*
 * Tests MIOFILE, which reads and writes text through a memory buffer, a stdio FILE or an MFILE,
 * and MFILE, a growing in-memory buffer that can be saved to a file. MIOFILE is checked for its
 * line-reading rules, which differ between buffers and files, for bounded buffer writes that flag
 * overflow, and for character reads with unget. MFILE is checked for growth over many appends,
 * handing its buffer to the caller, its refusal of huge formatted text, and flushing to a file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "rpc/error_numbers.h"
#include "rpc/mfile.h"
#include "rpc/miofile.h"

namespace {

// Reads every line from a buffer with a line array of the given size.
std::vector<std::string> lines_of(const char* text, int size) {
    MIOFILE in;
    in.init_buf_read(text);
    std::vector<std::string> out;
    std::vector<char> line(size);
    while (in.fgets(line.data(), size))
        out.push_back(line.data());
    return out;
}

TEST(MiofileLines, BufferRules) {
    using Lines = std::vector<std::string>;
    // From a buffer, a last line without a newline is not returned. Past the first size-1
    // characters, the rest of an overlong line, newline included, is dropped: 300 x's give 255 and
    // then "next\n", and "abc\n" at size 4 gives only "abc".
    struct Case {
        std::string text;
        int size;
        Lines lines;
    } cases[] = {
        {"a\nb\n", 256, {"a\n", "b\n"}},
        {"a\nlast without newline", 256, {"a\n"}},
        {"", 256, {}},
        {std::string(300, 'x') + "\nnext\n", 256, {std::string(255, 'x'), "next\n"}},
        {"abc\n", 4, {"abc"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lines_of(c.text.c_str(), c.size), c.lines) << c.text;
}

TEST(MiofileWrite, BoundedBufferRecordsOverflow) {
    char buffer[8];
    MIOFILE out;
    // 8 bytes hold 7 characters and a NUL.
    out.init_buf_write(buffer, sizeof buffer);
    out.printf("%s", "abc");
    EXPECT_FALSE(out.overflowed());
    out.printf("%d", 1234);
    // "abc1234" fills the buffer exactly and does not count as overflow.
    EXPECT_STREQ(buffer, "abc1234");
    EXPECT_FALSE(out.overflowed());
    out.printf("x");
    // One more character sets the overflow flag and leaves the text unchanged.
    EXPECT_TRUE(out.overflowed());
    EXPECT_STREQ(buffer, "abc1234");
}

TEST(MiofileWrite, PrefersMfile) {
    MFILE m;
    MIOFILE out;
    out.init_mfile(&m);
    out.printf("<a>%d</a>\n", 5);
    EXPECT_EQ(std::string(m.buf, m.len), "<a>5</a>\n");
}

// A file, unlike a buffer, keeps the rest of a long line, so 300 x's come back as 255 and then 45
// with the newline. A file also returns a last line that has no newline.
TEST(MiofileLines, FileContinuesLongLinesAndReturnsLastLine) {
    std::string text = "abc\n" + std::string(300, 'x') + "\nlast";
    FILE* f = fmemopen(text.data(), text.size(), "r");
    MIOFILE in;
    in.init_file(f);
    EXPECT_FALSE(in.eof());
    char line[256];
    std::vector<std::string> lines;
    while (in.fgets(line, sizeof line))
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"abc\n", std::string(255, 'x'),
                                               std::string(45, 'x') + "\n", "last"}));
    EXPECT_TRUE(in.eof());
    fclose(f);
}

TEST(MiofileRead, CharactersAndUngetFromBuffer) {
    MIOFILE in;
    in.init_buf_read("ab");
    // A buffer reports eof() straight after init, while the file above reported false before any
    // read.
    EXPECT_TRUE(in.eof());
    EXPECT_EQ(in._getc(), 'a');
    EXPECT_EQ(in._ungetc('a'), 'a');
    EXPECT_EQ(in._getc(), 'a');
    EXPECT_EQ(in._getc(), 'b');
    EXPECT_EQ(in._getc(), EOF);
    EXPECT_EQ(in._getc(), EOF);  // the cursor stays on the NUL
    // Ungetting EOF has no effect.
    in._ungetc(EOF);
    EXPECT_EQ(in._getc(), EOF);
}

TEST(MiofileWrite, ToFile) {
    FILE* f = tmpfile();
    MIOFILE out;
    out.init_file(f);
    // printf returns the 8 characters written.
    EXPECT_EQ(out.printf("<n>%d</n>", 7), 8);
    rewind(f);
    char text[16] = {};
    ASSERT_NE(fgets(text, sizeof text, f), nullptr);
    EXPECT_STREQ(text, "<n>7</n>");
    fclose(f);
}

TEST(Mfile, AppendsGrowAndHandOver) {
    MFILE m;
    EXPECT_EQ(m.printf("%s=%d;", "a", 1), 4);
    EXPECT_EQ(m.puts("bc"), 2);
    EXPECT_EQ(m._putchar('d'), 'd');
    // Writes 2 items of 2 bytes, which is "efgh", and returns the item count.
    EXPECT_EQ(m.write("efgh", 2, 2), 2u);
    EXPECT_EQ(std::string(m.buf, m.len), "a=1;bcdefgh");

    // Well past the first 64 KiB, in many small appends.
    std::string expected(m.buf, m.len);
    // 100000 appends of 5 digits make 500000 bytes.
    for (int i = 0; i < 100000; i++) {
        m.printf("%05d", i);
        char digits[8];
        snprintf(digits, sizeof digits, "%05d", i);
        expected += digits;
    }
    ASSERT_EQ(m.len, static_cast<int>(expected.size()));
    EXPECT_EQ(std::string(m.buf), expected);

    char* taken;
    int length;
    // get_buf hands over the heap buffer, which the caller frees, and empties the MFILE so it can
    // be used again.
    m.get_buf(taken, length);
    EXPECT_EQ(length, static_cast<int>(expected.size()));
    EXPECT_EQ(m.buf, nullptr);
    EXPECT_EQ(m.len, 0);
    free(taken);
    m.puts("again");
    EXPECT_STREQ(m.buf, "again");
}

TEST(Mfile, RefusesHugeFormattedText) {
    MFILE m;
    m.puts("keep");
    std::string huge(100000, 'h');
    ::testing::internal::CaptureStderr();
    // 100000 formatted characters are refused with -1 and a stderr report, and the held text is
    // unchanged. 99999 characters are accepted.
    EXPECT_EQ(m.printf("%s", huge.c_str()), -1);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "ERROR: buffer too small in MFILE::vprintf()\nERROR: format: %s\n"
              "ERROR: k=100000, BUFSIZE=100000\n");
    EXPECT_STREQ(m.buf, "keep");
    EXPECT_EQ(m.printf("%s", huge.c_str() + 1), 99999);
    EXPECT_EQ(m.len, 4 + 99999);
}

TEST(Mfile, WritesToFileOnClose) {
    std::string path = ::testing::TempDir() + "tw_mfile_" + std::to_string(getpid());
    MFILE m;
    ASSERT_EQ(m.open(path.c_str(), "w"), 0);
    EXPECT_EQ(m.tell(), 0);
    m.puts("hello ");
    ASSERT_EQ(m.flush(), 0);
    // tell counts the 6 bytes flushed so far.
    EXPECT_EQ(m.tell(), 6);
    m.puts("world\n");
    // close writes what is left and clears both buf and f.
    ASSERT_EQ(m.close(), 0);
    EXPECT_EQ(m.buf, nullptr);
    EXPECT_EQ(m.f, nullptr);

    FILE* f = fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char text[32] = {};
    ASSERT_NE(fgets(text, sizeof text, f), nullptr);
    EXPECT_STREQ(text, "hello world\n");
    fclose(f);
    unlink(path.c_str());

    MFILE no_file;
    // Without an open file, tell returns -1 and flush fails. Opening a path that cannot be opened
    // returns ERR_FOPEN.
    EXPECT_EQ(no_file.tell(), -1);
    EXPECT_EQ(no_file.flush(), ERR_FWRITE);
    EXPECT_EQ(no_file.open("/nonexistent-dir/x", "r"), ERR_FOPEN);
}

}  // namespace
