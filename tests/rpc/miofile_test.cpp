#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rpc/mfile.h"
#include "rpc/miofile.h"

namespace {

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
    out.init_buf_write(buffer, sizeof buffer);
    out.printf("%s", "abc");
    EXPECT_FALSE(out.overflowed());
    out.printf("%d", 1234);
    EXPECT_STREQ(buffer, "abc1234");
    EXPECT_FALSE(out.overflowed());
    out.printf("x");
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

}  // namespace
