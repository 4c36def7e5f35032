/*
 * Builds the BOINC preferences dialog for one computer from tables of rows, each tying a control
 * member of TwPrefsDlg to a GLOBAL_PREFS field and to its GLOBAL_PREFS_MASK flag. The page
 * builders walk the tables and create controls filled from the dialog's copy of the preferences,
 * and Num records the value each spin control shows at open in shown_at_open. Apply later walks
 * the same tables and hands each control's current value, together with what it showed at open, to
 * the TwApply helpers along with the output field and mask flag they update. The
 * exclusive-applications list is edited on its own page and compared with the list given at open.
 */
#include "app/tw_prefs.h"

#include <algorithm>
#include <span>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>

#include "app/tw_daygrid.h"
#include "app/tw_prefsapply.h"
#include "views/tw_scrolledpage.h"

namespace {

using M = GLOBAL_PREFS_MASK;

// A spin control over one number of the preferences: the control, the
// value and flag it edits, its label and unit texts, its range and step,
// and how it shows the value (stored x scale, `digits` decimals).
struct NumberRow {
    // Member pointer to the dialog's spin control; AddNumbers fills it in and Apply reads it back.
    wxSpinCtrlDouble* TwPrefsDlg::*control;
    double GLOBAL_PREFS::*value;
    bool M::*flag;
    const char* label;
    const char* unit;
    // The default range of 0 to 100 with step 1 fits the percentage rows, which therefore give no
    // range of their own.
    double min = 0;
    double max = 100;
    double step = 1;
    // Shown value = stored value × scale. For example, 2048 bytes/s × 1/1024 shows as 2 KB/s, and
    // a fraction of 0.5 × 100 shows as 50 %. The same scale is passed to TwApplyNumber.
    double scale = 1;
    // The decimals both shown in the control and passed to TwApplyNumber; whole seconds use 0.
    int digits = 2;
};

constexpr double kPerKilobyte = 1.0 / 1024;
constexpr double kPercent = 100;

// Rows appear in the grid in table order, followed on this page by the compute hours.
const NumberRow kComputingNumbers[] = {
    {.control = &TwPrefsDlg::idle_time_to_run,
     .value = &GLOBAL_PREFS::idle_time_to_run,
     .flag = &M::idle_time_to_run,
     .label = "Only after computer has been idle for",
     .unit = "minutes",
     .max = 9999},
    {.control = &TwPrefsDlg::suspend_cpu_usage,
     .value = &GLOBAL_PREFS::suspend_cpu_usage,
     .flag = &M::suspend_cpu_usage,
     .label = "While processor usage is less than",
     .unit = "% (0 means no restrictions)"},
};

const NumberRow kProcessorNumbers[] = {
    {.control = &TwPrefsDlg::cpu_scheduling_period_minutes,
     .value = &GLOBAL_PREFS::cpu_scheduling_period_minutes,
     .flag = &M::cpu_scheduling_period_minutes,
     .label = "Switch between applications every",
     .unit = "minutes",
     .min = 1,
     .max = 9999},
    {.control = &TwPrefsDlg::max_ncpus_pct,
     .value = &GLOBAL_PREFS::max_ncpus_pct,
     .flag = &M::max_ncpus_pct,
     .label = "On multiprocessor systems, use at most",
     .unit = "% of the processors"},
    {.control = &TwPrefsDlg::cpu_usage_limit,
     .value = &GLOBAL_PREFS::cpu_usage_limit,
     .flag = &M::cpu_usage_limit,
     .label = "Use at most",
     .unit = "% CPU time"},
};

const NumberRow kNetworkNumbers[] = {
    {.control = &TwPrefsDlg::max_bytes_sec_down,
     .value = &GLOBAL_PREFS::max_bytes_sec_down,
     .flag = &M::max_bytes_sec_down,
     .label = "Maximum download rate",
     .unit = "KB/s (0 = no limit)",
     .max = 1000000,
     .scale = kPerKilobyte},
    {.control = &TwPrefsDlg::max_bytes_sec_up,
     .value = &GLOBAL_PREFS::max_bytes_sec_up,
     .flag = &M::max_bytes_sec_up,
     .label = "Maximum upload rate",
     .unit = "KB/s (0 = no limit)",
     .max = 1000000,
     .scale = kPerKilobyte},
    {.control = &TwPrefsDlg::work_buf_min_days,
     .value = &GLOBAL_PREFS::work_buf_min_days,
     .flag = &M::work_buf_min_days,
     .label = "Minimum work buffer",
     .unit = "days",
     .max = 30,
     .step = 0.1},
    {.control = &TwPrefsDlg::work_buf_additional_days,
     .value = &GLOBAL_PREFS::work_buf_additional_days,
     .flag = &M::work_buf_additional_days,
     .label = "Additional work buffer",
     .unit = "days",
     .max = 30,
     .step = 0.1},
    {.control = &TwPrefsDlg::daily_xfer_limit_mb,
     .value = &GLOBAL_PREFS::daily_xfer_limit_mb,
     .flag = &M::daily_xfer_limit_mb,
     .label = "Transfer at most",
     .unit = "MB",
     .max = 10000000},
};

const NumberRow kDiskNumbers[] = {
    {.control = &TwPrefsDlg::disk_max_used_gb,
     .value = &GLOBAL_PREFS::disk_max_used_gb,
     .flag = &M::disk_max_used_gb,
     .label = "Use at most",
     .unit = "Gigabyte disk space (0 = no limit)",
     .max = 1000000},
    {.control = &TwPrefsDlg::disk_min_free_gb,
     .value = &GLOBAL_PREFS::disk_min_free_gb,
     .flag = &M::disk_min_free_gb,
     .label = "Leave at least",
     .unit = "Gigabyte disk space free",
     .max = 1000000},
    {.control = &TwPrefsDlg::disk_max_used_pct,
     .value = &GLOBAL_PREFS::disk_max_used_pct,
     .flag = &M::disk_max_used_pct,
     .label = "Use at most",
     .unit = "% of total disk space"},
    {.control = &TwPrefsDlg::disk_interval,
     .value = &GLOBAL_PREFS::disk_interval,
     .flag = &M::disk_interval,
     .label = "Write to disk at most every",
     .unit = "seconds",
     .max = 100000,
     .digits = 0},
    {.control = &TwPrefsDlg::vm_max_used_pct,
     .value = &GLOBAL_PREFS::vm_max_used_fraction,
     .flag = &M::vm_max_used_pct,
     .label = "Use at most",
     .unit = "% of page file (swap space)",
     .scale = kPercent},
};

const NumberRow kMemoryNumbers[] = {
    {.control = &TwPrefsDlg::ram_max_used_busy_pct,
     .value = &GLOBAL_PREFS::ram_max_used_busy_fraction,
     .flag = &M::ram_max_used_busy_pct,
     .label = "Use at most",
     .unit = "% when computer is in use",
     .scale = kPercent},
    {.control = &TwPrefsDlg::ram_max_used_idle_pct,
     .value = &GLOBAL_PREFS::ram_max_used_idle_fraction,
     .flag = &M::ram_max_used_idle_pct,
     .label = "Use at most",
     .unit = "% when computer is idle",
     .scale = kPercent},
};

// Apply visits exactly these tables, so a number table left out of this list would be shown but
// never applied.
const std::span<const NumberRow> kNumberGroups[] = {
    kComputingNumbers, kProcessorNumbers, kNetworkNumbers, kDiskNumbers, kMemoryNumbers,
};

// A check box over one switch of the preferences.
struct SwitchRow {
    wxCheckBox* TwPrefsDlg::*control;
    bool GLOBAL_PREFS::*value;
    bool M::*flag;
    const char* label;
};

// BuildProcessorPage places these rows by index: [0] batteries and [2] GPU on the left, [1] in use
// on the right. Reordering the table changes the layout.
const SwitchRow kComputingSwitches[] = {
    {&TwPrefsDlg::run_on_batteries, &GLOBAL_PREFS::run_on_batteries, &M::run_on_batteries,
     "While computer is on batteries"},
    {&TwPrefsDlg::run_if_user_active, &GLOBAL_PREFS::run_if_user_active, &M::run_if_user_active,
     "While computer is in use"},
    {&TwPrefsDlg::run_gpu_if_user_active, &GLOBAL_PREFS::run_gpu_if_user_active,
     &M::run_gpu_if_user_active, "Use GPU while computer is in use"},
};

const SwitchRow kNetworkSwitches[] = {
    {&TwPrefsDlg::dont_verify_images, &GLOBAL_PREFS::dont_verify_images, &M::dont_verify_images,
     "Skip image file verification"},
    {&TwPrefsDlg::confirm_before_connecting, &GLOBAL_PREFS::confirm_before_connecting,
     &M::confirm_before_connecting, "Confirm before connecting to Internet"},
    {&TwPrefsDlg::hangup_if_dialed, &GLOBAL_PREFS::hangup_if_dialed, &M::hangup_if_dialed,
     "Disconnect when done"},
};

const SwitchRow kMemorySwitches[] = {
    {&TwPrefsDlg::leave_apps_in_memory, &GLOBAL_PREFS::leave_apps_in_memory,
     &M::leave_apps_in_memory, "Leave application in memory while suspended"},
};

// Apply visits exactly these switch tables.
const std::span<const SwitchRow> kSwitchGroups[] = {kComputingSwitches, kNetworkSwitches,
                                                    kMemorySwitches};

// A time window: its daily hours as two spin controls, its days as a grid.
struct WindowRow {
    // The compute or network window inside GLOBAL_PREFS that this row edits: its hours and its
    // week.
    TIME_PREFS GLOBAL_PREFS::*window;
    wxSpinCtrlDouble* TwPrefsDlg::*start;
    wxSpinCtrlDouble* TwPrefsDlg::*end;
    TwDayGrid* TwPrefsDlg::*grid;
    // Besides the hour controls, these flags also receive the changes from the day grid in Apply.
    bool M::*start_flag;
    bool M::*end_flag;
};

const WindowRow kComputeWindow{
    &GLOBAL_PREFS::compute_window, &TwPrefsDlg::start_hour, &TwPrefsDlg::end_hour,
    &TwPrefsDlg::compute_grid,     &M::start_hour,          &M::end_hour};
const WindowRow kNetworkWindow{
    &GLOBAL_PREFS::network_window, &TwPrefsDlg::net_start_hour, &TwPrefsDlg::net_end_hour,
    &TwPrefsDlg::network_grid,     &M::net_start_hour,          &M::net_end_hour};
// Apply walks both windows; the pages use kComputeWindow and kNetworkWindow directly.
const WindowRow kWindows[] = {kComputeWindow, kNetworkWindow};

// Hours show two decimals and step by 0.5, so a half hour reads as 8.50.
constexpr int kHourDigits = 2;
// The narrowest a number control gets.
constexpr int kNumberWidth = 96;

// Creates a spin control, widens it to fit its decimals, and records the value it shows at open.
// Apply looks that value up with at(), so every spin control that Apply reads must have been made
// here.
wxSpinCtrlDouble* Num(TwPrefsDlg& dialog, wxWindow* parent, double value, double min, double max,
                      double step, int digits) {
    auto* spin = new wxSpinCtrlDouble(parent, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                      wxDefaultSize, wxSP_ARROW_KEYS, min, max, value, step);
    spin->SetDigits(digits);
    // The decimals widen the text: sized for fewer, the toolkit cuts the
    // buttons off.
    spin->InvalidateBestSize();
    spin->SetInitialSize(wxSize(std::max(kNumberWidth, spin->GetBestSize().x), -1));
    // The value is read back from the control, not taken from the argument, so Apply compares
    // against what the user actually saw.
    dialog.shown_at_open[spin] = spin->GetValue();
    return spin;
}

// Adds three cells, filling one row of a three-column grid as label, control and unit.
void Row(wxFlexGridSizer* grid, wxWindow* parent, const wxString& label, wxWindow* control,
         const wxString& unit) {
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(parent, wxID_ANY, unit), 0, wxALIGN_CENTER_VERTICAL);
}

