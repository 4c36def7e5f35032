/*
 * Constructs the main window. It loads the settings, builds the status bar, panes and notebook
 * pages, sets their fonts, splits the panes, wires the view callbacks, opens the history store,
 * starts the pollers and binds the timers. The order matters: settings load before anything reads
 * gSettings, pages exist before fonts, splitting and callbacks touch them, and the computer list
 * loads before the history store and the pollers receive it.
 */
#include "app/tw_mainframe.h"

#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/treectrl.h>

#include "app/tw_framesize.h"
#include "app/tw_localclient.h"
#include "core/tw_config.h"
#include "core/tw_settings.h"
#include "graphs/tw_graphsview.h"
#include "rules/tw_rulestore.h"
#include "views/tw_computersview.h"
#include "views/tw_historyview.h"
#include "views/tw_logview.h"
#include "views/tw_messagesview.h"
#include "views/tw_noticesview.h"
#include "views/tw_projectsview.h"
#include "views/tw_tasksview.h"
#include "views/tw_transfersview.h"

namespace {

constexpr int kDefaultWidth = 1400;
constexpr int kDefaultHeight = 760;
constexpr int kSplitterStyle = wxSP_LIVE_UPDATE | wxSP_3D;
constexpr long kTreeStyle = wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE;
constexpr int kPaneMinimum = 120;
constexpr int kSidebarWidth = 200;
constexpr int kComputerPaneWidth = 220;
// The least the page notebook takes without a toolkit critical: its
// scrolling tab row over a list page (measured).
constexpr int kPagesMinWidth = 217;
constexpr int kPagesMinHeight = 209;
// Fixed ids give the rules and history timers their own handlers, apart from the rebuild timer's
// handler that takes any id.
constexpr int kRulesTimerId = 6199;
constexpr int kRulesIntervalMs = 30000;
constexpr int kHistoryTimerId = 6200;
constexpr int kHistoryIntervalMs = 3600000;

}  // namespace

MainFrame::MainFrame()
    : wxFrame(nullptr, wxID_ANY, "Tarnwick", wxDefaultPosition,
              wxSize(kDefaultWidth, kDefaultHeight)),
      frame_life(std::make_shared<MainFrame*>(this)) {
    TwRemoveLeftoverFiles();
    // The legacy copy runs before the settings load. Its outcome is kept so OpenHistory can report
    // it once the Log page exists.
    const TwLegacyHistoryCopy legacy_history = TwMigrateLegacyConfig();
    gSettings.Load();
    RestoreGeometry();
    BuildMenu();
    BuildStatusBar();
    BuildPanes();
    BuildPages();
    ApplyPageFonts();
    SplitPanes();
    SetViewCallbacks();
    LoadKnownProjects();
    poll_interval = gSettings.poll_interval_ms;
    // The start runs on a detached thread after client_delay seconds, so the window keeps building
    // meanwhile. Pollers started below may find no client at first.
    if (gSettings.start_client) {
        TwStartLocalClientLater(gSettings.client_delay);
    }
    rule_engine.rules = TwLoadRules();
    // Loaded before OpenHistory and StartPollers, both of which use the list.
    computers = TwLoadComputers();
    OpenHistory(legacy_history);
    RebuildTree();
    StartPollers();
    BindEvents();
    TwSizeNativeWindow(*this);
}

// Pollers still running (a frame destroyed without closing) stop with
// their own destructors.
MainFrame::~MainFrame() = default;

// A size larger than the display's work area is reduced to fit it, so no
// column or graph edge starts cut off.
void MainFrame::RestoreGeometry() {
    wxSize size(kDefaultWidth, kDefaultHeight);
    // A stored size at or below 200 wide or 150 high falls back to the default, so 180x900 gives
    // 1400x760.
    if (gSettings.window_width > 200 && gSettings.window_height > 150) {
        size.Set(gSettings.window_width, gSettings.window_height);
    }
    // The work area of the window's display bounds the size. A 1400x760 default on a 1280x720 area
    // is reduced to fit.
    SetSize(TwFitWithin(size, wxDisplay(this).GetClientArea().GetSize()));
    if (gSettings.window_maximized) {
        Maximize();
    }
    if (gSettings.hide_at_startup) {
        Iconize();
    }
}

void MainFrame::BuildStatusBar() {
    CreateStatusBar(3);
    // The end fields are fixed at 220 and 190 pixels. The -1 middle field takes the rest and
    // carries messages such as the history store's.
    const int widths[] = {220, -1, 190};
    SetStatusWidths(3, widths);
    SetStatusText("Connecting...", 0);
    SetStatusText("Tarnwick", 2);
}

void MainFrame::BuildPanes() {
    outer_splitter =
        new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, kSplitterStyle);
    computer_book = new wxNotebook(outer_splitter, wxID_ANY);
    computer_tree =
        new wxTreeCtrl(computer_book, wxID_ANY, wxDefaultPosition, wxDefaultSize, kTreeStyle);
    computer_book->AddPage(computer_tree, "Computers", true);
    inner_splitter = new wxSplitterWindow(outer_splitter, wxID_ANY, wxDefaultPosition,
                                          wxDefaultSize, kSplitterStyle);
    project_book = new wxNotebook(inner_splitter, wxID_ANY);
    project_tree =
        new wxTreeCtrl(project_book, wxID_ANY, wxDefaultPosition, wxDefaultSize, kTreeStyle);
    project_book->AddPage(project_tree, "Projects", true);
    // The pages notebook sits beside the project side bar in the inner splitter, and the outer
    // splitter holds the computers pane on the left.
    notebook = new wxNotebook(inner_splitter, wxID_ANY);
}

