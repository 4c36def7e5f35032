/*
 * Checks the string helpers of rpc/str_util.h and the clock, number and parsing helpers of
 * rpc/util.h against fixed inputs, mostly through tables of cases run in a loop. Several tests
 * call both the char-buffer and the std::string form of a helper with the same case, so the two
 * forms are held to one result. The date tests run in a fixture that sets TZ to UTC and restores
 * it afterwards, so the expected texts do not depend on the machine's zone.
 */
#include "rpc/str_util.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "rpc/error_numbers.h"
#include "rpc/util.h"

namespace {

TEST(StrUtil, StrlcpyAndStrlcat) {
    char out[16];
    // Filling with 'z' shows which bytes strlcpy writes: with size 4 it writes "abc" and a NUL at
    // out[3], leaves out[4] alone, and still returns the full source length 6.
    memset(out, 'z', sizeof out);
    EXPECT_EQ(tw::strlcpy(out, "abcdef", 4), 6u);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(out[4], 'z');
    // Size 0 writes nothing, not even a NUL, yet returns the source length.
    EXPECT_EQ(tw::strlcpy(out, "xy", 0), 2u);
    EXPECT_STREQ(out, "abc");

    // Each case copies dst into out and appends src within size; in every case the return is
    // strlen(dst) + strlen(src), for example 3 + 5 = 8, even when the text is cut.
    struct Case {
        const char* dst;
        const char* src;
        size_t size;
        const char* result;
        size_t returned;
    } cases[] = {
        {"abc", "defgh", 16, "abcdefgh", 8},
        {"abc", "defgh", 8, "abcdefg", 8},
        {"abc", "defgh", 4, "abc", 8},  // only room for the NUL
        {"abc", "defgh", 3, "abc", 8},  // dst already fills size
        {"", "", 1, "", 0},
    };
    for (const auto& c : cases) {
        // Every dst is short enough for the 16-byte out.
        strcpy(out, c.dst);
        EXPECT_EQ(tw::strlcat(out, c.src, c.size), c.returned) << c.dst << "+" << c.src;
        EXPECT_STREQ(out, c.result) << c.dst << "+" << c.src << " size " << c.size;
    }
}

TEST(StrUtil, StrcasestrIgnoresCase) {
    const char* text = "Hello World";
    EXPECT_EQ(strcasestr(text, "wORLD"), text + 6);
    EXPECT_EQ(strcasestr(text, "planet"), nullptr);
}

TEST(StrUtil, StripWhitespaceKeepsHighBytes) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"  a b \t\r\n\v\f", "a b"}, {"   ", ""}, {"", ""}, {"\xa0x\x85", "\xa0x\x85"}, {"x", "x"},
    };
    // The bytes 0xA0 and 0x85 at both ends survive, so only the ASCII blanks of the first case are
    // trimmed.
    for (const auto& c : cases) {
        // The char* form edits in place, so the case text is copied into a NUL-terminated vector
        // first.
        std::vector<char> buffer(c.in.begin(), c.in.end());
        buffer.push_back(0);
        strip_whitespace(buffer.data());
        EXPECT_EQ(std::string(buffer.data()), c.out) << c.in;
        std::string s = c.in;
        strip_whitespace(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST(StrUtil, StrcpyOverlapShiftsLeft) {
    char text[] = "xxabc";
    // Source and destination overlap, moving "abc" two places left; the terminator moves too, so
    // nothing of the old tail remains.
    strcpy_overlap(text, text + 2);
    EXPECT_STREQ(text, "abc");
}

TEST(StrUtil, StringSubstitute) {
    char out[64];
    EXPECT_EQ(string_substitute("a-b-c", out, sizeof out, "-", "--"), 0);
    EXPECT_STREQ(out, "a--b--c");
    EXPECT_EQ(string_substitute("%p/%p", out, sizeof out, "%p", "proj"), 0);
    EXPECT_STREQ(out, "proj/proj");
    // Cut where the output plus the new text reaches size - 1.
    EXPECT_EQ(string_substitute("a-b-c", out, 6, "-", "--"), ERR_BUFFER_OVERFLOW);
    // Only "a--" is kept: the text after the first substitution is dropped when the next step
    // would not fit.
    EXPECT_STREQ(out, "a--");
}

TEST(StrUtil, StripTranslation) {
    char text[] = "_(\"Hello\") and _(\"World\")!";
    // Each _("...") wrapper is removed in place, keeping its inner text and the characters between
    // wrappers.
    strip_translation(text);
    EXPECT_STREQ(text, "Hello and World!");
}

TEST(StrUtil, ParseCommandLine) {
    char text[] = "  prog 'a b' \"c d\"\te  ";
    char* argv[8];
    // Quotes of either kind group words and are dropped, a tab splits like a space, and leading
    // and trailing blanks add no empty arguments; a null entry follows the last argument.
    ASSERT_EQ(parse_command_line(text, argv, 8), 4);
    EXPECT_STREQ(argv[0], "prog");
    EXPECT_STREQ(argv[1], "a b");
    EXPECT_STREQ(argv[2], "c d");
    EXPECT_STREQ(argv[3], "e");
    EXPECT_EQ(argv[4], nullptr);

    char many[] = "a b c d";
    // With room for 3 entries only 2 arguments are stored, the third slot taking the terminating
    // null.
    ASSERT_EQ(parse_command_line(many, argv, 3), 2);
    EXPECT_EQ(argv[2], nullptr);
}

TEST(StrUtil, NdaysToString) {
    struct Case {
        double days;
        int unit;
        const char* text;
    } cases[] = {
        {1.5, SECONDS, "1 days 12 hr 0.00 sec "}, {1.5, DAYS, "1.50 days "},
        {1.5, HOURS, "1 days 12.00 hr "},         {0.5, DAYS, "0.50 day "},
        {400, DAYS, "1 yr 34.75 days "},          {400, YEARS, "1.095 yr "},
        {0.0625, MINUTES, "1 hr 30.00 min "},
    };
    // The unit is the smallest field printed; 400 days less one year of 365.25 days leaves 34.75
    // days, 400 days in YEARS is 1.095 years, and 0.0625 days is 1.5 hours, shown as 1 hr 30.00
    // min.
    char out[128];
    for (const auto& c : cases) {
        ASSERT_EQ(ndays_to_string(c.days, c.unit, out, sizeof out), 0);
        EXPECT_STREQ(out, c.text) << c.days << " unit " << c.unit;
    }
    // A negative day count and a null output are both rejected with ERR_NULL.
    EXPECT_EQ(ndays_to_string(-1, DAYS, out, sizeof out), ERR_NULL);
    EXPECT_EQ(ndays_to_string(1, DAYS, nullptr, 0), ERR_NULL);
    // A 5-byte buffer holds "1.50" and its NUL, so the trailing " days " is cut.
    ASSERT_EQ(ndays_to_string(1.5, DAYS, out, 5), 0);
    EXPECT_STREQ(out, "1.50");
}

TEST(StrUtil, NbytesToString) {
    struct Case {
        double nbytes, total;
        const char* text;
    } cases[] = {
        {512, 2048, "0.50/2.00 KB"},
        {1.5 * 1048576, 0, "1.50 MB"},
        {100, 0, "100 bytes"},
        {100, 1000, "100/1000 bytes"},
        {2.0 * 1099511627776.0, 0, "2.00 TB"},
        {1073741824.0, 2 * 1073741824.0, "1.00/2.00 GB"},
    };
    // With a nonzero total the unit follows the total: 512 of 2048 is printed in KB as 0.50/2.00,
    // while 100 of 1000 stays in bytes, printed without decimals.
    char out[64];
    for (const auto& c : cases) {
        nbytes_to_string(c.nbytes, c.total, out, sizeof out);
        EXPECT_STREQ(out, c.text);
    }
    // A 5-byte buffer keeps "0.50" and drops the rest.
    nbytes_to_string(512, 2048, out, 5);
    EXPECT_STREQ(out, "0.50");
}

TEST(StrUtil, TimediffFormat) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {59.9, "59 sec"},
        {61, "1 min 1 sec"},
        {3725, "1 hr 2 min 5 sec"},
        {90061, "1 days 1 hr 1 min 1 sec"},
        {691200, "1 weeks 1 days 0 hrs 0 min 0 sec"},
        {1300000, "2 weeks 1 days 1 hrs 6 min 40 sec"},
    };
    // Seconds are truncated (59.9 gives 59); 691200 s is 8 days, so 1 week and 1 day, and 1300000
    // s is 15 days plus 4000 s, so 2 weeks 1 day 1 hr 6 min 40 sec.
    for (const auto& c : cases)
        EXPECT_EQ(timediff_format(c.seconds), c.text) << c.seconds;
}