// Each group spans the page width with an 8-pixel margin all round.
wxStaticBoxSizer* Group(wxPanel* page, wxBoxSizer* column, const wxString& title) {
    auto* group = new wxStaticBoxSizer(wxVERTICAL, page, title);
    column->Add(group, 0, wxEXPAND | wxALL, 8);
    return group;
}

// Label, control and unit rows: three columns, 6 pixels between rows and
// 10 between columns.
wxFlexGridSizer* RowGrid(wxStaticBoxSizer* group) {
    auto* grid = new wxFlexGridSizer(3, 6, 10);
    group->Add(grid, 0, wxALL, 4);
    return grid;
}

void AddNumbers(TwPrefsDlg& dialog, wxFlexGridSizer* grid, wxWindow* parent,
                std::span<const NumberRow> rows) {
    for (const NumberRow& row : rows) {
        // The stored preference is multiplied by the row's scale so the control shows it in the
        // row's unit.
        wxSpinCtrlDouble* spin = Num(dialog, parent, dialog.prefs.*row.value * row.scale, row.min,
                                     row.max, row.step, row.digits);
        dialog.*row.control = spin;
        Row(grid, parent, row.label, spin, row.unit);
    }
}

// Switches are not recorded in shown_at_open; Apply compares them with the value in prefs instead.
wxCheckBox* AddSwitch(TwPrefsDlg& dialog, wxWindow* parent, const SwitchRow& row) {
    auto* box = new wxCheckBox(parent, wxID_ANY, row.label);
    box->SetValue(dialog.prefs.*row.value);
    dialog.*row.control = box;
    return box;
}

