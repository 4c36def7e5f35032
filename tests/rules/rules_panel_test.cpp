// The rules page: its rows, its four buttons and their refusals, all on the
// page's own copy of the list.
#include "rules/tw_rulespanel.h"

#include <filesystem>
#include <functional>

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "rules/tw_rulesdlg.h"
#include "rules/tw_ruleweekgrid.h"
#include "tests/rules/rules_window.h"
#include "tests/support/dialog_answers.h"
#include "tests/support/temp_home.h"

namespace {

// Every other field keeps its default; event 7 is what makes these rows end in "No more work",
// where a default rule's row in the Add test ends in an empty action.
TwRule Named(const wxString& name, bool enabled = false) {
    TwRule rule;
    rule.name = name;
    rule.enabled = enabled;
    rule.event = 7;
    return rule;
}

// An editor answer: checks or changes the editor, then confirms it.
TwDialogAnswers::Answer Confirm(std::function<void(TwRuleDlg&)> edit = {}) {
    // The reference dynamic_cast throws std::bad_cast when the dialog shown is not a TwRuleDlg, so
    // an unexpected message box at this point fails the test instead of being confirmed.
    return [edit](wxDialog& dialog) {
        auto& editor = dynamic_cast<TwRuleDlg&>(dialog);
        if (edit) {
            edit(editor);
        }
        return wxID_OK;
    };
}

TwDialogAnswers::Answer Rename(const wxString& name) {
    return Confirm([name](TwRuleDlg& editor) { editor.name_text->SetValue(name); });
}

class RulesPanelTest : public RulesWindowTest {
  protected:
    // The panel is a child of the frame, so the frame's destruction in TearDown also destroys it;
    // calling Open again leaves the earlier panel in the frame and only repoints `panel`.
    TwRulesPanel& Open(std::vector<TwRule> rules) {
        panel = new TwRulesPanel(frame, std::move(rules));
        frame->Layout();
        return *panel;
    }
    // Reads the page's own rule copy, while Rows reads the texts the check list shows, so a test
    // can tell the data from its display.
    std::vector<wxString> Names() const {
        std::vector<wxString> names;
        for (const TwRule& rule : panel->rules) {
            names.push_back(rule.name);
        }
        return names;
    }
    std::vector<wxString> Rows() const {
        std::vector<wxString> rows;
        for (unsigned i = 0; i < panel->list->GetCount(); ++i) {
            rows.push_back(panel->list->GetString(i));
        }
        return rows;
    }
    void Select(int row) { panel->list->SetSelection(row); }
    // Calls the handler straight through the member pointer with a bare button event, without
    // going through the event tables.
    void Click(void (TwRulesPanel::*handler)(wxCommandEvent&)) {
        wxCommandEvent click(wxEVT_BUTTON);
        (panel->*handler)(click);
    }
    // Check alone only changes the box; the built wxEVT_CHECKLISTBOX event, carrying the row and
    // the list as its object, is what reaches the panel's handler.
    void Tick(unsigned row, bool ticked) {
        panel->list->Check(row, ticked);
        wxCommandEvent toggled(wxEVT_CHECKLISTBOX, panel->list->GetId());
        toggled.SetInt(int(row));
        toggled.SetEventObject(panel->list);
        panel->list->ProcessWindowEvent(toggled);
    }