void MainFrame::BuildPages() {
    tasks_view = new TasksView(notebook);
    projects_view = new ProjectsView(notebook);
    transfers_view = new TransfersView(notebook);
    messages_view = new MessagesView(notebook);
    history_view = new HistoryView(notebook);
    notices_view = new NoticesView(notebook);
    computers_view = new ComputersView(notebook);
    graphs_view = new GraphsView(notebook);
    longterm_view = new HistoryView(notebook);
    log_view = new LogView(notebook);
    rules_log_view = new LogView(notebook);

    // Pages are added in the order of the TwPage enum, whose values serve as notebook indexes.
    // Only Tasks starts selected.
    notebook->AddPage(tasks_view, "Tasks", true);
    notebook->AddPage(projects_view, "Projects");
    notebook->AddPage(transfers_view, "Transfers");
    notebook->AddPage(messages_view, "Messages");
    notebook->AddPage(history_view, "History");
    // Read before the add, so this is the Notices page's index: 5, after the five pages above.
    notices_page = int(notebook->GetPageCount());
    notebook->AddPage(notices_view, "Notices");
    notebook->AddPage(computers_view, "Computers");
    notebook->AddPage(graphs_view, "Graphs");
    notebook->AddPage(longterm_view, "Long term History");
    notebook->AddPage(log_view, "Log");
    notebook->AddPage(rules_log_view, "Rules log");
}

// Tab captions two points larger than the pages' own text.
void MainFrame::ApplyPageFonts() {
    // Each book gets the larger font, then every page in it is set back to the original, so only
    // the tab captions grow.
    const wxFont font = notebook->GetFont();
    wxFont larger = font;
    larger.SetPointSize(font.GetPointSize() + 2);
    for (wxNotebook* book : {notebook, computer_book, project_book}) {
        book->SetFont(larger);
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            book->GetPage(i)->SetFont(font);
        }
    }
}

void MainFrame::SplitPanes() {
    inner_splitter->SplitVertically(project_book, notebook, kSidebarWidth);
    inner_splitter->SetMinimumPaneSize(kPaneMinimum);
    if (!gSettings.project_sidebar) {
        // Split first and unsplit after, so when the side bar is off project_book is already
        // placed in the splitter and only hidden.
        inner_splitter->Unsplit(project_book);
    }
    outer_splitter->SplitVertically(computer_book, inner_splitter, kComputerPaneWidth);
    outer_splitter->SetMinimumPaneSize(kPaneMinimum);
    // Each drag of the outer sash saves its position at once. Skip lets the splitter's own
    // handling go on.
    outer_splitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [](wxSplitterEvent& event) {
        gSettings.tree_sash = event.GetSashPosition();
        gSettings.Save();
        event.Skip();
    });
    // Room for both side panes at their opening widths beside the pages.
    const int sashes = outer_splitter->GetSashSize() + inner_splitter->GetSashSize();
    // The minimum width is 220 + 200 + both sash sizes + 217, so sashes of 5 each give 647. The
    // minimum height is 209.
    TwHoldMinClientSize(*this, wxSize(kComputerPaneWidth + kSidebarWidth + sashes + kPagesMinWidth,
                                      kPagesMinHeight));
}

void MainFrame::SetViewCallbacks() {
    // Views hand the frame their selected rows and an op name, and the frame's handlers act on the
    // clients.
    tasks_view->onCommand = [this](const std::vector<TwTaskRow>& rows, const wxString& op) {
        OnTaskOp(rows, op);
    };
    projects_view->onCommand = [this](const std::vector<TwProjectRow>& rows, const wxString& op) {
        OnProjectOp(rows, op);
    };
    transfers_view->onCommand = [this](const std::vector<TwTransferRow>& rows, const wxString& op) {
        OnTransferOp(rows, op);
    };
    computers_view->onCommand = [this](const std::vector<wxString>& names, const wxString& op) {
        OnComputerOp(names, op);
    };
    computers_view->onEdit = [this](const wxString& name, int column, const wxString& text) {
        OnComputerEdit(name, column, text);
    };
}

void MainFrame::BindEvents() {
    // A change of computer selection rebuilds at once, while the project tree goes through its own
    // handler.
    computer_tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) { Rebuild(); });
    project_tree->Bind(wxEVT_TREE_SEL_CHANGED, &MainFrame::OnProjectSelected, this);
    rebuild_timer.SetOwner(this);
    // This handler serves the one-shot rebuild timer and clears rebuild_pending before the rebuild
    // runs.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        rebuild_pending = false;
        Rebuild();
    });
    // Bound after the any-id handler above, so each alone gets its id.
    rules_timer.SetOwner(this, kRulesTimerId);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { RunRules(); }, kRulesTimerId);
    // The first rules pass comes 30 s after start, not at once.
    rules_timer.Start(kRulesIntervalMs);
    history_timer.SetOwner(this, kHistoryTimerId);
    Bind(wxEVT_TIMER, &MainFrame::OnHistoryTimer, this, kHistoryTimerId);
    // The first long-term move comes an hour after start; the store was opened earlier in
    // construction.
    history_timer.Start(kHistoryIntervalMs);
    Bind(wxEVT_ICONIZE, &MainFrame::OnIconize, this);
    notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &MainFrame::OnPageChanged, this);
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
}