// "Every day between the hours of", start " and " end, "(no restrictions if equal)".
void AddHours(TwPrefsDlg& dialog, wxFlexGridSizer* grid, wxWindow* parent, const WindowRow& row) {
    const TIME_PREFS& window = dialog.prefs.*row.window;
    // Both ends run from 0 to 24 in half-hour steps; Apply reads them with scale 1.
    wxSpinCtrlDouble* start = Num(dialog, parent, window.start_hour, 0, 24, 0.5, kHourDigits);
    wxSpinCtrlDouble* end = Num(dialog, parent, window.end_hour, 0, 24, 0.5, kHourDigits);
    dialog.*row.start = start;
    dialog.*row.end = end;
    auto* pair = new wxBoxSizer(wxHORIZONTAL);
    pair->Add(start, 0, wxALIGN_CENTER_VERTICAL);
    pair->Add(new wxStaticText(parent, wxID_ANY, " and "), 0, wxALIGN_CENTER_VERTICAL);
    pair->Add(end, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(parent, wxID_ANY, "Every day between the hours of"), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(pair, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(parent, wxID_ANY, "(no restrictions if equal)"), 0,
              wxALIGN_CENTER_VERTICAL);
}

TwDayGrid* AddGrid(TwPrefsDlg& dialog, wxWindow* parent, const WindowRow& row) {
    // The grid starts from the window's week as it stands in prefs; Apply later reads its week and
    // touched members.
    auto* grid = new TwDayGrid(parent, (dialog.prefs.*row.window).week);
    dialog.*row.grid = grid;
    return grid;
}

}  // namespace

