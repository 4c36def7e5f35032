// The menu bar: every item's text, id, kind and first state, and what the
// window's own items do.
#include <algorithm>

#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>

#include "graphs/tw_graphpanel.h"
#include "graphs/tw_graphsview.h"
#include "tests/app/frame_fixture.h"

namespace {

// The kind of a collected line. A submenu item is recorded as Submenu even when checkable, and
// separators are marked apart.
enum Kind { Normal, Check, Submenu, Separator };

// One line of the menu bar; id 0 stands for an automatically chosen id.
struct Line {
    wxString menu;
    int id;
    wxString text;
    Kind kind;
    bool enabled;
    bool checked;
};

// Compares all six fields so that EXPECT_EQ can compare whole lines; operator<< lets gtest print a
// line on failure.
bool operator==(const Line& a, const Line& b) {
    return a.menu == b.menu && a.id == b.id && a.text == b.text && a.kind == b.kind &&
           a.enabled == b.enabled && a.checked == b.checked;
}

std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << line.menu << " " << line.id << " '" << line.text << "' kind " << line.kind
               << (line.enabled ? " enabled" : " disabled") << (line.checked ? " checked" : "");
}

// Walks the menu depth first. A submenu's own line is tagged with the outer title, and its items
// follow at once, tagged with the submenu's label. Separators always record id 0, enabled and
// unchecked.
void Collect(const wxString& title, const wxMenu& menu, std::vector<Line>& lines) {
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) {
            lines.push_back({title, 0, "", Separator, true, false});
            continue;
        }
        // Automatically chosen ids are negative and are recorded as 0, so the expected table need
        // not know their values.
        const int id = item->GetId() < 0 ? 0 : item->GetId();
        const Kind kind = item->IsSubMenu() ? Submenu : item->IsCheckable() ? Check : Normal;
        lines.push_back({title, id, item->GetItemLabel(), kind, item->IsEnabled(),
                         item->IsCheckable() && item->IsChecked()});
        if (item->IsSubMenu()) {
            Collect(item->GetItemLabel(), *item->GetSubMenu(), lines);
        }
    }
}

// Collects the top-level menus in bar order, each under its own label with accelerator marks kept.
std::vector<Line> MenuLines(const wxMenuBar& bar) {
    std::vector<Line> lines;
    for (size_t i = 0; i < bar.GetMenuCount(); ++i) {
        Collect(bar.GetMenuLabel(i), *bar.GetMenu(i), lines);
    }
    return lines;
}

class MenuTest : public FrameTest {
  protected:
    // Loads a fresh TwSettings so a test can check what was saved, not only the in-memory
    // gSettings.
    static TwSettings Stored() {
        TwSettings stored;
        stored.Load();
        return stored;
    }
};

