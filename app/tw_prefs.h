// The modal dialog in which the user edits one client's computing
// preferences and its exclusive-application list. It never talks to the
// client: on OK its caller asks which values changed (Apply) and whether
// the list changed, and writes only those.
#pragma once

#include <map>
#include <vector>

#include <wx/dialog.h>

#include "rpc/prefs.h"

class wxButton;
class wxCheckBox;
class wxListBox;
class wxNotebook;
class wxPanel;
class wxSpinCtrlDouble;
class TwDayGrid;

class TwPrefsDlg : public wxDialog {
  public:
    // `name` and `address` only make the title.
    TwPrefsDlg(wxWindow* parent, const wxString& name, const wxString& address,
               const GLOBAL_PREFS& working, const std::vector<wxString>& apps);
    ~TwPrefsDlg() override;

    // Writes every value whose control shows something else than when the
    // dialog opened into `out`, converted to the stored unit, and raises its
    // flag in `mask`; the other fields and flags stay. True when anything
    // changed.
    bool Apply(GLOBAL_PREFS& out, GLOBAL_PREFS_MASK& mask) const;
    // The list box's entries in display order.
    std::vector<wxString> ExclusiveApps() const;
    bool ExclusiveAppsChanged() const;

    // What the dialog was opened with: the reference of every comparison.
    const GLOBAL_PREFS prefs;
    const std::vector<wxString> apps;
    // What each number control showed when the dialog opened: a value
    // outside the control's range shows as the nearer end, so comparing
    // with `prefs` would count an untouched control as changed.
    std::map<const wxSpinCtrlDouble*, double> shown_at_open;

    // The controls, named after the preference they show. Processor page:
    wxCheckBox* run_on_batteries = nullptr;
    wxCheckBox* run_if_user_active = nullptr;
    wxCheckBox* run_gpu_if_user_active = nullptr;
    wxSpinCtrlDouble* idle_time_to_run = nullptr;
    wxSpinCtrlDouble* suspend_cpu_usage = nullptr;
    wxSpinCtrlDouble* start_hour = nullptr;
    wxSpinCtrlDouble* end_hour = nullptr;
    wxSpinCtrlDouble* cpu_scheduling_period_minutes = nullptr;
    wxSpinCtrlDouble* max_ncpus_pct = nullptr;
    wxSpinCtrlDouble* cpu_usage_limit = nullptr;
    TwDayGrid* compute_grid = nullptr;
    // Network page:
    wxSpinCtrlDouble* max_bytes_sec_down = nullptr;
    wxSpinCtrlDouble* max_bytes_sec_up = nullptr;
    wxSpinCtrlDouble* work_buf_min_days = nullptr;
    wxSpinCtrlDouble* work_buf_additional_days = nullptr;
    wxSpinCtrlDouble* daily_xfer_limit_mb = nullptr;
    wxSpinCtrlDouble* daily_xfer_period_days = nullptr;
    wxSpinCtrlDouble* net_start_hour = nullptr;
    wxSpinCtrlDouble* net_end_hour = nullptr;
    wxCheckBox* dont_verify_images = nullptr;
    wxCheckBox* confirm_before_connecting = nullptr;
    wxCheckBox* hangup_if_dialed = nullptr;
    TwDayGrid* network_grid = nullptr;
    // Disk page:
    wxSpinCtrlDouble* disk_max_used_gb = nullptr;
    wxSpinCtrlDouble* disk_min_free_gb = nullptr;
    wxSpinCtrlDouble* disk_max_used_pct = nullptr;
    wxSpinCtrlDouble* disk_interval = nullptr;
    wxSpinCtrlDouble* vm_max_used_pct = nullptr;
    wxSpinCtrlDouble* ram_max_used_busy_pct = nullptr;
    wxSpinCtrlDouble* ram_max_used_idle_pct = nullptr;
    wxCheckBox* leave_apps_in_memory = nullptr;
    // Exclusive applications page:
    wxListBox* apps_list = nullptr;
    wxButton* add_button = nullptr;
    wxButton* remove_button = nullptr;

  private:
    wxPanel* BuildProcessorPage(wxNotebook* book);
    wxPanel* BuildNetworkPage(wxNotebook* book);
    wxPanel* BuildDiskPage(wxNotebook* book);
    wxPanel* BuildExclusivePage(wxNotebook* book);
    void AddApp();
    void RemoveApp();
};