    // A private home directory for the test, so WritesNoFile can check that nothing was written
    // into it.
    TwTempHome home;
    TwRulesPanel* panel = nullptr;
};

// A row is "name   -   summary -> action"; its tick follows the rule's enabled flag, and a newly
// opened page has no selection.
TEST_F(RulesPanelTest, RowsShowNameSummaryAndTick) {
    TwRule busy = Named("Busy", true);
    // A CPU condition with op 2 and value 90 is summarised as "CPU % > 90.00 %".
    busy.conditions[0] = {TwRuleCpuPercent, 2, 90, 0};
    Open({busy, Named("Quiet")});
    EXPECT_EQ(Rows(), (std::vector<wxString>{"Busy   -   CPU % > 90.00 % -> No more work",
                                             "Quiet   -   (no conditions) -> No more work"}));
    EXPECT_TRUE(panel->list->IsChecked(0));
    EXPECT_FALSE(panel->list->IsChecked(1));
    EXPECT_EQ(panel->list->GetSelection(), wxNOT_FOUND);
}

TEST_F(RulesPanelTest, TickChangesOnlyTheRulesActiveFlag) {
    Open({Named("A"), Named("B", true)});
    const std::vector<wxString> rows = Rows();
    Tick(0, true);
    Tick(1, false);
    EXPECT_TRUE(panel->rules[0].enabled);
    EXPECT_FALSE(panel->rules[1].enabled);
    // Besides the flag, the rule equals its original, and the row texts do not change because they
    // do not show the flag.
    EXPECT_EQ(panel->rules[0], Named("A", true));
    EXPECT_EQ(Rows(), rows);
}

TEST_F(RulesPanelTest, WithoutASelectionEditCopyAndDeleteDoNothing) {
    // No answers are queued, so the page must not open any editor or question: first on an empty
    // list, then with one unselected row.
    TwDialogAnswers answers;  // any dialog fails the test
    Open({});
    Click(&TwRulesPanel::OnEdit);
    Click(&TwRulesPanel::OnCopy);
    Click(&TwRulesPanel::OnDelete);
    Open({Named("A")});
    Click(&TwRulesPanel::OnEdit);
    Click(&TwRulesPanel::OnCopy);
    Click(&TwRulesPanel::OnDelete);
    EXPECT_EQ(Names(), std::vector<wxString>{"A"});
    EXPECT_TRUE(answers.seen.empty());
}

// The proposed name is "Rule " plus the rule count plus one, so with no rules it is "Rule 1".
TEST_F(RulesPanelTest, AddProposesANumberedInactiveRuleAndAppendsIt) {
    Open({});
    TwDialogAnswers answers;
    answers.Then(Confirm([](TwRuleDlg& editor) {
        EXPECT_EQ(editor.name_text->GetValue(), "Rule 1");
        EXPECT_FALSE(editor.active_check->GetValue());
    }));
    Click(&TwRulesPanel::OnAdd);
    ASSERT_EQ(panel->rules.size(), 1u);
    TwRule expected;
    expected.name = "Rule 1";
    // The stored rule equals a default TwRule with only the name set, so its default event gives
    // the empty action text in the row.
    EXPECT_EQ(panel->rules[0], expected);
    EXPECT_EQ(Rows(), std::vector<wxString>{"Rule 1   -   (no conditions) -> "});
    EXPECT_FALSE(panel->list->IsChecked(0));

    Select(0);
    // Only an empty name is refused, so a single blank is accepted.
    answers.Then(Rename(" "));  // a blank is a name
    Click(&TwRulesPanel::OnAdd);
    EXPECT_EQ(Names(), (std::vector<wxString>{"Rule 1", " "}));
    EXPECT_EQ(panel->list->GetSelection(), 0);  // the new row is not selected

    // A cancelled editor appends nothing but still counts as a dialog seen, which makes three in
    // all.
    answers.Then(wxID_CANCEL);
    Click(&TwRulesPanel::OnAdd);
    EXPECT_EQ(panel->rules.size(), 2u);
    EXPECT_EQ(answers.seen.size(), 3u);
}

// A refused name brings the same editor back with all that was entered,
// until a free name is given or the editor is cancelled.
TEST_F(RulesPanelTest, AddAsksAgainWhileTheNameIsEmptyOrTaken) {
    // Two rules give the proposal "Rule 3", which is already taken, so the first confirm is
    // refused.
    Open({Named("Rule 1"), Named("Rule 3")});
    TwDialogAnswers answers;
    const wxDialog* opened = nullptr;
    TwRule entered;
    // The reopened editor: the same dialog, holding `entered` but its name.
    const auto reopened = [&](const wxString& typed_name, const wxString& next_name) {
        return Confirm([&, typed_name, next_name](TwRuleDlg& editor) {
            EXPECT_EQ(&editor, opened);
            TwRule shown = editor.Result();
            EXPECT_EQ(shown.name, typed_name);
            shown.name = entered.name;
            EXPECT_EQ(shown, entered);
            editor.name_text->SetValue(next_name);
        });
    };
    const auto warning = [](wxDialog& box) {
        EXPECT_TRUE(dynamic_cast<wxMessageDialog&>(box).GetMessageDialogStyle() & wxICON_WARNING);
        return wxID_OK;
    };
    // Trace: "Rule 3" is refused as taken, the reopened editor gets "" and is refused as empty,
    // and the next one gets "rule 1", which is accepted because names are compared case by case.
    answers
        .Then(Confirm([&](TwRuleDlg& editor) {
            opened = &editor;
            EXPECT_EQ(editor.name_text->GetValue(), "Rule 3");  // the count, not a free number
            editor.computer_text->SetValue("epyc");
            Choose(*editor.type_choice[0], TwRuleWallClock);
            // A press and release on the cell for day 1, hour 9 paints that one hour, which later
            // shows up as a single interval.
            Mouse(*editor.week_grid, wxEVT_LEFT_DOWN, CellCentre(1, 9), true);
            Mouse(*editor.week_grid, wxEVT_LEFT_UP, CellCentre(1, 9), false);
            Choose(*editor.event_choice, 10);
            editor.program_text->SetValue("notify-send hi");
            editor.active_check->SetValue(true);
            entered = editor.Result();
        }))
        .Then(warning)
        .Then(reopened("Rule 3", ""))
        .Then(warning)
        .Then(reopened("", "rule 1"));  // names differ by case
    Click(&TwRulesPanel::OnAdd);
    EXPECT_EQ(Names(), (std::vector<wxString>{"Rule 1", "Rule 3", "rule 1"}));
    TwRule stored = entered;
    stored.name = "rule 1";
    EXPECT_EQ(panel->rules.back(), stored);
    EXPECT_EQ(panel->rules.back().intervals.size(), 1u);  // the painted hour
    ASSERT_EQ(answers.seen.size(), 5u);
    EXPECT_EQ(answers.seen[1].caption, "Rules");
    EXPECT_EQ(answers.seen[1].message, "Rule name is already in use.");
    EXPECT_EQ(answers.seen[3].caption, "Rules");
    EXPECT_EQ(answers.seen[3].message, "Rule name is empty.");

    // Cancel on the reopened editor adds nothing.
    answers.Then(Rename("Rule 1")).Then(wxID_OK).Then(wxID_CANCEL);
    Click(&TwRulesPanel::OnAdd);
    EXPECT_EQ(Names(), (std::vector<wxString>{"Rule 1", "Rule 3", "rule 1"}));
    EXPECT_EQ(answers.seen.size(), 8u);
    EXPECT_EQ(answers.Left(), 0u);
}

// Another rule's name is taken as it is; an empty one is refused, since a
// rule without a name is not loaded again at the next start, and the editor
// comes back with the rest of the edit.
TEST_F(RulesPanelTest, EditReplacesTheRuleUnlessItsNameIsEmpty) {
    // After the edit the rule's rearm_at reads 0 instead of 500, while enabled stays true because
    // the editor shows it ticked.
    TwRule first = Named("First", true);
    first.rearm_at = 500;
    Open({first, Named("Second")});
    TwDialogAnswers answers;
    answers.Then(Confirm([](TwRuleDlg& editor) {
        EXPECT_EQ(editor.name_text->GetValue(), "First");
        editor.name_text->SetValue("Second");
    }));
    Select(0);
    Click(&TwRulesPanel::OnEdit);
    // Edit does not check that the name is unique, so two rules named "Second" are allowed.
    EXPECT_EQ(Names(), (std::vector<wxString>{"Second", "Second"}));
    EXPECT_EQ(panel->rules[0].rearm_at, 0);
    EXPECT_TRUE(panel->rules[0].enabled);
    EXPECT_EQ(panel->list->GetSelection(), 0);

    // A double click on a row edits it too.
    answers
        .Then(Confirm([](TwRuleDlg& editor) {
            editor.name_text->SetValue("");
            editor.project_text->SetValue("Einstein@Home");
        }))
        .Then([](wxDialog& box) {
            EXPECT_TRUE(dynamic_cast<wxMessageDialog&>(box).GetMessageDialogStyle() &
                        wxICON_WARNING);
            return wxID_OK;
        })
        .Then(Confirm([](TwRuleDlg& editor) {
            EXPECT_EQ(editor.name_text->GetValue(), "");
            EXPECT_EQ(editor.project_text->GetValue(), "Einstein@Home");
            editor.name_text->SetValue("Third");
        }));
    // A double click on row 1 runs the same edit as the Edit button.
    Select(1);
    wxCommandEvent double_click(wxEVT_LISTBOX_DCLICK, panel->list->GetId());
    double_click.SetInt(1);
    double_click.SetEventObject(panel->list);
    panel->list->ProcessWindowEvent(double_click);
    EXPECT_EQ(Names(), (std::vector<wxString>{"Second", "Third"}));
    EXPECT_EQ(panel->rules[1].project, "Einstein@Home");
    ASSERT_EQ(answers.seen.size(), 4u);
    EXPECT_EQ(answers.seen[2].caption, "Rules");
    EXPECT_EQ(answers.seen[2].message, "Rule name is empty.");

    // Cancelled at once, or when the editor comes back: nothing changes.
    answers.Then(wxID_CANCEL).Then(Rename("")).Then(wxID_OK).Then(wxID_CANCEL);
    Click(&TwRulesPanel::OnEdit);
    Click(&TwRulesPanel::OnEdit);
    EXPECT_EQ(Names(), (std::vector<wxString>{"Second", "Third"}));
    EXPECT_EQ(panel->rules[1].project, "Einstein@Home");
    EXPECT_EQ(answers.Left(), 0u);
}

// Unlike edit, copy keeps rearm_at (1000 here) and does not check names, so two copies in a row
// both get the name "Hot (copy)".
TEST_F(RulesPanelTest, CopyAppendsAnInactiveCopyWithItsRearmTime) {
    TwRule active = Named("Hot", true);
    active.rearm_at = 1000;
    active.conditions[0] = {TwRuleElapsed, 2, 60, 0};
    Open({active, Named("Other")});
    Select(0);
    Click(&TwRulesPanel::OnCopy);
    Click(&TwRulesPanel::OnCopy);
    ASSERT_EQ(panel->rules.size(), 4u);
    TwRule copy = active;
    copy.name = "Hot (copy)";
    copy.enabled = false;
    EXPECT_EQ(panel->rules[2], copy);
    EXPECT_EQ(panel->rules[3], copy);
    EXPECT_FALSE(panel->list->IsChecked(2));
    // The selection stays on the source row and does not move to the copies.
    EXPECT_EQ(panel->list->GetSelection(), 0);
}

// The question shows the name between quotes with its own quotes unchanged.
TEST_F(RulesPanelTest, DeleteAsksAndSelectsTheFollower) {
    Open({Named("A"), Named("B \"x\""), Named("C")});
    TwDialogAnswers answers;
    answers.Then([](wxDialog& box) {
        EXPECT_TRUE(dynamic_cast<wxMessageDialog&>(box).GetMessageDialogStyle() & wxICON_QUESTION);
        return wxID_NO;
    });
    // Every dialog after the first queued answer is answered Yes.
    answers.Always(wxID_YES);
    Select(1);
    Click(&TwRulesPanel::OnDelete);
    EXPECT_EQ(Names().size(), 3u);
    Click(&TwRulesPanel::OnDelete);
    // After "B" is removed, "C" moves up into row 1 and is selected; deleting the last row leaves
    // no selection.
    EXPECT_EQ(Names(), (std::vector<wxString>{"A", "C"}));
    EXPECT_EQ(panel->list->GetSelection(), 1);
    Click(&TwRulesPanel::OnDelete);
    EXPECT_EQ(Names(), std::vector<wxString>{"A"});
    EXPECT_EQ(panel->list->GetSelection(), wxNOT_FOUND);
    ASSERT_EQ(answers.seen.size(), 3u);
    EXPECT_EQ(answers.seen[0].message, "Delete rule \"B \"x\"\"?");
    EXPECT_EQ(answers.seen[0].caption, "Rules");
    EXPECT_EQ(answers.seen[2].message, "Delete rule \"C\"?");
}

// The page edits its own list: nothing reaches the configuration file.
TEST_F(RulesPanelTest, WritesNoFile) {
    Open({Named("A", true)});
    TwDialogAnswers answers;
    answers.Then(Rename("B")).Then(Confirm()).Always(wxID_YES);
    Click(&TwRulesPanel::OnAdd);
    Select(0);
    Tick(0, false);
    Click(&TwRulesPanel::OnEdit);
    Click(&TwRulesPanel::OnCopy);
    Click(&TwRulesPanel::OnDelete);
    // Trace: [A] becomes [A, B] by Add; A is unticked and edited without change; Copy gives [A, B,
    // A (copy)]; deleting row 0 leaves [B, A (copy)].
    EXPECT_EQ(Names(), (std::vector<wxString>{"B", "A (copy)"}));
    EXPECT_TRUE(std::filesystem::is_empty(home.Path()));
}

}  // namespace