// The settings are fixed before opening so the check marks start in a known state. With the
// sidebar on, 6045 starts checked. With combine_project and filter_gpu off, 6042 and 6021 start
// unchecked.
TEST_F(MenuTest, TextsIdsKindsAndFirstStates) {
    gSettings.project_sidebar = true;
    gSettings.combine_project = false;
    gSettings.filter_gpu = false;
    MainFrame& main = Open({Computer("idle", "", false)});
    // The combine label is both the Extra item's text and the title of its own items' lines, which
    // follow it directly.
    const wxString extra = "&Extra", combine = "Filter (combine) tasks on";
    const std::vector<Line> want = {
        {"&File", 6011, "Start BOINC Client (localhost)", Normal, true, false},
        {"&File", 6012, "Stop BOINC Client (localhost)", Normal, true, false},
        {"&File", 0, "", Separator, true, false},
        {"&File", 6013, "Read color settings...", Normal, true, false},
        {"&File", 6014, "Write color settings...", Normal, true, false},
        {"&File", 0, "", Separator, true, false},
        {"&File", 5006, "E&xit\tCtrl-Q", Normal, true, false},
        {"&View", 0, "Toolbar graphic", Normal, false, false},
        {"&View", 0, "Toolbar operation", Normal, false, false},
        {"&View", 0, "Toolbar allow", Normal, false, false},
        {"&View", 0, "Selection bar", Normal, false, false},
        {"&View", 6015, "Sidebar computer selection", Check, true, true},
        {"&View", 6045, "Sidebar project selection", Check, true, true},
        {"&View", 6016, "Status bar", Check, true, true},
        {"&View", 0, "", Separator, true, false},
        {"&View", 6006, "&Refresh now\tF5", Normal, true, false},
        {"&View", 6007, "&Fit computer list to names", Normal, true, false},
        {"&Computer", 6005, "&Find computers...", Normal, true, false},
        {"&Computer", 6000, "&Add computer...\tCtrl-N", Normal, true, false},
        {"&Computer", 6001, "&Remove computer", Normal, true, false},
        {"&Show", 6105, "Computers\tCtrl+Shift+C", Normal, true, false},
        {"&Show", 6100, "Projects\tCtrl+Shift+P", Normal, true, false},
        {"&Show", 6099, "Tasks\tCtrl+Shift+T", Normal, true, false},
        {"&Show", 6101, "Transfers\tCtrl+Shift+X", Normal, true, false},
        {"&Show", 6102, "Messages\tCtrl+Shift+M", Normal, true, false},
        {"&Show", 6103, "History\tCtrl+Shift+H", Normal, true, false},
        {"&Show", 6106, "Long term History\tCtrl+Shift+L", Normal, true, false},
        {"&Show", 6104, "Notices\tCtrl+Shift+N", Normal, true, false},
        {"&Show", 0, "", Separator, true, false},
        {"&Show", 6108, "Statistics graph\tCtrl+Shift+S", Normal, true, false},
        {"&Show", 6109, "Tasks graph", Normal, true, false},
        {"&Show", 6110, "Temperature graph", Normal, false, false},
        {"&Show", 6111, "Data transfer graph", Normal, true, false},
        {"&Show", 6112, "Deadline graph", Normal, true, false},
        {"&Show", 0, "", Separator, true, false},
        {"&Show", 0, "Heatvane", Normal, false, false},
        {"&Show", 0, "", Separator, true, false},
        {"&Show", 6107, "Log", Normal, true, false},
        {"&Show", 6113, "Rules log", Normal, true, false},
        {"&Projects", 6004, "Add a new project...", Normal, true, false},
        {"&Projects", 6009, "Account manager...", Normal, true, false},
        {"&Projects", 0, "Synchronize with", Normal, false, false},
        {"&Projects", 0, "Set debt", Normal, false, false},
        {"&Projects", 0, "", Separator, true, false},
        {"&Projects", 6008, "Report all completed tasks", Normal, false, false},
        {extra, 6003, "Quellmark settings...", Normal, true, false},
        {extra, 6017, "Quellmark colors and fonts...", Normal, true, false},
        {extra, 0, "", Separator, true, false},
        {extra, 6010, "BOINC preference...", Normal, true, false},
        {extra, 6018, "BOINC proxy settings...", Normal, true, false},
        {extra, 0, "", Separator, true, false},
        {extra, 0, combine, Submenu, true, false},
        {combine, 6041, "Computer", Check, true, true},
        {combine, 6042, "Project", Check, true, false},
        {combine, 6043, "Application", Check, true, true},
        {combine, 6044, "Status", Check, true, true},
        {extra, 6019, "Show only active tasks", Check, true, false},
        {extra, 6020, "Show CPU tasks", Check, true, true},
        {extra, 6021, "Show GPU tasks", Check, true, false},
        {extra, 6022, "Show non CPU intensive tasks", Check, true, true},
        {extra, 0, "", Separator, true, false},
        {extra, 6023, "Run CPU benchmarks", Normal, true, false},
        {extra, 0, "", Separator, true, false},
        {extra, 6024, "Edit config file (cc_config.xml)...", Normal, true, false},
        {extra, 6025, "Edit config file (app_config.xml)", Normal, false, false},
        {extra, 6026, "Read config files (cc/app_config.xml)", Normal, true, false},
        {extra, 0, "", Separator, true, false},
        {extra, 0, "Allow network communication", Submenu, true, false},
        {extra, 0, "Allow to run", Submenu, true, false},
        {extra, 0, "Allow to run GPU", Submenu, true, false},
    };
    // The mode submenus' items and the help menu's texts are not fixed here.
    const std::vector<wxString> modes = {"Allow network communication", "Allow to run",
                                         "Allow to run GPU"};
    // Help lines keep only their ids. Lines of the three mode submenus are left out, but their
    // Submenu entries under Extra stay.
    std::vector<Line> got;
    std::vector<int> help_ids;
    for (const Line& line : MenuLines(*main.GetMenuBar())) {
        if (line.menu == "&Help") {
            help_ids.push_back(line.id);
        } else if (std::find(modes.begin(), modes.end(), line.menu) == modes.end()) {
            got.push_back(line);
        }
    }
    // The sizes are asserted first so that the element loop cannot index past the end of got.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i], want[i]) << i;
    }
    // The 0 is either a separator or an item with an automatically chosen id; Collect records both
    // as 0.
    EXPECT_EQ(help_ids, (std::vector<int>{6027, 6028, 6029, 6030, 0, 5014}));
    EXPECT_EQ(main.report_all_item->GetId(), 6008);
    EXPECT_EQ(main.start_client_item->GetId(), 6011);
    EXPECT_EQ(main.stop_client_item->GetId(), 6012);
}

// Tasks is clicked last because it is the first page shown. Coming after Rules log, its click
// shows up as a real page change.
TEST_F(MenuTest, PageItemsSelectTheirPages) {
    MainFrame& main = Open({Computer("idle", "", false)});
    const struct {
        int id;
        int page;
    } cases[] = {{6105, TwPageComputers}, {6100, TwPageProjects}, {6101, TwPageTransfers},
                 {6102, TwPageMessages},  {6103, TwPageHistory},  {6106, TwPageLongTerm},
                 {6104, TwPageNotices},   {6107, TwPageLog},      {6113, TwPageRulesLog},
                 {6099, TwPageTasks}};
    for (const auto& c : cases) {
        Click(c.id);
        EXPECT_EQ(main.notebook->GetSelection(), c.page) << c.id;
    }
}

