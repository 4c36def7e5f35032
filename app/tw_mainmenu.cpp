/*
 * Builds the main window's menu bar and binds every enabled menu item to an action of MainFrame.
 * Small tables pair each item's id with its text and with the setting, notebook page, graph mode
 * or web address it drives. The menu builders read these tables to add items, and BindMenuActions
 * reads the same tables to attach handlers, so one table entry both shows and wires an item.
 * Setting switches write gSettings, save it and call Rebuild. FileMenu and ProjectsMenu also store
 * item pointers in the frame so that other frame code can enable or disable those items later.
 */
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>

#include "app/tw_commandjobs.h"
#include "app/tw_mainframe.h"
#include "core/tw_settings.h"
#include "graphs/tw_graphpanel.h"
#include "graphs/tw_graphsview.h"
#include "views/tw_openurl.h"

namespace {

// A menu item that stores one switch of the settings and rebuilds.
struct SettingSwitch {
    int id;
    const char* text;
    // Member pointer into TwSettings: AppendSwitch reads through it to set the check mark, and
    // OnSettingSwitch writes the new state through it.
    bool TwSettings::*setting;
};

// These switches go into the "Filter (combine) tasks on" submenu. Both switch tables are bound to
// OnSettingSwitch, which finds its entry by id, so an id must not appear in both tables.
constexpr SettingSwitch kCombineSwitches[] = {
    {6041, "Computer", &TwSettings::combine_computer},
    {6042, "Project", &TwSettings::combine_project},
    {6043, "Application", &TwSettings::combine_application},
    {6044, "Status", &TwSettings::combine_status},
};

// Appended straight into the Extra menu after the combine submenu, in this order.
constexpr SettingSwitch kFilterSwitches[] = {
    {6019, "Show only active tasks", &TwSettings::filter_only_active},
    {6020, "Show CPU tasks", &TwSettings::filter_cpu},
    {6021, "Show GPU tasks", &TwSettings::filter_gpu},
    {6022, "Show non CPU intensive tasks", &TwSettings::filter_nci},
};

struct PageItem {
    int id;
    const char* text;
    // Passed to notebook->SetSelection, so it must be the notebook index of the page the text
    // names.
    int page;
};

// Table order is menu order, not id order: Computers comes first although its id is the highest.
constexpr PageItem kPageItems[] = {
    {6105, "Computers\tCtrl+Shift+C", TwPageComputers},
    {6100, "Projects\tCtrl+Shift+P", TwPageProjects},
    {6099, "Tasks\tCtrl+Shift+T", TwPageTasks},
    {6101, "Transfers\tCtrl+Shift+X", TwPageTransfers},
    {6102, "Messages\tCtrl+Shift+M", TwPageMessages},
    {6103, "History\tCtrl+Shift+H", TwPageHistory},
    {6106, "Long term History\tCtrl+Shift+L", TwPageLongTerm},
    {6104, "Notices\tCtrl+Shift+N", TwPageNotices},
};

// A graph of the "Graphs" page; kNoGraph marks an item shown disabled.
struct GraphItem {
    int id;
    const char* text;
    // Handed to graphs_view->ShowGraph before the Graphs page is shown; kNoGraph entries get no
    // handler at all.
    int mode;
};

constexpr int kNoGraph = -1;

constexpr GraphItem kGraphItems[] = {
    {6108, "Statistics graph\tCtrl+Shift+S", TwGraphStatistics},
    {6109, "Tasks graph", TwGraphTasks},
    {6110, "Temperature graph", kNoGraph},  // no client reports temperatures
    {6111, "Data transfer graph", TwGraphTransfer},
    {6112, "Deadline graph", TwGraphDeadline},
};

struct HelpLink {
    int id;
    const char* text;
    const char* url;
};

// Each url is opened through TwOpenUrl by the handler bound to its id.
constexpr HelpLink kHelpLinks[] = {
    {6027, "BOINC &home page", "https://boinc.berkeley.edu/"},
    {6028, "BOINC &user manual", "https://boinc.berkeley.edu/wiki/User_manual"},
    {6029, "BOINC &projects", "https://boinc.berkeley.edu/projects.php"},
    {6030, "BOINC message &boards", "https://boinc.berkeley.edu/forum_index.php"},
};

// Ids bound one by one in BindMenuActions. An item whose id has no binding does nothing when
// chosen.
constexpr int kExitId = 5006;
constexpr int kAboutId = 5014;
constexpr int kComputerPaneId = 6015;
constexpr int kStatusBarId = 6016;
constexpr int kProjectSidebarId = 6045;
constexpr int kRefreshId = 6006;
constexpr int kFitTreeId = 6007;
constexpr int kReportAllId = 6008;
constexpr int kBenchmarksId = 6023;
constexpr int kReadConfigId = 6026;
constexpr int kAddComputerId = 6000;
constexpr int kRemoveComputerId = 6001;
constexpr int kFindComputersId = 6005;
constexpr int kStartClientId = 6011;
constexpr int kStopClientId = 6012;
constexpr int kAddProjectId = 6004;
constexpr int kAccountManagerId = 6009;
constexpr int kBoincPrefsId = 6010;
constexpr int kProxySettingsId = 6018;
constexpr int kEditCcConfigId = 6024;
// The mode submenus' ids, bound as one range.
constexpr int kFirstModeId = kTwModeNetworkId;
// The range binding sends every id from kFirstModeId through 6040 to OnModeChange, so an item that
// ModeMenu creates outside this range gets no handler.
constexpr int kLastModeId = 6040;
constexpr int kSettingsId = 6003;
constexpr int kColoursAndFontsId = 6017;  // the same settings dialog
constexpr int kReadColoursId = 6013;
constexpr int kWriteColoursId = 6014;

// Shown but not (or not yet) backed by an action: it never sends a command.
wxMenuItem* Disabled(wxMenu* menu, int id, const wxString& text) {
    wxMenuItem* item = menu->Append(id, text);
    item->Enable(false);
    return item;
}

void AppendSwitch(wxMenu* menu, const SettingSwitch& entry) {
    // The check mark mirrors gSettings at the time of building, so a rebuilt menu always matches
    // the saved switch.
    menu->AppendCheckItem(entry.id, entry.text)->Check(gSettings.*entry.setting);
}

wxMenu* FileMenu(MainFrame& frame) {
    auto* menu = new wxMenu;
    // Enabled by every rebuild as the local computers' connections stand.
    frame.start_client_item = menu->Append(kStartClientId, "Start BOINC Client (localhost)");
    frame.stop_client_item = menu->Append(kStopClientId, "Stop BOINC Client (localhost)");
    menu->AppendSeparator();
    menu->Append(kReadColoursId, "Read color settings...");
    menu->Append(kWriteColoursId, "Write color settings...");
    menu->AppendSeparator();
    menu->Append(kExitId, "E&xit\tCtrl-Q");
    return menu;
}

wxMenu* ViewMenu() {
    auto* menu = new wxMenu;
    for (const char* text :
         {"Toolbar graphic", "Toolbar operation", "Toolbar allow", "Selection bar"}) {
        // These use wxID_ANY and are never bound, so they have no id that could be matched.
        Disabled(menu, wxID_ANY, text);
    }
    // Starts checked without reading a setting, unlike the project sidebar item below it.
    menu->AppendCheckItem(kComputerPaneId, "Sidebar computer selection")->Check(true);
    menu->AppendCheckItem(kProjectSidebarId, "Sidebar project selection")
        ->Check(gSettings.project_sidebar);
    // Starts checked; OnStatusBarSwitch only reacts to later toggles.
    menu->AppendCheckItem(kStatusBarId, "Status bar")->Check(true);
    menu->AppendSeparator();
    menu->Append(kRefreshId, "&Refresh now\tF5");
    menu->Append(kFitTreeId, "&Fit computer list to names");
    return menu;
}

wxMenu* ComputerMenu() {
    auto* menu = new wxMenu;
    menu->Append(kFindComputersId, "&Find computers...");
    menu->Append(kAddComputerId, "&Add computer...\tCtrl-N");
    menu->Append(kRemoveComputerId, "&Remove computer");
    return menu;
}

wxMenu* ShowMenu() {
    auto* menu = new wxMenu;
    for (const PageItem& item : kPageItems) {
        menu->Append(item.id, item.text);
    }
    menu->AppendSeparator();
    for (const GraphItem& item : kGraphItems) {
        // A graph without a mode is still listed, but greyed out.
        if (item.mode == kNoGraph) {
            Disabled(menu, item.id, item.text);
        } else {
            menu->Append(item.id, item.text);
        }
    }
    menu->AppendSeparator();
    Disabled(menu, wxID_ANY, "Heatvane");
    menu->AppendSeparator();
    // 6107 and 6113 are written out again in BindMenuActions, where they select the Log and Rules
    // log pages; the two places must change together.
    menu->Append(6107, "Log");
    menu->Append(6113, "Rules log");
    return menu;
}

wxMenu* ProjectsMenu(MainFrame& frame) {
    auto* menu = new wxMenu;
    menu->Append(kAddProjectId, "Add a new project...");
    menu->Append(kAccountManagerId, "Account manager...");
    Disabled(menu, wxID_ANY, "Synchronize with");
    Disabled(menu, wxID_ANY, "Set debt");
    menu->AppendSeparator();
    // Starts disabled, yet a handler is bound to kReportAllId, so enabling this stored item is
    // enough to make it work.
    frame.report_all_item = Disabled(menu, kReportAllId, "Report all completed tasks");
    return menu;
}

wxMenu* ExtraMenu(MainFrame& frame) {
    auto* menu = new wxMenu;
    menu->Append(kSettingsId, "Quellmark settings...");
    menu->Append(kColoursAndFontsId, "Quellmark colors and fonts...");
    menu->AppendSeparator();
    menu->Append(kBoincPrefsId, "BOINC preference...");
    menu->Append(kProxySettingsId, "BOINC proxy settings...");
    menu->AppendSeparator();
    // Once AppendSubMenu is called, the Extra menu owns the submenu, so it is never deleted here.
    auto* combine = new wxMenu;
    for (const SettingSwitch& entry : kCombineSwitches) {
        AppendSwitch(combine, entry);
    }
    menu->AppendSubMenu(combine, "Filter (combine) tasks on");
    for (const SettingSwitch& entry : kFilterSwitches) {
        AppendSwitch(menu, entry);
    }
    menu->AppendSeparator();
    menu->Append(kBenchmarksId, "Run CPU benchmarks");
    menu->AppendSeparator();
    menu->Append(kEditCcConfigId, "Edit config file (cc_config.xml)...");
    // Id 6025 has no binding; the item is only shown.
    Disabled(menu, 6025, "Edit config file (app_config.xml)");
    menu->Append(kReadConfigId, "Read config files (cc/app_config.xml)");
    menu->AppendSeparator();
    // Each submenu is built from its own base id, and all of their items are handled by the single
    // range binding to OnModeChange.
    menu->AppendSubMenu(frame.ModeMenu(kTwModeNetworkId), "Allow network communication");
    menu->AppendSubMenu(frame.ModeMenu(kTwModeRunId), "Allow to run");
    menu->AppendSubMenu(frame.ModeMenu(kTwModeGpuId), "Allow to run GPU");
    return menu;
}

wxMenu* HelpMenu() {
    auto* menu = new wxMenu;
    for (const HelpLink& link : kHelpLinks) {
        menu->Append(link.id, link.text);
    }
    menu->AppendSeparator();
    menu->Append(kAboutId, "&About Tarnwick...");
    return menu;
}

}  // namespace

