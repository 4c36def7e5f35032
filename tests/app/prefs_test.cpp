// The preferences dialog: what it opens with, what Apply writes, and the
// exclusive-application list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/textdlg.h>

#include "app/tw_daygrid.h"
#include "app/tw_prefs.h"
#include "tests/app/prefs_text.h"
#include "tests/support/dialog_answers.h"
#include "tests/support/real_wheel.h"
#include "tests/support/short_screen.h"
#include "tests/support/wx_gui_environment.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

// Working preferences with values the 2- and 0-decimal controls round.
GLOBAL_PREFS Awkward() {
    // Fields not set below keep their defaults; the opening test relies on run_on_batteries
    // starting checked.
    GLOBAL_PREFS prefs;
    prefs.max_bytes_sec_down = 1000;  // 0.9765625 KB/s, shown 0.98
    prefs.max_bytes_sec_up = 128;     // 0.125 KB/s, shown 0.12
    // Shown with 2 digits as 0.12, so an untouched OK must not write it back.
    prefs.work_buf_min_days = 0.1234;
    prefs.disk_interval = 60.5;  // shown 60
    prefs.ram_max_used_idle_fraction = 0.9;
    prefs.daily_xfer_period_days = 3;
    prefs.run_if_user_active = false;
    // Day 1 is present from 9 to 17 in the computing week only; the network week gets no days,
    // which the opening test checks on both grids.
    prefs.compute_window.week.set(1, 9, 17);
    // A daily network window crossing midnight, 22 to 6; the day-grid test expects this start hour
    // to be kept after a grid edit.
    prefs.network_window.start_hour = 22;
    prefs.network_window.end_hour = 6;
    return prefs;
}

class PrefsDlgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The dialog is a real window, so without a display every test is skipped.
        if (!TwWxGuiReady())
            GTEST_SKIP() << "no display";
    }

    TwPrefsDlg& Open(const GLOBAL_PREFS& working = Awkward(),
                     const std::vector<wxString>& apps = {"blender", "vlc"}) {
        // Assigning a new dialog destroys the previous one, so a reference from an earlier Open
        // must not be used after a second call; the title joins the address, then the name.
        dialog = std::make_unique<TwPrefsDlg>(nullptr, "alpha", "10.0.0.5:31416", working, apps);
        return *dialog;
    }

    wxNotebook& Book() {
        // Finds the first notebook among the dialog's direct children and expects one to exist.
        wxNotebook* book = nullptr;
        for (wxWindow* child : dialog->GetChildren())
            book = book != nullptr ? book : wxDynamicCast(child, wxNotebook);
        return *book;
    }

    static void Click(wxButton* button) {
        // Processing the event directly runs the button's handlers without mouse input; a modal
        // dialog they open is answered through TwDialogAnswers.
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }

    // What Apply writes over the working preferences and a clear mask.
    PrefsText Applied(bool expected_change = true) {
        // Starting from the dialog's own working copy means only fields Apply judges changed can
        // differ, and the fresh mask limits SubsetOf to what Apply flags.
        GLOBAL_PREFS out = dialog->prefs;
        GLOBAL_PREFS_MASK mask;
        // Apply's result is checked here, so callers only read the written fields.
        EXPECT_EQ(dialog->Apply(out, mask), expected_change);
        return SubsetOf(out, mask);
    }

    std::unique_ptr<TwPrefsDlg> dialog;
};

