// The rule list in the configuration file: the stored text, what reads
// back, and what a damaged or hand-edited file gives.
#include "rules/tw_rulestore.h"

#include <chrono>

#include "tests/core/config_fixture.h"

namespace {

using RuleStoreTest = ConfigTest;

TwRule Named(const wxString& name) {
    TwRule rule;
    rule.name = name;
    return rule;
}

// Each stored key gets a value other than its default; rearm_at is not stored, so a load gives 0
// for it.
TwRule FullRule() {
    TwRule rule = Named("Night");
    rule.computer = "epyc";
    rule.project = "Einstein@Home";
    rule.application = "1.05 gw";
    rule.app_partial = true;
    // Three condition slots are stored (type0 to type2); the third keeps its zero defaults.
    rule.conditions[0] = {1, 2, 3600, 0};
    rule.conditions[1] = {9, 1, 2, 0.5};
    rule.intervals = {{0, 3600, false}, {7200, 9000, true}};
    rule.event = 10;
    rule.program = "touch /tmp/x";
    rule.show = 1;
    rule.snooze = 15;
    rule.enabled = true;
    rule.colour = wxColour(1, 2, 255);
    rule.rearm_at = 12345;  // never stored
    return rule;
}

// Besides the exact key order, the file is created readable by its owner only (0600).
TEST_F(RuleStoreTest, OneRuleIsStoredKeyByKeyInOrder) {
    TwSaveRules({FullRule()});
    EXPECT_EQ(ReadFile(ConfigFile()),
              "[Rules]\n"
              "count=1\n"
              "[Rules/0]\n"
              "name=Night\n"
              "computer=epyc\n"
              "project=Einstein@Home\n"
              "application=1.05 gw\n"
              "app_partial=1\n"
              "type0=1\nop0=2\nval0=3600\nval2_0=0\n"
              "type1=9\nop1=1\nval1=2\nval2_1=0.5\n"
              "type2=0\nop2=0\nval2=0\nval2_2=0\n"
              "intervals=0:3600:0,7200:9000:1\n"
              "event=10\n"
              "program=touch /tmp/x\n"
              "show=1\n"
              "snooze=15\n"
              "enabled=1\n"
              "colour=#0102FF\n");
    EXPECT_EQ(Mode(ConfigFile()), 0600u);

    std::vector<TwRule> loaded = TwLoadRules();
    ASSERT_EQ(loaded.size(), 1u);
    TwRule want = FullRule();
    want.rearm_at = 0;
    EXPECT_TRUE(loaded[0] == want);
}

// The texts cover separators, a comment sign, quotes, a tab, non-ASCII text and variable
// references; the variable is set so that any expansion on load would show up as a mismatch.
TEST_F(RuleStoreTest, TextsRoundTripExactly) {
    setenv("TW_RULE_VAR", "expanded", 1);
    const wxString texts[] = {"a/b = c # d", " ",         "$TW_RULE_VAR ${HOME}",
                              "\"quoted\"",  "tab\there", wxString::FromUTF8("Z\xC3\xBCrich")};
    std::vector<TwRule> rules;
    for (const wxString& text : texts) {
        TwRule rule = Named(text);
        rule.computer = text;
        rule.program = text;
        rules.push_back(rule);
    }
    TwSaveRules(rules);
    const std::vector<TwRule> loaded = TwLoadRules();
    ASSERT_EQ(loaded.size(), rules.size());
    for (size_t i = 0; i < rules.size(); ++i) {
        EXPECT_EQ(loaded[i].name, texts[i]);
        EXPECT_EQ(loaded[i].computer, texts[i]);
        EXPECT_EQ(loaded[i].program, texts[i]);
    }
    unsetenv("TW_RULE_VAR");
}

// Saving fewer rules removes the old Rules/1 and Rules/2 groups but keeps other groups; an empty
// list still writes count=0.
TEST_F(RuleStoreTest, SavingReplacesTheWholeGroup) {
    WriteConfig("[Computers]\ncount=0\n");
    TwSaveRules({Named("a"), Named("b"), Named("c")});
    TwSaveRules({Named("z")});
    const auto entries = StoredEntries();
    EXPECT_EQ(entries.at("/Rules/count"), "1");
    EXPECT_EQ(entries.count("/Rules/1/name"), 0u);
    EXPECT_EQ(entries.count("/Rules/2/name"), 0u);
    EXPECT_EQ(entries.at("/Computers/count"), "0");  // other groups untouched
    ASSERT_EQ(TwLoadRules().size(), 1u);

    TwSaveRules({});
    EXPECT_EQ(ReadFile(ConfigFile()), "[Computers]\ncount=0\n[Rules]\ncount=0\n");
    EXPECT_TRUE(TwLoadRules().empty());
}

TEST_F(RuleStoreTest, OnlyNamedRulesBelowTheCountLoad) {
    // A rule with an empty name is saved but skipped on load, so "third" becomes the second loaded
    // rule.
    TwSaveRules({Named("first"), Named(""), Named("third")});
    std::vector<TwRule> loaded = TwLoadRules();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].name, "first");
    EXPECT_EQ(loaded[1].name, "third");

    // Gaps are skipped, groups at or above count are ignored, a negative or missing count loads
    // nothing, and "01" is not read as index 1.
    const std::pair<const char*, std::vector<const char*>> cases[] = {
        {"[Rules]\ncount=3\n[Rules/0]\nname=a\n[Rules/2]\nname=c\n", {"a", "c"}},
        {"[Rules]\ncount=1\n[Rules/0]\nname=a\n[Rules/1]\nname=b\n", {"a"}},
        {"[Rules]\ncount=-1\n[Rules/0]\nname=a\n", {}},
        {"[Rules]\n[Rules/0]\nname=a\n", {}},
        {"[Rules]\ncount=2\n[Rules/01]\nname=a\n[Rules/1]\nname=b\n", {"b"}},
    };
    for (const auto& [text, names] : cases) {
        SCOPED_TRACE(text);
        WriteConfig(text);
        loaded = TwLoadRules();
        ASSERT_EQ(loaded.size(), names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(loaded[i].name, names[i]);
        }
    }
}

