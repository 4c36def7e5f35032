// The settings dialog: what it shows of the settings and column choices it
// is given, and what Result() hands back after the user's changes.
#include "app/tw_settingsdlg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "rules/tw_rulespanel.h"
#include "tests/app/settings_fixture.h"
#include "tests/support/real_wheel.h"
#include "tests/support/short_screen.h"

namespace {

// Every field that the dialog shows away from its default; low-work texts
// with the spaces a user may type.
TwSettings Shown() {
    TwSettings s;
    // 20000 is one of the refresh list's entries (entry 5 in the interval cases below); a value
    // off the list would come back as 0 and break the comparison with Shown().
    s.poll_interval_ms = 20000;
    s.retention_days = 30;
    s.message_limit = 5000;
    s.colour_rows = false;
    s.start_client = true;
    s.stop_client_exit = true;
    s.client_delay = 42;
    s.hide_at_startup = true;
    s.stripes = true;
    s.grid_h = false;
    s.grid_v = true;
    s.pct_rect = false;
    s.time_days = false;
    s.thousands = false;
    s.friendly_name = false;
    s.cpu_digits = 4;
    s.progress_digits = 1;
    s.deadline_remaining = true;
    s.condense_use = false;
    s.cpu_long_average = false;
    s.status_order = {"Running", "Aborted", "New"};
    s.history_logging = false;
    s.long_term_after = 30;
    s.history_backup = true;
    s.warn_deadline = true;
    s.deadline_days = 3;
    s.deadline_hours = 4.5;
    s.warning_colour = wxColour(1, 2, 3);
    // Entries 0 and 2 are set and 1 stays at its default; entry 2 has empty texts but a nonzero
    // last number, so an entry holding only a number must survive Result() as well.
    s.low_work[0] = {" epyc ", "Einstein@Home ", 5, 0};
    s.low_work[2] = {"", "", 0, 7};
    s.scan_timeout_ms = 900;
    // Zero must come back as zero rather than be replaced, since the whole struct is compared.
    s.scan_slow_timeout_ms = 0;
    // Each category gets its own colour, so colours swapped between categories or between CPU and
    // GPU would fail the comparison.
    for (int i = 0; i < TwSettings::kCategories; ++i) {
        s.cpu_colours[i] = wxColour(10 + i, 20, 30);
        s.gpu_colours[i] = wxColour(40, 50 + i, 60);
    }
    s.colour_nonewwork = wxColour(0xAB, 0xCD, 0xEF);
    return s;
}

// The six pages the main window passes; the Tasks page's flags one short.
std::vector<TwColumnPage> SixPages() {
    // The History page starts with its first column hidden, so a box that opens unchecked is
    // covered too.
    return {
        {"Projects", "projects", {"Project", "Computer"}, {true, true}},
        {"Tasks", "tasks", {"Project", "Application", "Name"}, {true, false}},
        {"Transfers", "transfers", {"File"}, {true}},
        {"Messages", "messages", {"Time"}, {true}},
        {"History", "history", {"Computer", "Name"}, {false, true}},
        {"Notices", "notices", {"Title"}, {true}},
    };
}

// Holds at most one dialog at a time; each Open() replaces it.
class SettingsDlgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp skips the test body as well, so the tests below can assume a working
        // GUI.
        if (!TwWxGuiReady()) {
            GTEST_SKIP() << "no display";
        }
    }

    // Assigning the new dialog to `dialog` destroys the previous one, so a reference returned by
    // an earlier Open() must not be used after the next call; rules default to none and pages to
    // SixPages().
    TwSettingsDlg& Open(const TwSettings& settings, std::vector<TwColumnPage> pages = SixPages(),
                        std::vector<TwRule> rules = {}) {
        dialog =
            std::make_unique<TwSettingsDlg>(nullptr, settings, std::move(rules), std::move(pages));
        return *dialog;
    }

    void Click(const wxString& label) { ClickButton(*dialog, label); }

    // Reads the status list in its displayed order, which is what the Up, Down and Default buttons
    // change.
    std::vector<wxString> Order() const {
        std::vector<wxString> order;
        for (unsigned i = 0; i < dialog->status_order->GetCount(); ++i) {
            order.push_back(dialog->status_order->GetString(i));
        }
        return order;
    }

    std::unique_ptr<TwSettingsDlg> dialog;
};

