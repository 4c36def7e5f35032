/*
 * Holds the steps run after the settings dialog is confirmed that need no window. One copies the
 * fields the dialog never shows from the current settings into the dialog's result. The other
 * performs history upkeep, with every input passed in as an argument.
 */
#include "app/tw_applysettings.h"

#include "history/tw_history.h"

// `result` is taken by value and returned changed, so the caller's copy stays as it was.
TwSettings TwWithUnshownFields(TwSettings result, const TwSettings& current) {
    result.tree_sash = current.tree_sash;
    result.project_sidebar = current.project_sidebar;
    result.combine_computer = current.combine_computer;
    result.combine_project = current.combine_project;
    result.combine_application = current.combine_application;
    result.combine_status = current.combine_status;
    result.filter_only_active = current.filter_only_active;
    result.filter_cpu = current.filter_cpu;
    result.filter_gpu = current.filter_gpu;
    result.filter_nci = current.filter_nci;
    result.window_width = current.window_width;
    result.window_height = current.window_height;
    result.window_maximized = current.window_maximized;
    return result;
}

void TwUpkeepHistory(TwHistory& history, int long_term_after, int retention_before,
                     int retention_now) {
    // Zero or less means never move, matching the dialog's "0 = never move".
    if (long_term_after > 0) {
        history.MoveToLongTerm(long_term_after);
    }
    if (retention_now != retention_before) {
        history.Prune(retention_now);
    }
}
