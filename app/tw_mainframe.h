// The one main window: the computers tree, the project side bar, the
// notebook of pages and the status bar, fed by one poller per enabled
// computer. Everything here runs on the GUI thread; pollers reach the frame
// only through calls queued on the application (OnSnapshot).
//
// The methods are spread over files by concern: tw_mainframe.cpp (the
// construction), tw_mainmenu.cpp (BuildMenu), tw_snapshotintake.cpp
// (OnSnapshot and the rebuild scheduling), tw_rebuild.cpp (Rebuild),
// tw_computertree.cpp (both trees), tw_pollerlife.cpp (pollers and close),
// tw_commands.cpp (the commands sent to clients), tw_rulerun.cpp (the rule
// passes and their actions), tw_remoteeditors.cpp (the proxy and
// cc_config.xml editors), tw_projectattach.cpp (project attach, account
// manager, known projects), tw_computerops.cpp (editing the computer list),
// tw_findcomputers.cpp (the LAN scan), tw_clientpower.cpp (starting and
// stopping the local client), tw_prefsedit.cpp (the remote preferences),
// tw_settingscommand.cpp (the settings dialog) and tw_colourcommand.cpp (the
// colour file).
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <wx/bookctrl.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/treebase.h>

#include "app/tw_framehandle.h"
#include "app/tw_historyintake.h"
#include "app/tw_knownprojects.h"
#include "app/tw_snapshotmerge.h"
#include "app/tw_treedata.h"
#include "core/tw_computer.h"
#include "core/tw_config.h"
#include "core/tw_poller.h"
#include "core/tw_snapshot.h"
#include "history/tw_history.h"
#include "rules/tw_ruleengine.h"

class GR_PROXY_INFO;
class wxMenu;
class wxMenuItem;
class wxNotebook;
class wxSplitterWindow;
class wxTreeCtrl;
class ComputersView;
class GraphsView;
class HistoryView;
class LogView;
class MessagesView;
class NoticesView;
class ProjectsView;
class TasksView;
class TransfersView;
struct TwPrefsFetch;
class TwSettingsDlg;
struct TwColumnPage;

// Page indexes of the main notebook.
enum TwPage : int {
    TwPageTasks = 0,
    TwPageProjects,
    TwPageTransfers,
    TwPageMessages,
    TwPageHistory,
    TwPageNotices,
    TwPageComputers,
    TwPageGraphs,
    TwPageLongTerm,
    TwPageLog,
    TwPageRulesLog,
    TwPageCount
};

class MainFrame : public wxFrame {
  public:
    MainFrame();
    ~MainFrame() override;

    // Menu bar (tw_mainmenu.cpp).
    void BuildMenu();

    // Snapshot intake (tw_snapshotintake.cpp).
    void OnSnapshot(const wxString& name, std::shared_ptr<TwSnapshot> snapshot);
    void ScheduleRebuild();

    // Fills the visible page from the snapshots (tw_rebuild.cpp).
    void Rebuild();

    // History store upkeep (tw_historyupkeep.cpp): opening it at start-up,
    // after saying how this start's copy of the legacy store went, and the
    // hourly move of old rows to the long-term table.
    void OpenHistory(const TwLegacyHistoryCopy& legacy);
    void OnHistoryTimer(wxTimerEvent& event);

    // Computers tree and project side bar (tw_computertree.cpp).
    void RebuildTree();
    void RefreshProjectTree(const std::vector<TwProjectRow>& projects,
                            const std::vector<TwTaskRow>& tasks);
    bool Includes(const wxString& computer) const;
    bool IncludesProject(const wxString& project) const;
    void FitTreePane(bool fit);
    void ShowComputerPane(bool show);
    void ShowProjectSidebar(bool show);

    // Pollers and closing (tw_pollerlife.cpp).
    void StartPollers();
    void StopPollers();
    void OnClose(wxCloseEvent& event);

    // Commands on clients (tw_commands.cpp).
    void OnTaskOp(const std::vector<TwTaskRow>& rows, const wxString& op);
    void OnProjectOp(const std::vector<TwProjectRow>& rows, const wxString& op);
    void OnTransferOp(const std::vector<TwTransferRow>& rows, const wxString& op);
    void OnReportAll();
    void OnBenchmarks();
    void OnReadConfig();
    void OnModeChange(int id);
    wxMenu* ModeMenu(int base);  // the caller owns the menu
    wxString TargetComputer();
    // The configured computers inside the tree selection, in list order,
    // disabled ones included (they have no poller).
    std::vector<wxString> IncludedComputers() const;

    // Remote editors (tw_remoteeditors.cpp).
    void OnProxySettings();
    void ShowProxyDialog(const wxString& name, const GR_PROXY_INFO& proxy);
    void OnEditCcConfig();
    void ShowConfigEditor(const wxString& name, const wxString& text);

    // Projects and account managers (tw_projectattach.cpp).
    void OnAccountManager();
    void OnAddProject();
    // Starts the thread that fetches known_projects once.
    void LoadKnownProjects();

    // Rules (tw_rulerun.cpp): one pass over every snapshot, and one action.
    void RunRules();
    void DispatchRule(const TwRuleAction& action);

    // The computer list (tw_computerops.cpp, tw_findcomputers.cpp).
    void OnAddComputer(wxCommandEvent& event);
    void OnRemoveComputer(wxCommandEvent& event);
    void OnComputerOp(const std::vector<wxString>& names, const wxString& op);
    void OnComputerEdit(const wxString& name, int column, const wxString& text);
    void OnFindComputers();