// prefs keeps a copy of the working preferences that the controls start from, and apps keeps the
// list at open for ExclusiveAppsChanged. The title reads, for example, "BOINC Settings: <address>,
// <name>".
TwPrefsDlg::TwPrefsDlg(wxWindow* parent, const wxString& name, const wxString& address,
                       const GLOBAL_PREFS& working, const std::vector<wxString>& apps)
    : wxDialog(parent, wxID_ANY, "BOINC Settings: " + address + ", " + name, wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      prefs(working),
      apps(apps) {
    auto* book = new wxNotebook(this, wxID_ANY);
    book->AddPage(BuildProcessorPage(book), "Processor");
    book->AddPage(BuildNetworkPage(book), "Network");
    book->AddPage(BuildDiskPage(book), "Disk");
    book->AddPage(BuildExclusivePage(book), "Exclusive applications");

    auto* note = new wxStaticText(
        this, wxID_ANY,
        "Only the values you change are written to this computer's local override; everything "
        "else keeps following the project's web preferences.");
    // Wrapped to the notebook's width so the long note does not make the dialog wider.
    note->Wrap(book->GetBestSize().x);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(book, 1, wxEXPAND | wxALL, 10);
    sizer->Add(note, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    TwFitHeightToScreen(*this);
}

TwPrefsDlg::~TwPrefsDlg() = default;

wxPanel* TwPrefsDlg::BuildProcessorPage(wxNotebook* book) {
    wxPanel* page = TwScrolledPage(book);
    auto* column = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* allowed = Group(page, column, "Computing allowed");
    // Controls inside a group are made children of its static box.
    wxWindow* box = allowed->GetStaticBox();
    // Two columns: batteries above GPU on the left, in use on the right.
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(AddSwitch(*this, box, kComputingSwitches[0]), 0, wxBOTTOM, 4);
    left->Add(AddSwitch(*this, box, kComputingSwitches[2]));
    auto* switches = new wxBoxSizer(wxHORIZONTAL);
    switches->Add(left, 0, wxRIGHT, 20);
    switches->Add(AddSwitch(*this, box, kComputingSwitches[1]));
    allowed->Add(switches, 0, wxALL, 4);
    wxFlexGridSizer* grid = RowGrid(allowed);
    AddNumbers(*this, grid, box, kComputingNumbers);
    AddHours(*this, grid, box, kComputeWindow);

    wxStaticBoxSizer* days = Group(page, column, "Day-of-week override");
    box = days->GetStaticBox();
    days->Add(AddGrid(*this, box, kComputeWindow), 0, wxALL, 4);
    days->Add(new wxStaticText(box, wxID_ANY,
                               "Drag across a row to set that day's hours. Right-click a row to "
                               "clear it and follow the setting above. Grey means no override."),
              0, wxALL, 4);

    wxStaticBoxSizer* other = Group(page, column, "Other options");
    AddNumbers(*this, RowGrid(other), other->GetStaticBox(), kProcessorNumbers);
    TwSetPageSizer(page, column);
    return page;
}

wxPanel* TwPrefsDlg::BuildNetworkPage(wxNotebook* book) {
    wxPanel* page = TwScrolledPage(book);
    auto* column = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* usage = Group(page, column, "Network usage");
    wxWindow* box = usage->GetStaticBox();
    wxFlexGridSizer* grid = RowGrid(usage);
    AddNumbers(*this, grid, box, kNetworkNumbers);
    // Kept out of the number tables, so Apply handles it on its own with TwApplyWholeDays: whole
    // days from 0 to 365.
    daily_xfer_period_days = Num(*this, box, prefs.daily_xfer_period_days, 0, 365, 1, 0);
    Row(grid, box, "every", daily_xfer_period_days, "days (0 = no limit)");

    wxStaticBoxSizer* allowed = Group(page, column, "Transfer allowed");
    box = allowed->GetStaticBox();
    AddHours(*this, RowGrid(allowed), box, kNetworkWindow);
    // The network week grid sits below the hours inside the same group.
    allowed->Add(AddGrid(*this, box, kNetworkWindow), 0, wxALL, 4);

    wxStaticBoxSizer* other = Group(page, column, "Other options");
    for (const SwitchRow& row : kNetworkSwitches)
        other->Add(AddSwitch(*this, other->GetStaticBox(), row), 0, wxALL, 6);
    TwSetPageSizer(page, column);
    return page;
}

wxPanel* TwPrefsDlg::BuildDiskPage(wxNotebook* book) {
    wxPanel* page = TwScrolledPage(book);
    auto* column = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* disk = Group(page, column, "Disk usage");
    AddNumbers(*this, RowGrid(disk), disk->GetStaticBox(), kDiskNumbers);

    wxStaticBoxSizer* memory = Group(page, column, "Memory usage");
    wxWindow* box = memory->GetStaticBox();
    AddNumbers(*this, RowGrid(memory), box, kMemoryNumbers);
    memory->Add(AddSwitch(*this, box, kMemorySwitches[0]), 0, wxALL, 4);
    TwSetPageSizer(page, column);
    return page;
}

wxPanel* TwPrefsDlg::BuildExclusivePage(wxNotebook* book) {
    // A plain panel, unlike the other pages, which use TwScrolledPage.
    auto* page = new wxPanel(book);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(page, wxID_ANY,
                                 "While one of these programs is running, the client suspends "
                                 "computing.\nNames must match the executable, e.g. \"blender\" "
                                 "or \"vlc\"."),
                0, wxALL, 10);

    wxArrayString names;
    for (const wxString& app : apps)
        names.Add(app);
    // Single selection, so RemoveApp deals with at most one chosen entry.
    apps_list =
        new wxListBox(page, wxID_ANY, wxDefaultPosition, wxSize(360, 190), names, wxLB_SINGLE);
    add_button = new wxButton(page, wxID_ANY, "Add...");
    remove_button = new wxButton(page, wxID_ANY, "Remove");
    add_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddApp(); });
    remove_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveApp(); });

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(add_button, 0, wxEXPAND | wxBOTTOM, 6);
    buttons->Add(remove_button, 0, wxEXPAND);
    auto* list_row = new wxBoxSizer(wxHORIZONTAL);
    list_row->Add(apps_list, 1, wxEXPAND | wxRIGHT, 10);
    list_row->Add(buttons);
    column->Add(list_row, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    page->SetSizer(column);
    return page;
}