// Saving whether TZ existed, not only its text, lets TearDown unset it again rather than leave an
// empty TZ; tzset follows each change so the C library rereads the zone.
class LocalTimeInUtc : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tz = getenv("TZ");
        saved = tz ? tz : "";
        had_tz = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        if (had_tz) {
            setenv("TZ", saved.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    std::string saved;
    bool had_tz = false;
};

TEST_F(LocalTimeInUtc, DateTexts) {
    // 86400 * 31 seconds is 31 days after the epoch, 1 February 1970, and 3661 more seconds is
    // 01:01:01.
    EXPECT_STREQ(time_to_string(86400 * 31 + 3661), "01-Feb-1970 01:01:01");
    EXPECT_STREQ(precision_time_to_string(1.25), "1970-01-01 00:00:01.2500");
    // A fraction that rounds to a whole second shows the next second.
    EXPECT_STREQ(precision_time_to_string(1.99996), "1970-01-01 00:00:02.0000");
    char out[32];
    // 365 days reach 1 January 1971 and 45296 seconds is 12:34:56, written as digits only.
    mysql_timestamp(365 * 86400.0 + 45296, out, sizeof out);
    EXPECT_STREQ(out, "19710101123456");
}

TEST(Util, ClockAndNumbers) {
    // The 0.039 lower bound below leaves room for a coarse timer around the 0.05-second sleep.
    EXPECT_NEAR(dtime(), static_cast<double>(time(nullptr)), 2.0);
    double start = dtime();
    boinc_sleep(0.05);
    EXPECT_GE(dtime() - start, 0.039);

    // Only infinities and NaN are rejected; the most negative finite double still counts as
    // finite.
    EXPECT_TRUE(boinc_is_finite(0));
    EXPECT_TRUE(boinc_is_finite(-DBL_MAX));
    EXPECT_FALSE(boinc_is_finite(INFINITY));
    EXPECT_FALSE(boinc_is_finite(-INFINITY));
    EXPECT_FALSE(boinc_is_finite(NAN));
}

TEST(Util, NumbersUseTheCLocaleDecimalPoint) {
    char* end;
    // Parsing stops at the first character that is not part of the number, and end points at it.
    EXPECT_EQ(c_strtod("2.5x", &end), 2.5);
    EXPECT_STREQ(end, "x");
}

}  // namespace