    // The local client (tw_clientpower.cpp): true starts it, false stops it.
    void OnClientPower(bool start);

    // Remote preferences editing (tw_prefsedit.cpp).
    void OnBoincSettings();
    void ShowPrefsDialog(const wxString& name, const wxString& address,
                         const TwPrefsFetch& fetched);

    // Settings dialog and colour file (tw_settingscommand.cpp,
    // tw_colourcommand.cpp).
    void OnSettings();
    std::vector<TwColumnPage> ColumnPages() const;    // what the dialog's column tabs show
    void ApplySettings(const TwSettingsDlg& dialog);  // after an OK
    void OnColourFile(bool write);
    void ColourFile(bool write, const wxString& path);  // once the file is chosen

    // Members, in the order of their description; GUI thread only. Window
    // and menu-item pointers do not own: the toolkit destroys them.
    wxTreeCtrl* computer_tree = nullptr;
    wxTreeItemId all_computers_item;
    wxSplitterWindow* outer_splitter = nullptr;
    wxNotebook* computer_book = nullptr;
    wxSplitterWindow* inner_splitter = nullptr;
    wxNotebook* project_book = nullptr;
    wxTreeCtrl* project_tree = nullptr;
    wxTreeItemId all_projects_item;
    wxString selected_project;  // empty = all projects
    std::vector<wxString> project_names;
    wxNotebook* notebook = nullptr;
    wxMenuItem* report_all_item = nullptr;
    LogView* rules_log_view = nullptr;
    TwRuleEngine rule_engine;
    wxTimer rules_timer;    // id 6199, runs the rules every 30 s
    wxTimer history_timer;  // id 6200, the hourly long-term move
    std::map<wxString, bool> ever_connected;
    wxString history_query_key;
    wxString history_selection_key;
    double history_query_time = 0;
    std::map<wxString, int> day_counts;
    std::map<wxString, int> week_counts;
    double counts_time = 0;
    bool rebuild_owed = false;
    std::vector<TwTaskRow> rule_tasks;
    std::vector<TwProjectRow> rule_projects;
    wxMenuItem* start_client_item = nullptr;
    wxMenuItem* stop_client_item = nullptr;
    std::set<std::pair<wxString, wxString>> report_all_set;  // (computer, project URL)
    // Task rows of the last rebuild, kept so the next one reuses their texts'
    // memory instead of allocating tens of thousands of texts again.
    std::vector<TwTaskRow> spare_tasks;
    TasksView* tasks_view = nullptr;
    ProjectsView* projects_view = nullptr;
    TransfersView* transfers_view = nullptr;
    MessagesView* messages_view = nullptr;
    HistoryView* history_view = nullptr;
    NoticesView* notices_view = nullptr;
    ComputersView* computers_view = nullptr;
    GraphsView* graphs_view = nullptr;
    HistoryView* longterm_view = nullptr;
    LogView* log_view = nullptr;
    std::deque<TwTaskSample> task_samples;
    int notices_page = -1;
    int poll_interval = 0;  // ms; 0 or less = by the number of computers
    bool rebuild_pending = false;
    wxTimer rebuild_timer;  // one-shot, 500 ms
    TwHistory history;      // closed until OpenHistory
    int retention_days = 7;
    std::vector<TwComputer> computers;
    std::vector<std::unique_ptr<TwPoller>> pollers;
    std::map<wxString, TwPoller*> poller_by_name;
    std::map<wxString, wxString> project_by_host;
    std::vector<TwProjectChoice> known_projects;  // empty until the loader delivers
    std::map<wxString, std::shared_ptr<TwSnapshot>> snapshots;
    // Finished tasks the store could not take yet, per computer.
    TwHistoryIntake history_intake;

    // What the snapshot calls queued by the running pollers hold weakly:
    // StopPollers (and the frame's end) lets it expire, so a call queued
    // by a stopped poller, or after the frame is gone, is dropped.
    std::shared_ptr<MainFrame*> pollers_token;
    // What everything else handed back to the frame holds: expires in
    // OnClose (see tw_framehandle.h).
    std::shared_ptr<MainFrame*> frame_life;
    TwFrameHandle Handle() const { return frame_life; }

  private:
    void RestoreGeometry();
    void BuildStatusBar();
    void BuildPanes();
    void BuildPages();
    void ApplyPageFonts();
    void SplitPanes();
    void SetViewCallbacks();
    void BindEvents();
    void OnIconize(wxIconizeEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnProjectSelected(wxTreeEvent& event);
    // Parts of Rebuild (tw_rebuild.cpp).
    wxString SelectedComputer() const;
    void ShowReportAll(int count);
    void FeedPage(int page, TwMergedRows& rows, const wxString& selected_computer, double now);
    void FeedHistoryPage(int page, double now);
    // Menu actions of this window's own (tw_mainmenu.cpp).
    void BindMenuActions();
    void ShowPage(int page);
    void OnSettingSwitch(wxCommandEvent& event);
    void OnStatusBarSwitch(wxCommandEvent& event);
};

// The computers pane's width for names whose widest text ends at
// `widest_edge` in a frame `client_width` wide; 0 when there is nothing
// to fit.
int TwFittedTreeWidth(int widest_edge, int client_width);

// The poll interval for `enabled` computers: `setting` when above 0, else
// by the number of computers.
int TwPollInterval(int setting, int enabled);
// The start offset of the k-th of n pollers: spread evenly over one interval.
int TwStartOffset(int interval_ms, int k, int n);