// The menus appear on the bar in the order they are appended. SetMenuBar hands ownership of the
// bar to the frame, and the handlers are bound afterwards.
void MainFrame::BuildMenu() {
    auto* bar = new wxMenuBar;
    bar->Append(FileMenu(*this), "&File");
    bar->Append(ViewMenu(), "&View");
    bar->Append(ComputerMenu(), "&Computer");
    bar->Append(ShowMenu(), "&Show");
    bar->Append(ProjectsMenu(*this), "&Projects");
    bar->Append(ExtraMenu(*this), "&Extra");
    bar->Append(HelpMenu(), "&Help");
    SetMenuBar(bar);
    BindMenuActions();
}

// Every binding is made on the frame: menu events from its bar reach the frame and are routed here
// by id.
void MainFrame::BindMenuActions() {
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Close(true); }, kExitId);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnClientPower(true); }, kStartClientId);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnClientPower(false); }, kStopClientId);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnFindComputers(); }, kFindComputersId);
    Bind(wxEVT_MENU, &MainFrame::OnAddComputer, this, kAddComputerId);
    Bind(wxEVT_MENU, &MainFrame::OnRemoveComputer, this, kRemoveComputerId);
    // IsChecked gives the state of the check item after the click, so the pane follows the mark.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& e) { ShowComputerPane(e.IsChecked()); },
        kComputerPaneId);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& e) { ShowProjectSidebar(e.IsChecked()); },
        kProjectSidebarId);
    Bind(wxEVT_MENU, &MainFrame::OnStatusBarSwitch, this, kStatusBarId);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Rebuild(); }, kRefreshId);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            // The stored sash position is zeroed and saved before FitTreePane(true) sizes the
            // computer list to the names.
            gSettings.tree_sash = 0;
            gSettings.Save();
            FitTreePane(true);
        },
        kFitTreeId);
    for (const PageItem& item : kPageItems) {
        // The page is copied into each lambda, so every handler keeps the page of its own table
        // entry.
        Bind(
            wxEVT_MENU, [this, page = item.page](wxCommandEvent&) { ShowPage(page); }, item.id);
    }
    for (const GraphItem& item : kGraphItems) {
        if (item.mode != kNoGraph) {
            Bind(
                wxEVT_MENU,
                [this, mode = item.mode](wxCommandEvent&) {
                    // The graph is chosen first, so the page already shows the requested graph
                    // when it comes forward.
                    graphs_view->ShowGraph(mode);
                    ShowPage(TwPageGraphs);
                },
                item.id);
        }
    }
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ShowPage(TwPageLog); }, 6107);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ShowPage(TwPageRulesLog); }, 6113);
    // Both switch tables go to one handler; it looks up the entry by the event's id.
    for (const auto* table : {&kCombineSwitches, &kFilterSwitches}) {
        for (const SettingSwitch& entry : *table) {
            Bind(wxEVT_MENU, &MainFrame::OnSettingSwitch, this, entry.id);
        }
    }
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnReportAll(); }, kReportAllId);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnBenchmarks(); }, kBenchmarksId);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnReadConfig(); }, kReadConfigId);
    // One binding covers the whole id range, and OnModeChange receives the exact id to tell the
    // submenu and the mode apart.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& e) { OnModeChange(e.GetId()); }, kFirstModeId,
        kLastModeId);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnAddProject(); }, kAddProjectId);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnAccountManager(); }, kAccountManagerId);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnBoincSettings(); }, kBoincPrefsId);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnProxySettings(); }, kProxySettingsId);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnEditCcConfig(); }, kEditCcConfigId);
    // Both items open the same settings dialog.
    for (int id : {kSettingsId, kColoursAndFontsId}) {
        Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { OnSettings(); }, id);
    }
    // Matching the menu texts, false reads the colour file and true writes it.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnColourFile(false); }, kReadColoursId);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnColourFile(true); }, kWriteColoursId);
    for (const HelpLink& link : kHelpLinks) {
        Bind(
            wxEVT_MENU, [this, url = link.url](wxCommandEvent&) { TwOpenUrl(this, url); }, link.id);
    }
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            wxMessageBox("Tarnwick\n\nWatches and controls many BOINC clients at once.",
                         "About Tarnwick", wxOK | wxICON_INFORMATION, this);
        },
        kAboutId);
}

// Selecting the page already shown raises no page change, so no rebuild.
void MainFrame::ShowPage(int page) {
    notebook->SetSelection(page);
}

// Scans both switch tables for the entry with the event's id and writes the item's new check state
// through its member pointer. For example, checking "Show GPU tasks" (6021) sets filter_gpu to
// true. The settings are then saved and the views rebuilt, which also rebuilds the menus from the
// saved values.
void MainFrame::OnSettingSwitch(wxCommandEvent& event) {
    for (const auto* table : {&kCombineSwitches, &kFilterSwitches}) {
        for (const SettingSwitch& entry : *table) {
            if (entry.id == event.GetId()) {
                gSettings.*entry.setting = event.IsChecked();
            }
        }
    }
    gSettings.Save();
    Rebuild();
}

void MainFrame::OnStatusBarSwitch(wxCommandEvent& event) {
    // Show only hides or reveals the bar; SendSizeEvent makes the frame lay out again, so the
    // client area grows into the freed space or gives it back.
    GetStatusBar()->Show(event.IsChecked());
    SendSizeEvent();
}