TEST_F(PrefsDlgTest, OpensWithTheValuesInTheirShownUnits) {
    TwPrefsDlg& d = Open();
    EXPECT_EQ(d.GetTitle(), "BOINC Settings: 10.0.0.5:31416, alpha");
    EXPECT_TRUE(d.HasFlag(wxRESIZE_BORDER));
    // Three levels up from the control is the notebook; other nesting makes the cast fail and
    // stops the test.
    auto* book = dynamic_cast<wxNotebook*>(d.max_bytes_sec_down->GetGrandParent()->GetParent());
    ASSERT_NE(book, nullptr);
    std::vector<wxString> pages;
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        pages.push_back(book->GetPageText(i));
    EXPECT_THAT(pages, ElementsAre("Processor", "Network", "Disk", "Exclusive applications"));

    // The tolerance covers the binary value behind the 2-digit display.
    EXPECT_NEAR(d.max_bytes_sec_down->GetValue(), 0.98, 0.005);
    EXPECT_EQ(d.max_bytes_sec_down->GetDigits(), 2u);
    EXPECT_EQ(d.max_bytes_sec_down->GetMax(), 1000000);
    EXPECT_EQ(d.ram_max_used_idle_pct->GetValue(), 90);
    EXPECT_EQ(d.daily_xfer_period_days->GetValue(), 3);
    EXPECT_EQ(d.daily_xfer_period_days->GetDigits(), 0u);
    EXPECT_EQ(d.net_start_hour->GetValue(), 22);
    EXPECT_EQ(d.net_end_hour->GetIncrement(), 0.5);
    EXPECT_EQ(d.cpu_scheduling_period_minutes->GetMin(), 1);
    EXPECT_FALSE(d.run_if_user_active->GetValue());
    EXPECT_TRUE(d.run_on_batteries->GetValue());
    EXPECT_TRUE(d.compute_grid->week.days[1].present);
    EXPECT_FALSE(d.network_grid->week.days[1].present);
    EXPECT_EQ(d.ExclusiveApps(), (std::vector<wxString>{"blender", "vlc"}));
}

TEST_F(PrefsDlgTest, EveryPageReachesItsEndOnAShortScreen) {
    TwPrefsDlg& dlg = Open();
    TwExpectPagesScrollOnAShortScreen(dlg, Book());
}

TEST_F(PrefsDlgTest, TheWheelScrollsPastEveryControlTheUserDidNotPick) {
    TwPrefsDlg& dlg = Open();
    TwExpectWheelScrollsEveryPage(dlg, Book());
}

TEST_F(PrefsDlgTest, OkOnUntouchedControlsChangesNothing) {
    Open();
    // Applied(false) checks both that Apply reports no change and that nothing was flagged,
    // despite the rounded 0.98, 0.12 and 60 on display.
    EXPECT_TRUE(Applied(false).fields.empty());
    EXPECT_FALSE(dialog->ExclusiveAppsChanged());
}

TEST_F(PrefsDlgTest, AValueOutsideItsRangeIsWrittenOnlyWhenTheUserChangesIt) {
    GLOBAL_PREFS prefs = Awkward();
    prefs.work_buf_min_days = 50;             // above 30
    prefs.cpu_scheduling_period_minutes = 0;  // below 1
    prefs.max_bytes_sec_up = -1024;           // below 0
    prefs.ram_max_used_busy_fraction = 1.5;   // above 100 %
    prefs.disk_interval = 200000;             // above 100000, no decimals
    prefs.daily_xfer_period_days = 400;       // above 365, whole days
    prefs.compute_window.end_hour = 30;       // above 24
    TwPrefsDlg& d = Open(prefs);
    // Opening clamps each out-of-range value to its control's nearest end: 50 to 30, 0 to 1, 400
    // to 365.
    EXPECT_EQ(d.work_buf_min_days->GetValue(), 30);
    EXPECT_EQ(d.cpu_scheduling_period_minutes->GetValue(), 1);
    EXPECT_EQ(d.daily_xfer_period_days->GetValue(), 365);
    // A clamped display is not a change, so the stored out-of-range values are not overwritten.
    EXPECT_TRUE(Applied(false).fields.empty());

    // Each value is moved off its clamped display; the other out-of-range fields stay untouched
    // and must stay unwritten.
    d.work_buf_min_days->SetValue(29.5);
    d.cpu_scheduling_period_minutes->SetValue(2);
    d.daily_xfer_period_days->SetValue(364);
    d.end_hour->SetValue(23.5);
    // Numbers are written with six decimals, the whole-days field as an integer.
    EXPECT_THAT(
        Applied().fields,
        UnorderedElementsAre(Pair("work_buf_min_days", "29.500000"),
                             Pair("cpu_scheduling_period_minutes", "2.000000"),
                             Pair("daily_xfer_period_days", "364"), Pair("end_hour", "23.500000")));
}

