// The program's settings dialog: the settings, the rules and the column
// choices of the list pages, each on its own tab. It changes nothing
// outside itself: the caller shows it modally and, after OK, reads
// Result(), Rules() and `pages` back and applies them. The controls are
// the dialog's only state. GUI thread only.
//
// tw_settingsdlg.cpp builds the frame and the General, View, Warnings and
// placeholder tabs; tw_columnpages.cpp the column tabs.
#pragma once

#include <array>
#include <vector>

#include <wx/dialog.h>

#include "core/tw_settings.h"
#include "rules/tw_rules.h"

class wxBoxSizer;
class wxCheckBox;
class wxChoice;
class wxColourPickerCtrl;
class wxListBox;
class wxNotebook;
class wxPanel;
class wxSpinCtrl;
class wxSpinCtrlDouble;
class wxTextCtrl;
class TwRulesPanel;

// One list page's column choices, carried into the settings dialog and
// back.
struct TwColumnPage {
    wxString title;                 // tab caption
    wxString key;                   // the view's key under "/Columns"
    std::vector<wxString> columns;  // titles in column order
    // One shown flag per column. On the way in it may be shorter than
    // `columns` (a missing flag counts as shown); Result() gives it one
    // flag per column.
    std::vector<bool> visible;
};

class TwSettingsDlg : public wxDialog {
  public:
    TwSettingsDlg(wxWindow* parent, const TwSettings& settings, std::vector<TwRule> rules,
                  std::vector<TwColumnPage> pages);
    ~TwSettingsDlg() override;

    // The settings as the controls show them; the fields without a control
    // hold their defaults. Rewrites every page's `visible` from its boxes.
    TwSettings Result() const;
    // The rules as the user left them on the Rules page.
    const std::vector<TwRule>& Rules() const;

    TwRulesPanel* rules_panel = nullptr;  // owned by the notebook
    // Rewritten by Result().
    mutable std::vector<TwColumnPage> pages;
    // Page i's column check boxes, in column order.
    std::vector<std::vector<wxCheckBox*>> column_boxes;

    wxNotebook* notebook = nullptr;

    // General
    wxChoice* interval = nullptr;
    wxSpinCtrl* retention = nullptr;
    wxSpinCtrl* message_limit = nullptr;
    wxCheckBox* colour_rows = nullptr;
    wxColourPickerCtrl* colour_nonewwork = nullptr;
    std::array<wxColourPickerCtrl*, TwSettings::kCategories> cpu_colours{};
    std::array<wxColourPickerCtrl*, TwSettings::kCategories> gpu_colours{};
    wxCheckBox* start_client = nullptr;
    wxSpinCtrl* client_delay = nullptr;
    wxCheckBox* stop_client_exit = nullptr;
    wxCheckBox* hide_at_startup = nullptr;
    wxSpinCtrl* scan_timeout = nullptr;
    wxSpinCtrl* scan_slow_timeout = nullptr;

    // View
    wxChoice* time_format = nullptr;
    wxCheckBox* thousands = nullptr;
    wxCheckBox* stripes = nullptr;
    wxCheckBox* grid_h = nullptr;
    wxCheckBox* grid_v = nullptr;
    wxCheckBox* pct_rect = nullptr;

    // Warnings
    wxCheckBox* warn_deadline = nullptr;
    wxSpinCtrl* deadline_days = nullptr;
    wxSpinCtrlDouble* deadline_hours = nullptr;
    wxColourPickerCtrl* warning_colour = nullptr;
    struct LowWorkRow {
        wxTextCtrl* computer = nullptr;
        wxTextCtrl* project = nullptr;
        wxSpinCtrl* cpu = nullptr;
        wxSpinCtrl* gpu = nullptr;
    };
    std::array<LowWorkRow, TwSettings::kLowWorkSlots> low_work{};

    // Only on a "tasks" column page; null without one.
    wxCheckBox* friendly_name = nullptr;
    wxCheckBox* deadline_remaining = nullptr;
    wxCheckBox* condense_use = nullptr;
    wxCheckBox* cpu_long_average = nullptr;
    wxSpinCtrl* cpu_digits = nullptr;
    wxSpinCtrl* progress_digits = nullptr;
    wxListBox* status_order = nullptr;

    // Only on a "history" column page; null without one.
    wxCheckBox* history_logging = nullptr;
    wxSpinCtrl* long_term_after = nullptr;
    wxCheckBox* history_backup = nullptr;

  private:
    wxWindow* BuildGeneralPage(wxWindow* parent, const TwSettings& settings);
    wxBoxSizer* BuildClientBox(wxWindow* parent, const TwSettings& settings);
    wxBoxSizer* BuildScanBox(wxWindow* parent, const TwSettings& settings);
    wxPanel* BuildViewPage(wxWindow* parent, const TwSettings& settings);
    wxPanel* BuildWarningsPage(wxWindow* parent, const TwSettings& settings);
    wxBoxSizer* BuildLowWorkBox(wxWindow* parent, const TwSettings& settings);
    wxPanel* BuildPlaceholder(wxWindow* parent, const wxString& what);

    // Column tabs (tw_columnpages.cpp).
    wxPanel* BuildColumnPage(wxWindow* parent, size_t index, const TwSettings& settings);
    wxBoxSizer* BuildTasksBox(wxWindow* parent, const TwSettings& settings);
    wxBoxSizer* BuildStatusOrderBox(wxWindow* parent, const TwSettings& settings);
    wxBoxSizer* BuildHistoryBox(wxWindow* parent, const TwSettings& settings);
    void ReadColumnPages(TwSettings& settings) const;
};
