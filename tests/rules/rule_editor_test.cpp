// The rule editor: controls filled from a rule, enabled by event and types,
// and read back into a rule.
#include "rules/tw_rulesdlg.h"

#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/display.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "rules/tw_ruleweekgrid.h"
#include "tests/rules/rules_window.h"
#include "tests/support/real_wheel.h"

namespace {

// Seconds in a day and in an hour. FullRule's window from kDay + 9 * kHour to kDay + 18 * kHour
// covers day 1 from 09:00 to 18:00.
constexpr int kDay = 86400;
constexpr int kHour = 3600;

class RuleEditorTest : public RulesWindowTest {
  protected:
    // Creates the dialog over the fixture's frame and keeps it in editor, so TearDown destroys it.
    // Each test here opens exactly one dialog.
    TwRuleDlg& Open(const TwRule& rule) {
        editor = new TwRuleDlg(frame, rule);
        return *editor;
    }
    // Destroys the dialog, if one was opened, before the base fixture's teardown runs.
    void TearDown() override {
        if (editor != nullptr) {
            editor->Destroy();
        }
        RulesWindowTest::TearDown();
    }
    // Presses and then releases the left button on one cell of the dialog's week grid, with the
    // button reported down and then up. One such click inverts that cell, so two calls leave the
    // grid as it was.
    void Paint(int day, int hour) {
        Mouse(*editor->week_grid, wxEVT_LEFT_DOWN, CellCentre(day, hour), true);
        Mouse(*editor->week_grid, wxEVT_LEFT_UP, CellCentre(day, hour), false);
    }