TEST_F(SettingsDlgTest, ShownFieldsComeBackAndTheOthersAtTheirDefaults) {
    // The fields set below are not among those the dialog shows; Result() must hand them back at
    // their defaults, since the expected value is Shown() alone, not the settings the dialog was
    // given.
    TwSettings given = Shown();
    given.tree_sash = 300;
    given.project_sidebar = true;
    given.combine_computer = given.combine_project = false;
    given.combine_application = given.combine_status = false;
    given.filter_only_active = true;
    given.filter_cpu = given.filter_gpu = given.filter_nci = false;
    given.window_width = 900;
    given.window_height = 700;
    given.window_maximized = true;
    EXPECT_EQ(Open(given).Result(), Shown());
    // The defaults come back as they are, the status order written out.
    TwSettings defaults;
    defaults.status_order = TwSettings::DefaultStatusOrder();
    EXPECT_EQ(Open(TwSettings()).Result(), defaults);
}

TEST_F(SettingsDlgTest, TabsInOrderOpeningOnGeneral) {
    TwSettingsDlg& dlg = Open(TwSettings());
    EXPECT_EQ(dlg.GetTitle(), "Quellmark Settings");
    std::vector<wxString> tabs;
    for (size_t i = 0; i < dlg.notebook->GetPageCount(); ++i) {
        tabs.push_back(dlg.notebook->GetPageText(i));
    }
    EXPECT_EQ(tabs, (std::vector<wxString>{"General", "View", "Projects", "Tasks", "Transfers",
                                           "Messages", "History", "Notices", "Warnings", "E-mail",
                                           "Rules", "Fonts", "Mobile", "Expert"}));
    // Selection 0 is the General tab, the first in the list above.
    EXPECT_EQ(dlg.notebook->GetSelection(), 0);
}

// A page taller than the dialog scrolls to its end instead of squeezing
// its controls over each other, and the dialog is cut only where nine
// tenths of the screen leave no more room.
TEST_F(SettingsDlgTest, FitsItsTallestPageUpToNineTenthsOfTheScreenAndScrollsTheRest) {
    TwSettingsDlg& dlg = Open(Shown());
    // The page's client size is only known once the shown dialog has been laid out, so the test
    // pumps events for up to five seconds until the first page has a height.
    dlg.Show();
    TwPumpUntil([&] { return dlg.notebook->GetPage(0)->GetClientSize().GetHeight() > 0; },
                std::chrono::seconds(5));
    // Integer arithmetic, for example a 1080 pixel client area gives 1080 * 9 / 10 = 972.
    const int room = wxDisplay(&dlg).GetClientArea().GetHeight() * 9 / 10;
    EXPECT_LE(dlg.GetSize().GetHeight(), room);
    for (size_t i = 0; i < dlg.notebook->GetPageCount(); ++i) {
        wxWindow* page = dlg.notebook->GetPage(i);
        const int needed = page->GetSizer()->GetMinSize().GetHeight();
        // Pages that fit in their client area place no demand on the dialog's height and are
        // skipped.
        if (needed <= page->GetClientSize().GetHeight()) {
            continue;
        }
        // Any page that overflows means the dialog grew as far as it may, exactly `room`, and the
        // page's virtual height reaches its sizer's minimum so scrolling shows every control.
        EXPECT_EQ(dlg.GetSize().GetHeight(), room) << dlg.notebook->GetPageText(i);
        EXPECT_GE(page->GetVirtualSize().GetHeight(), needed) << dlg.notebook->GetPageText(i);
    }
}

TEST_F(SettingsDlgTest, EveryPageReachesItsEndOnAShortScreen) {
    TwSettingsDlg& dlg = Open(Shown());
    TwExpectPagesScrollOnAShortScreen(dlg, *dlg.notebook);
}

