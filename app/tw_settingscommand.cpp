// The Extra menu's settings items: the settings dialog over the program's
// settings, rules and column choices, and what an OK brings about.
#include <wx/listctrl.h>

#include "app/tw_applysettings.h"
#include "app/tw_mainframe.h"
#include "app/tw_settingsdlg.h"
#include "core/tw_settings.h"
#include "rules/tw_rulestore.h"
#include "views/tw_columns.h"
#include "views/tw_computersview.h"
#include "views/tw_historyview.h"
#include "views/tw_logview.h"
#include "views/tw_messagesview.h"
#include "views/tw_noticesview.h"
#include "views/tw_projectsview.h"
#include "views/tw_tasksview.h"
#include "views/tw_transfersview.h"

namespace {

// The list views whose columns a page of the dialog chooses.
std::vector<TwListView*> ColumnChoiceViews(const MainFrame& frame) {
    return {frame.projects_view, frame.transfers_view, frame.messages_view, frame.history_view,
            frame.notices_view};
}

// Every list view; the Tasks page draws no grid lines of its own.
std::vector<TwListView*> GridLineViews(const MainFrame& frame) {
    std::vector<TwListView*> views = ColumnChoiceViews(frame);
    views.insert(views.end(),
                 {frame.computers_view, frame.longterm_view, frame.log_view, frame.rules_log_view});
    return views;
}

TwColumnPage PageOf(const TwListView& view, const wxString& title) {
    return {title, view.ViewKey(), view.ColumnTitles(), view.Shown()};
}

// Applies one page's flags to its view, which stores them. A choice left
// as it was is not stored again: each store rewrites the whole file. The
// long-term history view shares the key "history" but is not a page's
// view: it takes the stored choice at the next start.
void ApplyColumnPage(MainFrame& frame, const TwColumnPage& page) {
    if (page.key == kTaskColumnsKey) {
        if (page.visible != frame.tasks_view->Shown()) {
            frame.tasks_view->SetColumnsShown(page.visible);
        }
        return;
    }
    for (TwListView* view : ColumnChoiceViews(frame)) {
        if (view->ViewKey() == page.key) {
            if (page.visible != view->Shown()) {
                view->SetColumnsShown(page.visible);
            }
            return;
        }
    }
}

}  // namespace

std::vector<TwColumnPage> MainFrame::ColumnPages() const {
    return {
        PageOf(*projects_view, "Projects"),
        {"Tasks", kTaskColumnsKey, tasks_view->ColumnNames(), tasks_view->Shown()},
        PageOf(*transfers_view, "Transfers"),
        PageOf(*messages_view, "Messages"),
        PageOf(*history_view, "History"),
        PageOf(*notices_view, "Notices"),
    };
}

void MainFrame::OnSettings() {
    TwSettingsDlg dialog(this, gSettings, rule_engine.rules, ColumnPages());
    if (dialog.ShowModal() == wxID_OK) {
        ApplySettings(dialog);
    }
}

void MainFrame::ApplySettings(const TwSettingsDlg& dialog) {
    TwSaveRules(dialog.Rules());
    // The samples stay; the rules' re-arm times are those of the copy the
    // dialog was opened with.
    rule_engine.rules = dialog.Rules();
    const TwSettings result = dialog.Result();
    for (const TwColumnPage& page : dialog.pages) {
        ApplyColumnPage(*this, page);
    }
    const int interval_before = gSettings.poll_interval_ms;
    const int retention_before = gSettings.retention_days;
    gSettings = TwWithUnshownFields(result, gSettings);
    gSettings.Save();
    for (TwListView* view : GridLineViews(*this)) {
        view->ApplyGridLines();
    }
    poll_interval = gSettings.poll_interval_ms;
    retention_days = gSettings.retention_days;
    TwUpkeepHistory(history, gSettings.long_term_after, retention_before, retention_days);
    history_query_key.clear();
    if (gSettings.poll_interval_ms != interval_before) {
        StopPollers();
        StartPollers();
    }
    Rebuild();
}