    TwRuleDlg* editor = nullptr;
};

// Every field away from its default, every value one the editor shows
// exactly; the third row carries a count its class does not use.
TwRule FullRule() {
    TwRule rule;
    rule.name = "Night crunch";
    rule.computer = "epyc";
    rule.project = "Einstein@Home";
    rule.application = "gw";
    rule.app_partial = true;
    // Elapsed 3600 seconds shows as 01:00:00. Row 1 shows its state and count as 2,3, and row 2
    // shows its percent as 12.50 %.
    rule.conditions[0] = {TwRuleElapsed, 2, 3600, 0};
    rule.conditions[1] = {TwRuleStatus, 1, 2, 3};
    // The CPU % class reads a single number, so the 7 in val2 does not survive: Result gives 0 for
    // it.
    rule.conditions[2] = {TwRuleCpuPercent, 3, 12.5, 7};
    rule.intervals = {{kDay + 9 * kHour, kDay + 18 * kHour, false}};
    rule.event = 10;
    rule.program = "notify-send hi";
    rule.show = 1;
    rule.snooze = 90;
    rule.enabled = true;
    rule.colour = wxColour(10, 20, 30);
    // The editor has no control for rearm_at, and Result gives 0 for it.
    rule.rearm_at = 12345;
    return rule;
}

TEST_F(RuleEditorTest, ShowsTheRuleAndGivesItBackUntouched) {
    const TwRule rule = FullRule();
    const TwRuleDlg& dlg = Open(rule);
    EXPECT_EQ(dlg.GetTitle(), "Rule editor");
    EXPECT_TRUE(dlg.GetWindowStyleFlag() & wxRESIZE_BORDER);
    EXPECT_EQ(dlg.name_text->GetValue(), "Night crunch");
    EXPECT_EQ(dlg.computer_text->GetValue(), "epyc");
    EXPECT_EQ(dlg.project_text->GetValue(), "Einstein@Home");
    EXPECT_EQ(dlg.application_text->GetValue(), "gw");
    EXPECT_TRUE(dlg.partial_check->GetValue());
    // The texts each value class shows for rows 0 to 2 of FullRule: seconds as hh:mm:ss, state and
    // count joined by a comma, and a percent with two decimals and a sign.
    const char* values[] = {"01:00:00", "2,3", "12.50 %"};
    for (int row = 0; row < kRuleConditionRows; ++row) {
        EXPECT_EQ(dlg.type_choice[row]->GetSelection(), rule.conditions[row].type);
        EXPECT_EQ(dlg.op_choice[row]->GetSelection(), rule.conditions[row].op);
        EXPECT_EQ(dlg.value_text[row]->GetValue(), values[row]);
    }
    // Both choices put index 0 first, so stored numbers are item indexes: type 0 is (none), op 0
    // is the empty text and op 5 is =<>.
    EXPECT_EQ(dlg.type_choice[0]->GetString(0), "(none)");
    EXPECT_EQ(dlg.type_choice[0]->GetString(12), "Time Left Project");
    EXPECT_EQ(dlg.op_choice[0]->GetString(0), "");
    EXPECT_EQ(dlg.op_choice[0]->GetString(5), "=<>");
    EXPECT_EQ(dlg.week_grid->Intervals(), rule.intervals);
    EXPECT_EQ(dlg.event_choice->GetStringSelection(), "Run program");
    EXPECT_EQ(dlg.program_text->GetValue(), "notify-send hi");
    EXPECT_EQ(dlg.snooze_spin->GetValue(), 90);
    EXPECT_EQ(dlg.snooze_spin->GetMin(), 0);
    EXPECT_EQ(dlg.snooze_spin->GetMax(), 10080);
    EXPECT_EQ(dlg.show_choice->GetStringSelection(), "Show in Notices");
    EXPECT_EQ(dlg.colour_picker->GetColour(), wxColour(10, 20, 30));
    EXPECT_TRUE(dlg.active_check->GetValue());

    // Result rebuilds the rule from the controls. Every field comes back equal except two:
    // rearm_at, which is not carried, and the val2 of row 2, which its class never reads.
    TwRule expected = rule;
    expected.rearm_at = 0;
    expected.conditions[2].val2 = 0;
    EXPECT_EQ(dlg.Result(), expected);
}

TEST_F(RuleEditorTest, EnablesWhatTheEventAndTypesUse) {
    // What one case expects enabled: the program text, the week grid, and each row's operator
    // choice and value text.
    struct Enabled {
        bool program, grid;
        bool op[3], value[3];
    };
    const struct {
        int event;
        int types[3];
        Enabled enabled;
    } cases[] = {
        {0, {0, 0, 0}, {false, false, {false, false, false}, {false, false, false}}},
        {10, {1, 6, 10}, {true, true, {true, true, false}, {true, false, false}}},
        {9, {10, 0, 2}, {false, true, {false, false, true}, {false, false, true}}},
        {11, {9, 12, 8}, {false, false, {true, true, true}, {true, true, true}}},
    };
    // Opens on a default rule. The 5 typed into row 1 must survive every case, including the cases
    // that disable that text.
    TwRuleDlg& dlg = Open(TwRule());
    dlg.value_text[1]->SetValue("5");
    // Each case picks the event and the three types through the choices, as a user would, so the
    // enabling follows the change events. In the second case, event 10 enables the program text
    // and row 2's wall-clock type enables the grid. That same row's op and value are disabled. Row
    // 1's connection type enables its op but not its value.
    for (const auto& c : cases) {
        Choose(*dlg.event_choice, c.event);
        for (int row = 0; row < kRuleConditionRows; ++row) {
            Choose(*dlg.type_choice[row], c.types[row]);
        }
        const Enabled& e = c.enabled;
        EXPECT_EQ(dlg.program_text->IsEnabled(), e.program) << c.event;
        EXPECT_EQ(dlg.week_grid->IsEnabled(), e.grid) << c.event;
        for (int row = 0; row < kRuleConditionRows; ++row) {
            EXPECT_EQ(dlg.op_choice[row]->IsEnabled(), e.op[row]) << c.event << " row " << row;
            EXPECT_EQ(dlg.value_text[row]->IsEnabled(), e.value[row]) << c.event << " row " << row;
        }
        EXPECT_EQ(dlg.value_text[1]->GetValue(), "5");  // disabling never clears
    }
}

TEST_F(RuleEditorTest, OpensEnabledForTheRulesEventAndTypes) {
    TwRule rule;
    rule.event = 10;
    // A wall-clock row 2 enables the grid and disables its own operator. Row 0 keeps type 0, so
    // its value text opens disabled.
    rule.conditions[2] = {TwRuleWallClock, 0, 0, 0};
    const TwRuleDlg& dlg = Open(rule);
    EXPECT_TRUE(dlg.program_text->IsEnabled());
    EXPECT_TRUE(dlg.week_grid->IsEnabled());
    EXPECT_FALSE(dlg.op_choice[2]->IsEnabled());
    EXPECT_FALSE(dlg.value_text[0]->IsEnabled());
}

TEST_F(RuleEditorTest, ValueTextsAreReadByTheTypeChosenAtOk) {
    TwRule rule;
    rule.conditions[0] = {TwRuleElapsed, 2, 3600, 0};
    rule.conditions[1] = {TwRuleConnection, 5, 4, 4};
    rule.conditions[2] = {TwRuleWallClock, 1, 9, 9};
    TwRuleDlg& dlg = Open(rule);
    // Connection and wall-clock rows show an empty value text, whatever val and val2 hold.
    EXPECT_EQ(dlg.value_text[1]->GetValue(), "");
    EXPECT_EQ(dlg.value_text[2]->GetValue(), "");

    // Choosing CPU % leaves the duration text in place. At OK that text is read as a percent, and
    // reading stops at the first colon, giving 1.
    Choose(*dlg.type_choice[0], TwRuleCpuPercent);
    EXPECT_EQ(dlg.value_text[0]->GetValue(), "01:00:00");  // a new type keeps the text
    dlg.value_text[2]->SetValue("2,3");
    Choose(*dlg.type_choice[2], TwRuleStatus);
    const TwRule result = dlg.Result();
    // Row 0 becomes CPU % with value 1. Row 1's stored 4,4 become 0,0 because its empty text is
    // read. Row 2 keeps op 1 and reads 2,3 as state and count.
    EXPECT_EQ(result.conditions[0], (TwRuleCondition{TwRuleCpuPercent, 2, 1, 0}));
    EXPECT_EQ(result.conditions[1], (TwRuleCondition{TwRuleConnection, 5, 0, 0}));
    EXPECT_EQ(result.conditions[2], (TwRuleCondition{TwRuleStatus, 1, 2, 3}));
}

// The grid shows whole hours of include windows only; an unchanged grid
// must not turn the stored windows into what it shows.
TEST_F(RuleEditorTest, WindowsTheGridCannotShowSurviveUntilTheGridChanges) {
    TwRule rule;
    rule.conditions[0] = {TwRuleWallClock, 0, 0, 0};
    // An exclusion, a window ending before it starts, and a window starting on a half hour: three
    // windows the grid cannot show as they are.
    rule.intervals = {
        {kDay, 2 * kDay, true},                     // exclusion
        {6 * kDay + 22 * kHour, 2 * kHour, false},  // wraps past the end of the week
        {3 * kDay + 9 * kHour + 1800, 3 * kDay + 11 * kHour, false},  // part hours
    };
    TwRuleDlg& dlg = Open(rule);
    EXPECT_EQ(dlg.Result().intervals, rule.intervals);

    // Two clicks on day 4, hour 8 leave the grid showing what it showed at opening, so Result
    // still returns the stored windows.
    Paint(4, 8);
    Paint(4, 8);  // painted back as it was
    EXPECT_EQ(dlg.Result().intervals, rule.intervals);

    // A third click changes the grid, and from then on Result takes the grid's windows. The
    // half-hour window becomes the whole hours 09:00 to 11:00 of day 3. The exclusion and the
    // wrapping window are gone.
    Paint(4, 8);
    const std::vector<TwRuleInterval> shown = dlg.week_grid->Intervals();
    EXPECT_EQ(shown,
              (std::vector<TwRuleInterval>{{3 * kDay + 9 * kHour, 3 * kDay + 11 * kHour, false},
                                           {4 * kDay + 8 * kHour, 4 * kDay + 9 * kHour, false}}));
    EXPECT_EQ(dlg.Result().intervals, shown);
}

// Numbers a hand-edited file may hold: the choices show none of their
// items and an untouched dialog keeps the numbers.
TEST_F(RuleEditorTest, StoredNumbersOutsideTheChoicesAreKept) {
    TwRule rule;
    // Type 42, op 9, type -1, op -3, event -5 and show 7 match no item, so each choice selects
    // nothing.
    rule.conditions[0] = {42, 9, 0, 0};
    rule.conditions[1] = {-1, -3, 0, 0};
    rule.event = -5;
    rule.show = 7;
    TwRuleDlg& dlg = Open(rule);
    EXPECT_EQ(dlg.type_choice[0]->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(dlg.op_choice[1]->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(dlg.event_choice->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(dlg.show_choice->GetSelection(), wxNOT_FOUND);
    // With nothing selected, Result returns the stored numbers rather than the choice's
    // wxNOT_FOUND.
    const TwRule kept = dlg.Result();
    EXPECT_EQ(kept.conditions[0].type, 42);
    EXPECT_EQ(kept.conditions[0].op, 9);
    EXPECT_EQ(kept.conditions[1].type, -1);
    EXPECT_EQ(kept.conditions[1].op, -3);
    EXPECT_EQ(kept.event, -5);
    EXPECT_EQ(kept.show, 7);

    // Once the user picks an event, its index replaces the stored -5.
    Choose(*dlg.event_choice, 3);
    EXPECT_EQ(dlg.Result().event, 3);
}

}  // namespace

// The editor is taller than nine tenths of a 1024-pixel screen: it stays
// within them, its buttons inside it, and its parts scroll to their end.
TEST_F(RuleEditorTest, ButtonsStayOnTheScreenAndThePartsScroll) {
    TwRuleDlg& dlg = Open(FullRule());
    dlg.Show();
    Settle();
    // The height limit is nine tenths of the usable height of the display that shows the dialog.
    const int room = wxDisplay(&dlg).GetClientArea().GetHeight() * 9 / 10;
    EXPECT_LE(dlg.GetSize().GetHeight(), room);
    // Both standard buttons must end within the client area, so they can be reached without
    // resizing.
    for (int id : {wxID_OK, wxID_CANCEL}) {
        const wxWindow* button = dlg.FindWindow(id);
        ASSERT_NE(button, nullptr);
        EXPECT_LE(button->GetRect().GetBottom(), dlg.GetClientSize().GetHeight()) << id;
    }
    // All the controls share one parent. Its virtual height reaching the sizer's minimum means
    // scrolling reaches the last control.
    const wxWindow* body = dlg.name_text->GetParent();
    EXPECT_GE(body->GetVirtualSize().GetHeight(), body->GetSizer()->GetMinSize().GetHeight());
    // Their scroll bar covers none of them.
    EXPECT_GE(body->GetClientSize().GetWidth(), body->GetSizer()->GetMinSize().GetWidth());
}

TEST_F(RuleEditorTest, TheWheelScrollsPastEveryControlTheUserDidNotPick) {
    TwRuleDlg& dlg = Open(FullRule());
    // The shared wheel checks run on the scrolling parent of the controls, and rule editor labels
    // their failure messages.
    wxWindow& body = *dlg.name_text->GetParent();
    TwShowWithin(dlg, kTwWheelRoom, body);
    TwExpectWheelScrollsThePage(body, "rule editor");
    TwExpectAFocusedSpinTakesTheWheel(body, "rule editor");
}
