// The settings dialog opened from the main window: what an OK applies and
// stores, and that Cancel changes nothing.
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>

#include "core/tw_config.h"
#include "rules/tw_rulestore.h"
#include "tests/app/settings_fixture.h"
#include "views/tw_computersview.h"
#include "views/tw_historyview.h"
#include "views/tw_logview.h"
#include "views/tw_messagesview.h"
#include "views/tw_noticesview.h"
#include "views/tw_projectsview.h"
#include "views/tw_transfersview.h"

namespace {

// Seconds in a day, since completed_at counts seconds like std::time.
constexpr double kDay = 86400;
constexpr int kHistoryPage = 4;  // of the dialog's column pages: Projects, Tasks, ...

class SettingsApplyTest : public SettingsFrameTest {
  protected:
    // Raw bytes of the configuration file in the test home. A missing file reads as empty, which
    // is why CancelWritesNothing first asserts content.
    std::string ConfigBytes() const {
        std::ifstream in(home.Path() / ".config" / "tarnwick.conf", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Every list view that must follow the grid-line settings.
    std::vector<TwListView*> ListViews() const {
        return {frame->projects_view, frame->transfers_view, frame->messages_view,
                frame->history_view,  frame->notices_view,   frame->computers_view,
                frame->longterm_view, frame->log_view,       frame->rules_log_view};
    }

    // Completed `days` ago, named after it.
    static TwHistoryRow Finished(int days) {
        TwHistoryRow row;
        row.computer = "idle";
        row.name = wxString::Format("%d", days);
        // Finished(45) is 45 days before now, and its name "45" lets Names report which rows
        // survived.
        row.completed_at = double(std::time(nullptr)) - days * kDay;
        return row;
    }

    // Sorted as strings, so "45" comes before "5" and results do not depend on query order.
    std::vector<wxString> Names(bool long_term) const {
        std::vector<wxString> names;
        for (const TwHistoryRow& row : frame->history.Query({}, 100, long_term)) {
            names.push_back(row.name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Grid lines must reach all list views at once, and each edited value must appear both in memory
// and in the stored file.
TEST_F(SettingsApplyTest, OkStoresAndAppliesWhatTheDialogShows) {
    Open({Computer("idle", "", false)});
    Settings(
        [](TwSettingsDlg& dlg) {
            dlg.grid_h->SetValue(false);
            dlg.grid_v->SetValue(true);
            dlg.retention->SetValue(12);
            dlg.stripes->SetValue(true);
        },
        wxID_OK, 6017);
    for (TwListView* view : ListViews()) {
        EXPECT_TRUE(view->HasFlag(wxLC_VRULES));
        EXPECT_FALSE(view->HasFlag(wxLC_HRULES));
    }
    EXPECT_TRUE(gSettings.stripes);
    EXPECT_EQ(frame->retention_days, 12);
    const TwSettings stored = Stored();
    EXPECT_TRUE(stored.grid_v);
    EXPECT_FALSE(stored.grid_h);
    EXPECT_EQ(stored.retention_days, 12);
}

// The menu toggles change settings before the dialog opens, and an OK with no edits must keep each
// of them. Only status_order differs, because the dialog shows the default order and writes it
// back.
TEST_F(SettingsApplyTest, MenuSwitchesSurviveAnOk) {
    gSettings.tree_sash = 260;
    Open({Computer("idle", "", false)});
    for (const auto& [id, checked] :
         {std::pair{6041, false}, std::pair{6044, false}, std::pair{6019, true},
          std::pair{6021, false}, std::pair{6045, true}}) {
        // SetInt carries the checked state that a checkable menu item would send.
        wxCommandEvent click(wxEVT_MENU, id);
        click.SetInt(checked);
        click.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(click);
    }
    const TwSettings before = gSettings;
    ASSERT_TRUE(before.project_sidebar);
    ASSERT_FALSE(before.combine_computer);
    Settings([](TwSettingsDlg&) {});
    TwSettings want = before;
    want.status_order = TwSettings::DefaultStatusOrder();  // shown, so written out
    EXPECT_EQ(gSettings, want);
    EXPECT_EQ(Stored(), want);
}

// Unticking the first History column gives it zero width but keeps it in the view, so the column
// count is unchanged. The long-term view is untouched. Only the edited page's columns are written
// to the config.
TEST_F(SettingsApplyTest, HistoryColumnChoiceReachesTheHistoryViewOnly) {
    Open({Computer("idle", "", false)});
    const size_t columns = frame->history_view->Shown().size();
    Settings([](TwSettingsDlg& dlg) {
        ASSERT_EQ(dlg.pages[kHistoryPage].title, "History");
        dlg.column_boxes[kHistoryPage][0]->SetValue(false);
    });
    EXPECT_FALSE(frame->history_view->Shown()[0]);
    EXPECT_EQ(frame->history_view->GetColumnWidth(0), 0);
    EXPECT_TRUE(frame->longterm_view->Shown()[0]);
    EXPECT_GT(frame->longterm_view->GetColumnWidth(0), 0);
    TwConfigPtr config = TwOpenConfig();
    EXPECT_FALSE(config->ReadBool("/Columns/history/0", true));
    EXPECT_TRUE(config->ReadBool("/Columns/history/1", false));
    EXPECT_EQ(frame->history_view->Shown().size(), columns);
    // Choices left as they were are not written again.
    EXPECT_FALSE(config->HasEntry("/Columns/projects/0"));
    EXPECT_FALSE(config->HasEntry("/Columns/tasks/0"));
}

// Every kind of edit is made before Cancel, including a rule added through the nested editor, a
// column change and a reset status order. The file bytes, the engine's rules, gSettings and the
// views must all stay as they were. The preset two-entry order makes "Default" a real change.
TEST_F(SettingsApplyTest, CancelWritesNothing) {
    gSettings.status_order = {"Running", "New"};
    Open({Computer("idle", "", false)});
    const std::string before = ConfigBytes();
    ASSERT_FALSE(before.empty());
    const TwSettings settings = gSettings;
    const std::vector<bool> history_columns = frame->history_view->Shown();
    Settings(
        [&](TwSettingsDlg& dlg) {
            ClickButton(dlg, "Add...");  // a new rule from the rule editor
            ASSERT_EQ(dlg.Rules().size(), 1u);
            dlg.grid_v->SetValue(true);
            dlg.interval->SetSelection(6);
            dlg.column_boxes[kHistoryPage][0]->SetValue(false);
            ClickButton(dlg, "Default");
            ASSERT_EQ(dlg.status_order->GetCount(), 13u);
        },
        wxID_CANCEL, 6003, {wxID_OK});
    EXPECT_EQ(ConfigBytes(), before);
    EXPECT_TRUE(frame->rule_engine.rules.empty());
    EXPECT_EQ(gSettings, settings);
    EXPECT_EQ(frame->history_view->Shown(), history_columns);
    EXPECT_FALSE(frame->projects_view->HasFlag(wxLC_VRULES));
}

// The engine changes its rule while the dialog is open. After OK it gets the dialog's copies, so
// rearm_at is back to 0, while its samples are left alone.
TEST_F(SettingsApplyTest, OkStoresTheRulesAndHandsThemToTheEngine) {
    TwRule kept;
    kept.name = "kept";
    kept.enabled = true;
    TwSaveRules({kept});
    Open({Computer("idle", "", false)});
    ASSERT_EQ(frame->rule_engine.rules.size(), 1u);
    const std::map<wxString, std::pair<double, double>> samples = {{"a\x1ft", {100, 50}}};
    frame->rule_engine.samples = samples;
    Settings(
        [&](TwSettingsDlg& dlg) {
            // The engine fires meanwhile: the dialog's copy stays as it was.
            frame->rule_engine.rules[0].rearm_at = 99999;
            ClickButton(dlg, "Add...");
        },
        wxID_OK, 6003, {wxID_OK});
    ASSERT_EQ(frame->rule_engine.rules.size(), 2u);
    EXPECT_EQ(frame->rule_engine.rules[0], kept);  // rearm_at 0, from the copy
    EXPECT_EQ(frame->rule_engine.rules[1].name, "Rule 2");
    EXPECT_EQ(frame->rule_engine.samples, samples);
    const std::vector<TwRule> stored = TwLoadRules();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], kept);
    EXPECT_EQ(stored[1], frame->rule_engine.rules[1]);
}

// With long_term_after at 30 days, the row at 45 days goes to the long-term table. Setting
// retention to 10 then drops the 15-day row, and the long-term table ends up holding "45" and "5".
TEST_F(SettingsApplyTest, OkMovesOldRowsThenPrunesWhenTheRetentionChanged) {
    gSettings.retention_days = 0;
    gSettings.long_term_after = 30;
    Open({Computer("idle", "", false)});
    ASSERT_TRUE(frame->history.Insert({Finished(5), Finished(15), Finished(45)}));
    Settings([](TwSettingsDlg& dlg) { dlg.retention->SetValue(10); });
    EXPECT_EQ(Names(false), (std::vector<wxString>{"5"}));
    EXPECT_EQ(Names(true), (std::vector<wxString>{"45", "5"}));  // both tables

    // Unchanged retention: nothing is pruned, though the row is due.
    ASSERT_TRUE(frame->history.Insert({Finished(15)}));
    // An OK with no retention change prunes nothing, so the newly inserted 15-day row stays
    // although it is past 10 days.
    Settings([](TwSettingsDlg&) {});
    EXPECT_EQ(Names(false), (std::vector<wxString>{"15", "5"}));
}

// Moving the 45-day row keeps both tables at two rows, so the history page must query again on its
// own schedule rather than only when the row count changes.
TEST_F(SettingsApplyTest, HistoryPageAsksAgainAfterAMoveThatKeepsTheRowCount) {
    gSettings.long_term_after = 30;
    Open({Computer("idle", "", false)});
    ASSERT_TRUE(frame->history.Insert({Finished(5), Finished(45)}));
    // The page must be showing for its view to hold the queried rows.
    frame->notebook->SetSelection(TwPageHistory);
    Settle();
    ASSERT_EQ(frame->history_view->Data().Table().cells.size(), 2u);
    Settings([](TwSettingsDlg&) {});  // moves "45"; both tables still hold two rows
    EXPECT_EQ(Names(false), (std::vector<wxString>{"5"}));
    frame->history_query_time -= 10;  // the queries' spacing has passed
    // Rebuild re-queries now that the spacing has passed, and the view shows the one row left in
    // the short-term table.
    frame->Rebuild();
    EXPECT_EQ(frame->history_view->Data().Table().cells.size(), 1u);
}

}  // namespace
