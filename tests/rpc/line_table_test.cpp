// A table of line fields reads a one-element line from its shape and skips
// fields that cannot match; the result must be what trying every field in
// order with its plain line reader gives, on ordinary and odd lines alike.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "rpc/util.h"
#include "tests/rpc/line_table_record.h"

namespace {

using namespace line_table_check;

// Reads the same line into two sentinel records, once with the table and once by trying each field
// in order. The returned field bits and the whole records must agree, and RECORD== compares d
// bitwise. The MIOFILE is empty, so no reader can pull in further lines.
void expect_same(const std::string& line, LINE_CANDIDATES::MASK done = 0) {
    MIOFILE in;
    in.init_buf_read("");
    RECORD fast, plain;
    LINE_CANDIDATES::MASK got = table().read_first(fast, line.c_str(), in, done);
    LINE_CANDIDATES::MASK want = read_first_plainly(plain, line.c_str(), in, done);
    EXPECT_EQ(got, want) << "line: " << line;
    EXPECT_EQ(fast, plain) << "line: " << line;
}

// Every combination of 17 names, 26 values and 18 line forms is tried, which makes 7956 lines,
// each checked twice. The names include table tags, near misses and unknown ones. The forms
// include well-formed, mismatched, unclosed, self-closed, attributed and surrounded elements.
TEST(LineTable, ReadsEveryShapeAsThePlainReaders) {
    const char* names[] = {"name",
                           "n",
                           "count",
                           "d",
                           "ratio",
                           "flag",
                           "bflag",
                           "active",
                           "here",
                           "slot_path",
                           "resources",
                           "suspended_via_gui",
                           "project_suspended_via_gui",
                           "x_name",
                           "name_x",
                           "unknown",
                           "a"};
    const char* values[] = {"12",
                            " 12 ",
                            "0x1F",
                            "012",
                            "-0",
                            "0",
                            "1.5e3",
                            "1700000000.000000",
                            "-3.25",
                            "abc",
                            "a &amp; b",
                            "&#0;x",
                            "",
                            "99999999999999999999",
                            "1e400",
                            "5.",
                            "5.e2",
                            "-.5",
                            "inf",
                            "nan",
                            "0x1p3",
                            "+7",
                            "00x1",
                            "9007199254740993",
                            "0.1234567890123456789012",
                            "4294967296"};
    // %1$s is the name, %2$s the value.
    const char* forms[] = {
        "<%1$s>%2$s</%1$s>\n",
        "  <%1$s>%2$s</%1$s>  \n",
        "<%1$s>%2$s</other>\n",
        "<%1$s>%2$s</>\n",
        "<%1$s>%2$s\n",
        "<%1$s>%2$s",
        "<%1$s/>\n",
        "  <%1$s />\n",
        "<%1$s>%2$s</%1$s> tail\n",
        "<%1$s>%2$s</%1$s><b>\n",
        "<%1$s a=\"/\">%2$s</%1$s>\n",
        "text <%1$s>%2$s</%1$s>\n",
        "</%1$s>\n",
        "<%1$s>%2$s</%1$s\n",
        "<%1$s>%2$s>\n",
        "<%1$s>%2$s</%1$sx>\n",
        "<%1$s>%2$s</%1$s >\n",
        "<%1$s>",
    };
    char line[512];
    for (const char* name : names) {
        for (const char* value : values) {
            for (const char* form : forms) {
                // %1$s and %2$s are positional arguments, so one form can use the name twice. The
                // longest name and value fit well within 512 bytes.
                snprintf(line, sizeof line, form, name, value);
                expect_same(line);
                // Bit 3 is the fourth entry of fields(), suspended_via_gui. Marking it done checks
                // that both paths skip it in the same way.
                expect_same(line, LINE_CANDIDATES::MASK(1) << 3);  // a field already read
            }
        }
    }
}

// Builds 50000 lines of 0 to 40 pieces each. The alphabet has 32 characters, and pick % 4 is 0 for
// 8 of the 32 values. So about one piece in four is a whole seed tag and the rest are single
// characters.
TEST(LineTable, ReadsRandomLinesAsThePlainReaders) {
    // Lines built from the letters that matter to the shapes and readers.
    const std::string alphabet =
        "<>/ \t=\"&#;0123456789.-xe"
        "nameflag";
    // A fixed seed makes any failing line reproducible.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 40);
    const char* seeds[] = {"<name>",    "<n>",     "<d>",     "flag",    "<active>",
                           "slot_path", "</name>", "<flag/>", "<bflag>", "resources"};
    std::uniform_int_distribution<size_t> seed(0, std::size(seeds) - 1);
    for (int i = 0; i < 50000; i++) {
        std::string line;
        for (int k = length(random); k > 0; k--) {
            if (pick(random) % 4 == 0)
                line += seeds[seed(random)];
            else
                line += alphabet[pick(random)];
        }
        expect_same(line + "\n");
    }
}

// One-element lines with long names and texts of all kinds of bytes, so
// that the shapes meet the ends of names and texts anywhere in a line.
TEST(LineTable, ReadsLongElementsAsThePlainReaders) {
    // Bytes that may appear inside names and texts, including control and high bytes. stops holds
    // whitespace, slash and angle brackets, which end a name or a text.
    const std::string inner = "ab_0.-&;#\x01\x08\x0e\x1f\x7f\x80\xff";
    const std::string stops = " \t\x0b\r/<>";
    std::mt19937 random(31);
    std::uniform_int_distribution<size_t> pick(0, 255);
    std::uniform_int_distribution<int> length(0, 40), rare(0, 30);
    // Mostly bytes of names and texts; now and then one that ends them.
    auto text = [&](int n) {
        // rare is nonzero for 30 of its 31 values, so about one byte in 31 is a stop byte.
        std::string out;
        for (; n > 0; n--)
            out += rare(random) ? inner[pick(random) % inner.size()]
                                : stops[pick(random) % stops.size()];
        return out;
    };
    const char* names[] = {"name", "d", "n", "flag", "slot_path", "project_suspended_via_gui"};
    for (int i = 0; i < 50000; i++) {
        // Odd rounds use a real field name, and even rounds use random text as the name. About a
        // third of the rounds close with a different, random name.
        const std::string name =
            i % 2 ? names[pick(random) % std::size(names)] : text(length(random));
        const std::string close = i % 3 ? name : text(length(random));
        // A prefix of up to 5 bytes (0 to 40 divided by 8) and a suffix of up to 2 bytes surround
        // the element.
        expect_same(text(length(random) / 8) + "<" + name + ">" + text(length(random)) + "</" +
                    close + ">" + text(rare(random) % 3) + "\n");
    }
}

// The conversions with their own fast paths give exactly what the C
// library gives, failures included.
TEST(LineTable, NumbersMatchTheCLibrary) {
    // Fixed edge cases come first, then 200000 random decimals. Each random decimal has 1 to 17
    // integer digits and up to 23 fraction digits, every third is negative, and each is followed
    // by "</x>" as on a real line.
    std::vector<std::string> texts = {
        "0",
        "-0",
        "7",
        "-7",
        "012",
        "0x1A",
        "0X1a",
        "08",
        " 5",
        "+5",
        "5<",
        "5.<",
        "5.e3",
        "1.5e3",
        "1.5E-3",
        "1e",
        "0x",
        "0.x",
        "00x1",
        ".5",
        "-.5",
        "inf",
        "-nan",
        "9007199254740992",
        "9007199254740993",
        "9007199254740993.5",
        "123456789012345678",
        "1234567890123456789",
        "99999999999999999999",
        "2147483648",
        "-2147483649",
        "4294967296",
        "1e400",
        "1e-400",
        "0.0000000000000000000001",
        "0.00000000000000000000001",
        "1700000000.000000",
        "-",
        "",
        "abc",
        "3.14159265358979323846",
        "5.5.5",
        "12abc",
        "0.1",
        "0.2",
        "0.3",
    };
    std::mt19937 random(7);
    std::uniform_int_distribution<int> digit(0, 9), digits(1, 17), decimals(0, 23);
    for (int i = 0; i < 200000; i++) {
        std::string text = i % 3 == 0 ? "-" : "";
        for (int k = digits(random); k > 0; k--)
            text += char('0' + digit(random));
        int d = decimals(random);
        if (d) {
            text += '.';
            for (; d > 0; d--)
                text += char('0' + digit(random));
        }
        texts.push_back(text + "</x>");
    }
    for (const std::string& text : texts) {
        // errno is cleared first, because strtod only sets it on failure. A double counts as read
        // only without an error and when the value is finite.
        errno = 0;
        double want = c_strtod(text.c_str(), nullptr);
        bool want_ok = !errno && boinc_is_finite(want);
        double got = 123;
        ASSERT_EQ(parse_double_at(text.c_str(), got), want_ok) << text;
        if (want_ok) {
            // Compared bitwise, so the sign of zero and the last bit of rounding both count.
            ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << text << " " << got;
        }

        errno = 0;
        // Base 0, as the integer line readers use, so "0x" and leading-zero prefixes are handled
        // the same way.
        long want_long = strtol(text.c_str(), nullptr, 0);
        want_ok = !errno;
        long got_long = 123;
        ASSERT_EQ(parse_long_at(text.c_str(), got_long), want_ok) << text;
        if (want_ok) {
            ASSERT_EQ(got_long, want_long) << text;
        }
    }
}

}  // namespace