// Kept as typed: no trimming, duplicates allowed.
void TwPrefsDlg::AddApp() {
    const wxString name =
        wxGetTextFromUser("Executable name", "Exclusive application", wxEmptyString, this);
    // A cancelled prompt returns an empty string, and an empty name adds nothing.
    if (!name.empty())
        apps_list->Append(name);
}

void TwPrefsDlg::RemoveApp() {
    const int selected = apps_list->GetSelection();
    // With nothing selected, nothing is removed.
    if (selected != wxNOT_FOUND)
        apps_list->Delete(selected);
}

// Writes each edited value into out and sets its flag in mask through the TwApply helpers, and
// returns whether any of them reported a change. Using |= rather than || means every row is still
// applied after the first change is found.
bool TwPrefsDlg::Apply(GLOBAL_PREFS& out, GLOBAL_PREFS_MASK& mask) const {
    auto number = [&](const wxSpinCtrlDouble* spin, double scale, int digits, double& value,
                      bool& flag) {
        // Each spin control is compared with its own value at open, so a value the user did not
        // touch is recognised as unchanged.
        return TwApplyNumber(spin->GetValue(), shown_at_open.at(spin), scale, digits, value, flag);
    };
    bool changed = false;
    for (std::span<const NumberRow> rows : kNumberGroups)
        for (const NumberRow& row : rows)
            changed |=
                number(this->*row.control, row.scale, row.digits, out.*row.value, mask.*row.flag);
    changed |= TwApplyWholeDays(daily_xfer_period_days->GetValue(),
                                shown_at_open.at(daily_xfer_period_days),
                                out.daily_xfer_period_days, mask.daily_xfer_period_days);
    for (std::span<const SwitchRow> rows : kSwitchGroups)
        for (const SwitchRow& row : rows)
            changed |= TwApplySwitch((this->*row.control)->GetValue(), prefs.*row.value,
                                     out.*row.value, mask.*row.flag);
    // The hours of each window are applied first, then its week; a changed week reports through
    // both the start and end flags of that window.
    for (const WindowRow& row : kWindows) {
        TIME_PREFS& edited = out.*row.window;
        changed |=
            number(this->*row.start, 1, kHourDigits, edited.start_hour, mask.*row.start_flag);
        changed |= number(this->*row.end, 1, kHourDigits, edited.end_hour, mask.*row.end_flag);
        const TwDayGrid& grid = *(this->*row.grid);
        changed |= TwApplyWeek(grid.week, grid.touched, (prefs.*row.window).week, edited.week,
                               mask.*row.start_flag, mask.*row.end_flag);
    }
    return changed;
}

// Returns the names in list order, including any duplicates.
std::vector<wxString> TwPrefsDlg::ExclusiveApps() const {
    std::vector<wxString> names;
    for (unsigned i = 0; i < apps_list->GetCount(); ++i)
        names.push_back(apps_list->GetString(i));
    return names;
}

bool TwPrefsDlg::ExclusiveAppsChanged() const {
    // The comparison depends on order: with {a, b} at open, removing a and adding it again gives
    // {b, a} and counts as a change.
    return ExclusiveApps() != apps;
}
