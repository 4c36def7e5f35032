// Value texts typed in the rule editor, read by value class.
#include <gtest/gtest.h>

#include "rules/tw_rules.h"

namespace {

struct Read {
    double val;
    double val2;
};

Read Parse(int value_class, const char* text) {
    Read read{-1, -1};
    TwParseRuleValue(value_class, text, read.val, read.val2);
    return read;
}

TEST(RuleValueRead, Durations) {
    const struct {
        const char* text;
        double seconds;
    } cases[] = {
        {"01:30:00", 5400},
        {"1d,02:00:00", 93600},
        {"1:30", 5400},
        {"2d,0", 172800},
        {"90", 90},
        {"1.5", 1.5},
        {"1d", 1},  // no comma: seconds, and the letter ends the number
        {"0.5d,1:00", 43200 + 3600},
        {"1,2.5", 86400 + 2.5},
        {"00:-1:-30", -90},
        {"1:2:3:4", 3723},  // a third colon ends the seconds
        {":30", 1800},
        {"x:y:z", 0},
        {"abc", 0},
        {"12abc", 12},
        {"nan", 0},
        {"inf", 0},
        {"nan,10", 10},
        {"1e400", 0},                                                // out of range
        {"99999999999999999999:00", 0},                              // hours out of range for long
        {"9223372036854775807:00", 9.223372036854775807e18 * 3600},  // summed without overflow
        {"1e308,0", 0},  // days times 86400 is not finite
        {"", 0},
    };
    for (const auto& c : cases) {
        const Read read = Parse(TwRuleValueTime, c.text);
        EXPECT_DOUBLE_EQ(read.val, c.seconds) << c.text;
        EXPECT_EQ(read.val2, 0) << c.text;
    }
}

TEST(RuleValueRead, StateCountAndPlainNumbers) {
    const struct {
        int value_class;
        const char* text;
        double val;
        double val2;
    } cases[] = {
        {TwRuleValueStateCount, "2,3", 2, 3},
        {TwRuleValueStateCount, "2", 2, 0},
        {TwRuleValueStateCount, ",7", 0, 7},
        {TwRuleValueStateCount, "x,nan", 0, 0},
        {TwRuleValuePercent, "12.50 %", 12.5, 0},
        {TwRuleValueTemperature, "45 C", 45, 0},
        {TwRuleValueNumber, "1.25", 1.25, 0},
        {TwRuleValueNumber, " 3", 3, 0},  // leading white space is skipped
        {TwRuleValueNumber, "12abc", 12, 0},
        {TwRuleValuePercent, "abc", 0, 0},
        {TwRuleValuePercent, "-nan", 0, 0},
        {TwRuleValuePercent, "1,5", 1, 0},  // a point, never a comma, in the "C" locale
        {TwRuleValueConnection, "7", 7, 0},
        {TwRuleValueNone, "2,3", 2, 0},
    };
    for (const auto& c : cases) {
        const Read read = Parse(c.value_class, c.text);
        EXPECT_DOUBLE_EQ(read.val, c.val) << c.value_class << " " << c.text;
        EXPECT_DOUBLE_EQ(read.val2, c.val2) << c.value_class << " " << c.text;
    }
}

// Whatever the editor shows for a stored value must read back as that value.
TEST(RuleValueRead, ShownValuesReadBack) {
    for (double seconds : {-90.0, -3600.0, 0.0, 59.0, 86399.0, 86400.0, 90061.0, 8640000.0}) {
        const wxString shown = TwFormatRuleValue(TwRuleValueTime, seconds, 0);
        EXPECT_EQ(Parse(TwRuleValueTime, shown).val, seconds) << shown;
    }
    for (int value_class : {TwRuleValuePercent, TwRuleValueNumber}) {
        for (double value : {0.0, 12.5, -3.25, 99.99}) {
            const wxString shown = TwFormatRuleValue(value_class, value, 0);
            EXPECT_EQ(Parse(value_class, shown).val, value) << shown;
        }
    }
    EXPECT_EQ(Parse(TwRuleValueTemperature, TwFormatRuleValue(TwRuleValueTemperature, 45, 0)).val,
              45);
    const Read state = Parse(TwRuleValueStateCount, TwFormatRuleValue(TwRuleValueStateCount, 2, 3));
    EXPECT_EQ(state.val, 2);
    EXPECT_EQ(state.val2, 3);
}

}  // namespace
