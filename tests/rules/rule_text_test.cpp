// The vocabulary of rules and the texts shown for their values and rules.
#include "rules/tw_rules.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(RuleValueText, ByValueClass) {
    // NaN checks that an unusable number shows as zero: 00:00:00 for a time, and 0 for the count
    // of a state.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        int value_class;
        double val;
        double val2;
        const char* text;
    } cases[] = {
        {1, 86399, 0, "23:59:59"},
        {1, 86400, 0, "1d,00:00:00"},
        {1, 90061, 0, "1d,01:01:01"},
        {1, 59.9, 0, "00:00:59"},
        {1, -3600, 0, "-1:00:00"},
        {1, -90, 0, "00:-1:-30"},
        {1, 864000, 0, "10d,00:00:00"},
        {1, 1e30, 0, "106751991167300d,15:30:07"},  // saturates instead of overflowing
        {1, nan, 0, "00:00:00"},
        {2, 12.5, 0, "12.50 %"},
        {3, 1.005, 0, "1.00"},
        {4, 45.4, 0, "45 C"},
        {5, 2.9, 5.2, "2,5"},
        {5, 2, 1e10, "2,2147483647"},
        {5, -1e10, nan, "-2147483648,0"},
        {0, 5, 5, ""},
        {6, 5, 5, ""},
        {7, 5, 5, ""},
        {8, 5, 5, ""},
    };
    // The fields are truncated. 90061 = 86400 + 3600 + 60 + 1 shows as 1d,01:01:01. 59.9 shows as
    // 59 seconds. -90 shows as -1 minute and -30 seconds. 1e30 is clamped to 9223372036854775807
    // seconds, which is 106751991167300 days and 55807 seconds. State and count are truncated to
    // int and clamped to its range. Classes 0 and 6 to 8 show nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(TwFormatRuleValue(c.value_class, c.val, c.val2), c.text)
            << c.value_class << " " << c.val;
    }
}

// Types 1 to 12 have names. For 0, -1, 13 and 1000, the type and event names are empty and the
// value class is 0. Operators 1 to 5 have names, and 0 and 6 give an empty one.
TEST(RuleVocabulary, NamesOutsideTheTablesAreEmpty) {
    EXPECT_STREQ(TwRuleTypeName(1), "Elapsed Time");
    EXPECT_STREQ(TwRuleTypeName(12), "Time Left Project");
    EXPECT_STREQ(TwRuleEventName(10), "Run program");
    EXPECT_STREQ(TwRuleOpName(5), "=<>");
    EXPECT_EQ(TwRuleValueClassOf(9), 5);
    EXPECT_EQ(TwRuleValueClassOf(10), 7);
    for (int out : {-1, 0, 13, 1000}) {
        EXPECT_STREQ(TwRuleTypeName(out), "");
        EXPECT_STREQ(TwRuleEventName(out), "");
        EXPECT_EQ(TwRuleValueClassOf(out), 0);
    }
    for (int out : {-1, 0, 6}) {
        EXPECT_STREQ(TwRuleOpName(out), "");
    }
    // Here kDay is the table of day names, which starts on Sunday.
    EXPECT_STREQ(kDay[0], "Sunday");
    EXPECT_STREQ(kDay[6], "Saturday");
}

// Puts the given rows into conditions from index 0 and leaves the remaining rows default. Every
// call here passes at most three rows.
TwRule WithRows(std::initializer_list<TwRuleCondition> rows, int event) {
    TwRule rule;
    int i = 0;
    for (const TwRuleCondition& row : rows) {
        rule.conditions[i++] = row;
    }
    rule.event = event;
    return rule;
}

TEST(RuleSummary, RowsJoinedThenTheEvent) {
    TwRule wall = WithRows({{10, 0, 0, 0}}, 3);
    wall.intervals = {{0, 3600, false}, {7200, 9000, true}};
    const struct {
        TwRule rule;
        const char* text;
    } cases[] = {
        {WithRows({{1, 2, 3600, 0}, {2, 3, 10, 0}}, 9),
         "Elapsed Time > 01:00:00 and CPU % < 10.00 % -> Suspend task"},
        {WithRows({{6, 4, 0, 0}}, 1), "Connection <>  -> Suspend project"},
        {WithRows({{1, 0, 60, 0}}, 1), "Elapsed Time  00:01:00 -> Suspend project"},
        {WithRows({{10, 2, 0, 0}}, 3), "Wall-clock Time (0 interval(s)) -> Snooze"},
        {wall, "Wall-clock Time (2 interval(s)) -> Snooze"},
        {WithRows({}, 7), "(no conditions) -> No more work"},
        {WithRows({}, 0), "(no conditions) -> "},
        {WithRows({{0, 2, 5, 0}, {0, 0, 0, 0}, {9, 1, 2, 3}}, 99), "Status = 2,3 -> "},
        {WithRows({{42, 2, 5, 0}}, 1), " >  -> Suspend project"},
    };
    // Rows of type 0 are skipped, and the rest are joined with and. Each row is its type name,
    // operator name and value text separated by spaces, so an empty operator or value leaves a
    // double space. A wall-clock row shows its interval count instead. The event name follows the
    // arrow, and it is empty for events 0 and 99.
    for (const auto& c : cases) {
        EXPECT_EQ(TwRuleDescribe(c.rule), c.text);
    }
}

TEST(RuleRecord, DefaultsAndActionFieldOrder) {
    const TwRule rule;
    // A default rule reports in mode 2, snoozes 60, is disabled and is coloured pale yellow.
    EXPECT_EQ(rule.show, 2);
    EXPECT_EQ(rule.snooze, 60);
    EXPECT_FALSE(rule.enabled);
    EXPECT_EQ(rule.colour, wxColour(255, 255, 200));
    EXPECT_EQ(rule.conditions[2], TwRuleCondition{});
    // The action carries the snooze before the reporting mode.
    const TwRuleAction action{"n", "c", "u", "t", 3, "p", 15, 1, "x"};
    EXPECT_EQ(action.snooze, 15);
    EXPECT_EQ(action.show, 1);
}

}  // namespace
