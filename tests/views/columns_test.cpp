/*
 * Tests how column visibility choices are stored in the configuration file and read back with
 * defaults, how menu ids map back to column numbers, how hidden columns get width zero, and how
 * the column menu is built. Each storage test holds a TwTempHome and expects to start with no
 * stored entries. The menu test needs a display and skips without one.
 */
#include "views/tw_columns.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <wx/menu.h>

#include "core/tw_config.h"
#include "tests/support/temp_home.h"
#include "tests/support/wx_gui_environment.h"

namespace {

// Reads the whole configuration file as text, so a test can check exactly which groups and entries
// a save wrote.
std::string ConfigText() {
    std::ifstream file(TwConfigPath().ToStdString());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ColumnStorage, EntriesNameTheViewAndTheColumnNumber) {
    EXPECT_EQ(TwColumnEntry("transfers", 5), "/Columns/transfers/5");
    EXPECT_EQ(TwColumnEntry("tasks", 16), "/Columns/tasks/16");
    EXPECT_EQ(TwColumnEntry("history", 0), "/Columns/history/0");
}

// With nothing stored, a list view shows every column. The task view shows the first
// kTaskColumnsShownByDefault columns, which the loop expects to be indexes 0 to 10.
TEST(ColumnStorage, ANewInstallationShowsListColumnsAndTheFirstElevenTaskColumns) {
    TwTempHome home;
    EXPECT_EQ(TwLoadColumnsShown("projects", 3, 3), (std::vector<bool>{true, true, true}));
    const std::vector<bool> tasks =
        TwLoadColumnsShown(kTaskColumnsKey, 17, kTaskColumnsShownByDefault);
    ASSERT_EQ(tasks.size(), 17u);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        EXPECT_EQ(tasks[i], i <= 10) << i;
    }
}

TEST(ColumnStorage, OneChoiceWritesOneEntryUnderTheViewKey) {
    TwTempHome home;
    TwSaveColumnShown("transfers", 5, false);
    // One save writes the parent group, the view's group and a single 0 entry. Loading six columns
    // then keeps the other five at their default true.
    EXPECT_EQ(ConfigText(), "[Columns]\n[Columns/transfers]\n5=0\n");
    EXPECT_EQ(TwLoadColumnsShown("transfers", 6, 6),
              (std::vector<bool>{true, true, true, true, true, false}));
    // The two history pages share their key, so they share the entries.
    TwSaveColumnShown("history", 1, false);
    EXPECT_FALSE(TwLoadColumnsShown("history", 2, 2)[1]);
    EXPECT_TRUE(TwLoadColumnsShown("transfers", 2, 2)[1]);
}

TEST(ColumnStorage, AllFlagsAreWrittenAndReadBack) {
    TwTempHome home;
    // Every flag is false except column 12, so the read must override the defaults for columns 0
    // to 10 and 13 to 16.
    const std::vector<bool> flags(17, false);
    std::vector<bool> mixed = flags;
    mixed[12] = true;
    TwSaveColumnsShown(kTaskColumnsKey, mixed);
    EXPECT_EQ(TwLoadColumnsShown(kTaskColumnsKey, 17, kTaskColumnsShownByDefault), mixed);
    // Entries beyond the stored ones keep their defaults.
    EXPECT_TRUE(TwLoadColumnsShown(kTaskColumnsKey, 18, 18)[17]);
}

TEST(ColumnMenu, MenuIdsMapBackToColumns) {
    const struct {
        int id;
        int column;
    } cases[] = {{6899, 0}, {6903, 4}, {6906, 7}, {6907, -1}, {6898, -1}, {0, -1}};
    for (const auto& c : cases) {
        // Ids count up from the base, one per column. With 8 columns, 6906 is the last column's
        // id, while the id just past it, the id just below the base and 0 all map to -1.
        EXPECT_EQ(TwColumnOfMenuId(c.id, kListColumnMenuId, 8), c.column) << c.id;
    }
    EXPECT_EQ(TwColumnOfMenuId(6949 + 16, kTaskColumnMenuId, 17), 16);
}

TEST(ColumnMenu, HiddenColumnsGetWidthZeroAndShownOnesTheirRememberedWidth) {
    // Widths and flags pair by index. A width with no flag, as the second in the second call,
    // keeps its remembered value.
    EXPECT_EQ(TwColumnWidths({100, 80, 60}, {true, false, true}), (std::vector<int>{100, 0, 60}));
    EXPECT_EQ(TwColumnWidths({100, 80}, {false}), (std::vector<int>{0, 80}));
}

TEST(ColumnMenu, OneCheckItemPerColumnTickedWhenShown) {
    if (!TwWxGuiReady()) {
        GTEST_SKIP() << "no display";
    }
    // The ids count from the same list base as above, so 6900 is the second column "Status", which
    // is unticked, and 6901 is the ticked third.
    const std::unique_ptr<wxMenu> menu =
        TwColumnMenu({"Project", "Status", "Size"}, {true, false, true}, kListColumnMenuId);
    ASSERT_EQ(menu->GetMenuItemCount(), 3u);
    const wxMenuItem* status = menu->FindItem(6900);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetItemLabelText(), "Status");
    EXPECT_TRUE(status->IsCheckable());
    EXPECT_FALSE(status->IsChecked());
    EXPECT_TRUE(menu->FindItem(6901)->IsChecked());
}

}  // namespace