TEST_F(PrefsDlgTest, ChangesAreWrittenInTheStoredUnitAndNothingElseMoves) {
    TwPrefsDlg& d = Open();
    // 100 KB/s, stored as 100 × 1024 = 102400 bytes per second.
    d.max_bytes_sec_down->SetValue(100);
    d.ram_max_used_idle_pct->SetValue(50);
    d.daily_xfer_period_days->SetValue(7);
    d.run_on_batteries->SetValue(false);
    d.net_start_hour->SetValue(1.5);

    // The caller's record holds an override field the dialog did not touch.
    GLOBAL_PREFS out = d.prefs;
    // A field already set and flagged by the caller; Apply must keep both the value and the flag.
    out.disk_max_used_gb = 42;
    GLOBAL_PREFS_MASK mask;
    mask.disk_max_used_gb = true;
    ASSERT_TRUE(d.Apply(out, mask));
    EXPECT_EQ(out.max_bytes_sec_down, 102400);
    EXPECT_DOUBLE_EQ(out.ram_max_used_idle_fraction, 0.5);
    EXPECT_EQ(out.network_window.start_hour, 1.5);
    const PrefsText written = SubsetOf(out, mask);
    // Names come sorted from the map; the mask names the idle memory field ram_max_used_idle_pct
    // and the network start net_start_hour, while the record holds a fraction and
    // network_window.start_hour.
    EXPECT_THAT(FieldNames(written),
                ElementsAre("daily_xfer_period_days", "disk_max_used_gb", "max_bytes_sec_down",
                            "net_start_hour", "ram_max_used_idle_pct", "run_on_batteries"));
    EXPECT_EQ(written.fields.at("disk_max_used_gb"), "42.000000");
    EXPECT_EQ(written.fields.at("daily_xfer_period_days"), "7");
    EXPECT_EQ(written.fields.at("run_on_batteries"), "0");
}

TEST_F(PrefsDlgTest, ADayGridCountsOnlyWhenItEndsUnlikeTheOpenedWeek) {
    TwPrefsDlg& d = Open();
    // Touched, then restored.
    d.compute_grid->week.unset(1);
    d.compute_grid->week.set(1, 9, 17);
    d.compute_grid->touched = true;
    EXPECT_TRUE(Applied(false).fields.empty());

    // Day 5 from 0 to 8 is added to the network grid only.
    d.network_grid->week.set(5, 0, 8);
    d.network_grid->touched = true;
    GLOBAL_PREFS out = d.prefs;
    GLOBAL_PREFS_MASK mask;
    ASSERT_TRUE(d.Apply(out, mask));
    // Only the network pair of daily-window flags is set; the computing pair stays clear.
    EXPECT_TRUE(mask.net_start_hour && mask.net_end_hour);
    EXPECT_FALSE(mask.start_hour || mask.end_hour);
    EXPECT_TRUE(out.network_window.week.days[5].present);
    EXPECT_EQ(out.network_window.week.days[5].end_hour, 8);
    // The daily window keeps its working hours.
    EXPECT_EQ(out.network_window.start_hour, 22);
}

TEST_F(PrefsDlgTest, TheListTakesNamesAsTypedAndTellsAnyChange) {
    TwPrefsDlg& d = Open();
    TwDialogAnswers answers;
    // Builds an answer that types text into the entry dialog and presses OK.
    auto type = [](const char* text) {
        return [text](wxDialog& entry) {
            dynamic_cast<wxTextEntryDialog&>(entry).SetValue(text);
            return wxID_OK;
        };
    };
    // Answers are used in order, one per click that opens an entry dialog.
    answers.Then(type("  spaced  ")).Then(type("vlc")).Then(wxID_CANCEL);
    Click(d.add_button);
    Click(d.add_button);
    Click(d.add_button);  // cancelled: nothing added
    ASSERT_EQ(answers.seen.size(), 3u);
    EXPECT_EQ(answers.seen[0].title, "Exclusive application");
    Click(d.remove_button);  // nothing selected: nothing removed
    // Names are kept with their spaces and duplicates are accepted, each appended at the end.
    EXPECT_EQ(d.ExclusiveApps(), (std::vector<wxString>{"blender", "vlc", "  spaced  ", "vlc"}));
    EXPECT_TRUE(d.ExclusiveAppsChanged());

    // The same names in another order are a change too.
    TwPrefsDlg& again = Open();
    answers.Then(type("blender"));
    // Removing blender and adding it back puts it last: the same names in a new order.
    again.apps_list->SetSelection(0);
    Click(again.remove_button);
    Click(again.add_button);
    EXPECT_EQ(again.ExclusiveApps(), (std::vector<wxString>{"vlc", "blender"}));
    EXPECT_TRUE(again.ExclusiveAppsChanged());
}

}  // namespace