TEST_F(SettingsDlgTest, TheWheelScrollsPastEveryControlTheUserDidNotPick) {
    TwSettingsDlg& dlg = Open(Shown());
    TwExpectWheelScrollsEveryPage(dlg, *dlg.notebook);
}

TEST_F(SettingsDlgTest, RefreshIntervalOpensOnItsEntryOrAutomatic) {
    const struct {
        int stored;
        int entry;
        // Each case gives the stored interval, the list entry the dialog opens on, and what
        // Result() returns; entry 0 is automatic and stands for 0.
        int result;
    } cases[] = {{0, 0, 0},
                 {1000, 1, 1000},
                 {2000, 2, 2000},
                 {5000, 3, 5000},
                 {10000, 4, 10000},
                 {20000, 5, 20000},
                 {60000, 6, 60000},
                 // not in the list
                 {3000, 0, 0},
                 {-5, 0, 0}};
    for (const auto& c : cases) {
        TwSettings settings;
        settings.poll_interval_ms = c.stored;
        TwSettingsDlg& dlg = Open(settings);
        EXPECT_EQ(dlg.interval->GetSelection(), c.entry) << c.stored;
        EXPECT_EQ(dlg.Result().poll_interval_ms, c.result) << c.stored;
    }
    TwSettingsDlg& dlg = Open(TwSettings());
    // Entry 3 maps to 5000, as in the cases above.
    dlg.interval->SetSelection(3);
    EXPECT_EQ(dlg.Result().poll_interval_ms, 5000);
}

TEST_F(SettingsDlgTest, StatusOrderButtons) {
    const std::vector<wxString> order = TwSettings::DefaultStatusOrder();
    // Moving item 3 up swaps it with item 2, and the selection follows it to 2; Down swaps it with
    // item 4.
    std::vector<wxString> up3 = order;
    std::swap(up3[2], up3[3]);
    std::vector<wxString> down3 = order;
    std::swap(down3[3], down3[4]);
    const int last = int(order.size()) - 1;
    const struct {
        const char* button;
        int selected;  // -1: none
        std::vector<wxString> want;
        int want_selected;
    } cases[] = {
        {"Up", 0, order, 0},       {"Down", last, order, last}, {"Up", -1, order, -1},
        {"Down", -1, order, -1},   {"Up", 3, up3, 2},           {"Down", 3, down3, 4},
        {"Default", 3, order, -1},
    };
    for (const auto& c : cases) {
        TwSettings settings;
        settings.status_order = order;
        TwSettingsDlg& dlg = Open(settings);
        // Passing -1 (wxNOT_FOUND) clears the selection, which gives the no-selection cases.
        dlg.status_order->SetSelection(c.selected);
        Click(c.button);
        EXPECT_EQ(Order(), c.want) << c.button << " " << c.selected;
        EXPECT_EQ(dlg.status_order->GetSelection(), c.want_selected) << c.button << c.selected;
        EXPECT_EQ(dlg.Result().status_order, c.want) << c.button << " " << c.selected;
    }
}

TEST_F(SettingsDlgTest, DefaultRestoresTheThirteenTextsAndAnEmptyOrderShowsThem) {
    TwSettings settings;
    // A two-item order shows that Default restores the entries that were missing, not only their
    // order.
    settings.status_order = {"New", "Running"};
    Open(settings);
    Click("Default");
    EXPECT_EQ(Order(), TwSettings::DefaultStatusOrder());
    EXPECT_EQ(dialog->status_order->GetSelection(), wxNOT_FOUND);

    // Stored empty: shown and handed back as the thirteen texts.
    EXPECT_EQ(Open(TwSettings()).Result().status_order, TwSettings::DefaultStatusOrder());
}