// Only the rules present are loaded, and loading has to finish within a second even with this
// count.
TEST_F(RuleStoreTest, AHugeCountLoadsAtOnce) {
    WriteConfig("[Rules]\ncount=2000000000\n[Rules/5]\nname=x\n");
    const auto start = std::chrono::steady_clock::now();
    const std::vector<TwRule> loaded = TwLoadRules();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].name, "x");
}

// Saves one rule, overwrites its intervals text directly and reloads it, so the text can be any
// form.
std::vector<TwRuleInterval> IntervalsOf(const char* text) {
    TwSaveRules({Named("r")});
    TwConfigPtr config = TwOpenConfig();
    config->Write("/Rules/0/intervals", wxString(text));
    config.reset();
    return TwLoadRules().at(0).intervals;
}

TEST_F(RuleStoreTest, WindowsAreReadPieceByPiece) {
    using W = std::vector<TwRuleInterval>;
    // Empty pieces give a zero interval, a missing flag is false and any nonzero flag (5, 3, 7) is
    // true, extra fields are ignored, unreadable numbers become 0, and an end that is too large is
    // clamped to 2147483647.
    const std::pair<const char*, W> cases[] = {
        {"0:3600:0,,7200:10800:1", {{0, 3600, false}, {0, 0, false}, {7200, 10800, true}}},
        {"3600:7200", {{3600, 7200, false}}},
        {"a:7200:1", {{0, 7200, true}}},
        {",", {{0, 0, false}}},
        {"1:2:0,,,", {{1, 2, false}}},
        {",1:2:5", {{0, 0, false}, {1, 2, true}}},
        {"1:2:3:4", {{1, 2, true}}},
        {"1x:2.5: 7", {{0, 0, true}}},
        {"-5:99999999999:0", {{-5, 2147483647, false}}},
        {"", {}},
    };
    for (const auto& [text, want] : cases) {
        EXPECT_EQ(IntervalsOf(text), want) << text;
    }
}

TEST_F(RuleStoreTest, MalformedValuesGiveTheirDefaults) {
    // Trailing garbage makes type0 0, but a leading space still gives 4; an event that is too
    // large is clamped, and show, snooze, enabled and colour fall back to 2, 60, false and
    // (255,255,200).
    WriteConfig(
        "[Rules]\ncount=1\n[Rules/0]\nname=r\n"
        "type0=3x\nop0=2\nval0=1234567\nval2_0=abc\n"
        "type1= 4\nval1=1e30\n"
        "event=9999999999\nshow=\nsnooze=x\nenabled=yes\n"
        "colour=notacolour\n");
    const std::vector<TwRule> loaded = TwLoadRules();
    ASSERT_EQ(loaded.size(), 1u);
    const TwRule& rule = loaded[0];
    EXPECT_EQ(rule.conditions[0].type, 0);
    EXPECT_EQ(rule.conditions[0].op, 2);
    EXPECT_EQ(rule.conditions[0].val, 1234567);
    EXPECT_EQ(rule.conditions[0].val2, 0);
    EXPECT_EQ(rule.conditions[1].type, 4);
    EXPECT_EQ(rule.conditions[1].val, 1e30);
    EXPECT_EQ(rule.event, 2147483647);
    EXPECT_EQ(rule.show, 2);
    EXPECT_EQ(rule.snooze, 60);
    EXPECT_FALSE(rule.enabled);
    EXPECT_EQ(rule.colour, wxColour(255, 255, 200));

    // Reals are stored with six significant digits.
    TwSaveRules(loaded);
    EXPECT_EQ(StoredEntries().at("/Rules/0/val0"), "1.23457e+06");
    EXPECT_EQ(TwLoadRules().at(0).conditions[0].val, 1234570);
}

}  // namespace