// The first click switches to the Graphs page. The later ones find it already shown and change
// only the graph, and the choice control's index always matches the panel mode.
TEST_F(MenuTest, GraphItemsShowTheirGraphOnTheGraphsPage) {
    MainFrame& main = Open({Computer("idle", "", false)});
    GraphsView& graphs = *main.graphs_view;
    const struct {
        int id;
        int mode;
    } cases[] = {{6112, TwGraphDeadline},
                 {6109, TwGraphTasks},  // the page is already shown: only the graph changes
                 {6111, TwGraphTransfer},
                 {6108, TwGraphStatistics}};
    for (const auto& c : cases) {
        Click(c.id);
        EXPECT_EQ(main.notebook->GetSelection(), TwPageGraphs) << c.id;
        EXPECT_EQ(graphs.panel->mode, c.mode) << c.id;
        EXPECT_EQ(graphs.choice->GetSelection(), c.mode) << c.id;
    }
    // Shown before any snapshot: empty graphs, fed by the page change.
    EXPECT_TRUE(graphs.panel->series.empty());
    // With no snapshot yet, the panel has no series and fifteen bins that are all zero.
    EXPECT_EQ(graphs.panel->bins, std::vector<int>(15, 0));
}

// Each check item is set to the given state. The test expects the new value in gSettings and in a
// fresh load of the stored settings right away.
TEST_F(MenuTest, SettingSwitchesAreStoredAtOnce) {
    Open({Computer("idle", "", false)});
    const struct {
        int id;
        bool TwSettings::*setting;
        bool value;
    } cases[] = {
        {6041, &TwSettings::combine_computer, false},
        {6042, &TwSettings::combine_project, false},
        {6043, &TwSettings::combine_application, false},
        {6044, &TwSettings::combine_status, false},
        {6019, &TwSettings::filter_only_active, true},
        {6020, &TwSettings::filter_cpu, false},
        {6021, &TwSettings::filter_gpu, false},
        {6022, &TwSettings::filter_nci, false},
    };
    for (const auto& c : cases) {
        // Click with a value sets the item's check state before the menu event is sent.
        Click(c.id, c.value);
        EXPECT_EQ(gSettings.*c.setting, c.value) << c.id;
        EXPECT_EQ(Stored().*c.setting, c.value) << c.id;
    }
}

// The stored sash of 250 is reused when the computer pane is shown again. Hiding the project
// sidebar also clears the selected project.
TEST_F(MenuTest, PaneAndStatusBarSwitches) {
    gSettings.tree_sash = 250;
    MainFrame& main = Open({Computer("idle", "", false)});

    Click(6045, true);
    EXPECT_TRUE(Stored().project_sidebar);
    EXPECT_TRUE(main.inner_splitter->IsSplit());
    EXPECT_EQ(main.inner_splitter->GetWindow1(), main.project_book);
    main.selected_project = "Einstein";
    Click(6045, false);
    EXPECT_FALSE(Stored().project_sidebar);
    EXPECT_FALSE(main.inner_splitter->IsSplit());
    EXPECT_EQ(main.selected_project, "");

    Click(6015, false);
    EXPECT_FALSE(main.outer_splitter->IsSplit());
    Click(6015, true);
    EXPECT_TRUE(main.outer_splitter->IsSplit());
    EXPECT_EQ(main.outer_splitter->GetWindow1(), main.computer_book);
    EXPECT_EQ(main.outer_splitter->GetWindow2(), main.inner_splitter);
    EXPECT_EQ(main.outer_splitter->GetSashPosition(), 250);

    // "Fit computer list to names" resets the sash setting to 0 in memory and in storage.
    Click(6007);
    EXPECT_EQ(gSettings.tree_sash, 0);
    EXPECT_EQ(Stored().tree_sash, 0);

    Click(6016, false);
    EXPECT_FALSE(main.GetStatusBar()->IsShown());
    Click(6016, true);
    EXPECT_TRUE(main.GetStatusBar()->IsShown());
}

// The size is read after pumping events so it reflects the applied resize. Exit closes the window,
// so the fixture's pointer is cleared. The stored geometry must match that size and not be marked
// maximised.
TEST_F(MenuTest, ExitClosesAndStoresTheGeometry) {
    MainFrame& main = Open({Computer("idle", "", false)});
    main.SetSize(1000, 700);
    Settle();
    const wxSize size = main.GetSize();
    Click(5006);
    frame = nullptr;  // gone with the close
    const TwSettings stored = Stored();
    EXPECT_FALSE(stored.window_maximized);
    EXPECT_EQ(stored.window_width, size.GetWidth());
    EXPECT_EQ(stored.window_height, size.GetHeight());
}

}  // namespace