TEST_F(SettingsDlgTest, ColumnBoxesFollowTheFlagsAndWriteThemBack) {
    TwSettingsDlg& dlg = Open(TwSettings());
    ASSERT_EQ(dlg.column_boxes.size(), 6u);
    // Tasks: the third flag is missing and counts as shown.
    const std::vector<wxCheckBox*>& tasks = dlg.column_boxes[1];
    ASSERT_EQ(tasks.size(), 3u);
    EXPECT_EQ(tasks[2]->GetLabel(), "Name");
    EXPECT_TRUE(tasks[0]->GetValue());
    EXPECT_FALSE(tasks[1]->GetValue());
    EXPECT_TRUE(tasks[2]->GetValue());
    EXPECT_FALSE(dlg.column_boxes[4][0]->GetValue());

    tasks[0]->SetValue(false);
    dlg.column_boxes[4][0]->SetValue(true);
    // Result() is called for its effect: it writes each box's state back into the `visible` flags
    // of dlg.pages, filling the missing Tasks flag, so that vector has three entries afterwards.
    dlg.Result();
    EXPECT_EQ(dlg.pages[1].visible, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(dlg.pages[4].visible, (std::vector<bool>{true, true}));
    // Projects keeps its flags, since none of its boxes changed.
    EXPECT_EQ(dlg.pages[0].visible, (std::vector<bool>{true, true}));
}

TEST_F(SettingsDlgTest, OtherPagesHaveOnlyTheirColumnsAndLeaveTheirOptionsAlone) {
    TwSettings settings = Shown();
    // The page ids "projects" and "Tasks" differ from the "tasks" and "history" ids of SixPages(),
    // so none of those pages' own options is built.
    TwSettingsDlg& dlg = Open(settings, {{"Projects", "projects", {"Project"}, {}},
                                         {"Tasks", "Tasks", {"Name"}, {}}});  // not "tasks"
    // The controls have different types; casting to void* lets one list check them all against
    // nullptr.
    for (void* control :
         {(void*)dlg.friendly_name, (void*)dlg.deadline_remaining, (void*)dlg.condense_use,
          (void*)dlg.cpu_long_average, (void*)dlg.cpu_digits, (void*)dlg.progress_digits,
          (void*)dlg.status_order, (void*)dlg.history_logging, (void*)dlg.long_term_after,
          (void*)dlg.history_backup}) {
        EXPECT_EQ(control, nullptr);
    }
    // Although the given settings are Shown(), the fields without a control come back at a default
    // TwSettings' values, not at the given ones.
    const TwSettings result = dlg.Result();
    const TwSettings defaults;
    EXPECT_EQ(result.friendly_name, defaults.friendly_name);
    EXPECT_EQ(result.cpu_digits, defaults.cpu_digits);
    EXPECT_EQ(result.status_order, defaults.status_order);
    EXPECT_EQ(result.long_term_after, defaults.long_term_after);
    EXPECT_EQ(result.history_logging, defaults.history_logging);
    // With no flags given, the single column counts as shown.
    EXPECT_EQ(dlg.pages[1].visible, (std::vector<bool>{true}));
}

}  // namespace

TEST_F(SettingsDlgTest, RulesPageEditsItsOwnCopy) {
    TwRule first, second;
    first.name = "first";
    second.name = "second";
    second.enabled = true;
    second.rearm_at = 1234;
    // The second rule carries enabled and rearm_at, so the comparisons cover more than names.
    const std::vector<TwRule> given = {first, second};
    TwSettingsDlg& dlg = Open(TwSettings(), SixPages(), given);
    ASSERT_NE(dlg.rules_panel, nullptr);
    EXPECT_EQ(dlg.notebook->GetPageText(dlg.notebook->FindPage(dlg.rules_panel)), "Rules");
    EXPECT_EQ(dlg.Rules(), given);

    // The selected row in the panel's list decides which rule Copy duplicates; the copy is
    // appended after the last rule.
    dlg.rules_panel->list->SetSelection(1);
    Click("Copy");
    ASSERT_EQ(dlg.Rules().size(), 3u);
    EXPECT_EQ(dlg.Rules()[2].name, "second (copy)");
    EXPECT_EQ(dlg.Rules()[1], second);  // the run-time state goes along
}
