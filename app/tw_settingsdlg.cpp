/*
 * Builds the settings notebook from the given settings, rules and column pages, and reads its
 * controls back into a fresh TwSettings. Each builder stores the controls it makes in the dialog's
 * pointer members, and Result reads the same pointers, so every control it reads must be built in
 * the constructor first. The refresh interval goes through a table that maps a choice entry to
 * milliseconds and back. Placeholder tabs hold only a note, and the Rules tab is a TwRulesPanel
 * whose rules are read back by Rules().
 */
#include "app/tw_settingsdlg.h"

#include <iterator>
#include <tuple>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/tw_controls.h"
#include "rules/tw_rulespanel.h"
#include "views/tw_scrolledpage.h"

namespace {

// One row of the interval table: the text shown in the choice and the poll interval in
// milliseconds that it stands for. 0 is the automatic entry.
struct Interval {
    const char* text;
    int ms;
};

constexpr Interval kIntervals[] = {
    {"Automatic (scales with host count)", 0},
    {"1 second", 1000},
    {"2 seconds", 2000},
    {"5 seconds", 5000},
    {"10 seconds", 10000},
    {"20 seconds", 20000},
    {"60 seconds", 60000},
};
// Seven entries, kept as an int so they compare with choice selections without a sign mismatch.
constexpr int kIntervalCount = int(std::size(kIntervals));

// The entry showing `ms`; any value not in the table shows as automatic.
int IntervalEntry(int ms) {
    // A linear search. 5000 ms gives entry 3. 3000 ms is not listed, so it gives entry 0, and
    // Result then turns it into 0, automatic, once the dialog is confirmed.
    for (int i = 0; i < kIntervalCount; ++i) {
        if (kIntervals[i].ms == ms) {
            return i;
        }
    }
    return 0;
}

constexpr int kGeneralBorder = 14;
constexpr int kPageBorder = 12;

// The notes carry their own "\n" breaks where the lines should wrap.
const char* const kGeneralNote =
    "0 days keeps history forever. Automatic refresh slows down as more\ncomputers are added so "
    "a large farm stays responsive.";
const char* const kScanNote =
    "The scan sweeps quickly, then goes back over whatever stayed silent\nwith the longer "
    "timeout. Raise the retry if hosts on a slow or\nwireless link are being missed.";
const char* const kViewNote =
    "\nGrid lines and stripes apply to the list views. The percentage rectangle draws Progress % "
    "as a bar; turning it off shows the number alone.\n\nRefresh rate lives on the General tab, "
    "with the rest of the polling settings. Skin and language are not implemented.";
const char* const kWarningsNote =
    "A warning highlights a task that wants attention and says why in the\nStatus column, "
    "alongside whatever the task is already doing - so a row\nreads \"Ready to report, Deadline "
    "warning\".";
const char* const kHighlightNote =
    "The warning colour replaces the status colour on a warned row, and on a\ncollapsed group if "
    "any task inside it is warning.";
const char* const kLowWorkNote =
    "Warn when a project on a computer drops below this many tasks left.\nComputer and Project "
    "match on part of the name, so \"epyc\" covers every\nepyc host; leave either blank to match "
    "everything, and 0 to disable.";

// Tabs for what the program does not provide; one stands after
// "Warnings", the others after "Rules".
struct Placeholder {
    const char* caption;
    const char* what;
};
// The constructor puts this tab right after Warnings and the three below after Rules, in array
// order.
constexpr Placeholder kPlaceholderAfterWarnings = {"E-mail", "e-mail notifications"};
constexpr Placeholder kPlaceholdersAfterRules[] = {
    {"Fonts", "fonts"},
    {"Mobile", "access from a phone"},
    {"Expert", "expert options"},
};

// Entries are appended in table order, so choice entry i stands for kIntervals[i], which
// IntervalOf relies on.
wxChoice* IntervalChoice(wxWindow* parent, int ms) {
    auto* choice = new wxChoice(parent, wxID_ANY);
    for (const Interval& entry : kIntervals) {
        choice->Append(entry.text);
    }
    choice->SetSelection(IntervalEntry(ms));
    return choice;
}

int IntervalOf(const wxChoice& choice) {
    const int entry = choice.GetSelection();
    // With nothing selected GetSelection gives wxNOT_FOUND (-1); that, like any out-of-range
    // entry, reads as 0, automatic.
    return entry >= 0 && entry < kIntervalCount ? kIntervals[entry].ms : 0;
}

}  // namespace

TwSettingsDlg::TwSettingsDlg(wxWindow* parent, const TwSettings& settings,
                             std::vector<TwRule> rules, std::vector<TwColumnPage> column_pages)
    : wxDialog(parent, wxID_ANY, "Quellmark Settings", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      pages(std::move(column_pages)) {
    // Tab order as added: View, one tab per column page, Warnings, E-mail, Rules, then Fonts,
    // Mobile and Expert. General is inserted at the front last.
    notebook = new wxNotebook(this, wxID_ANY);
    notebook->AddPage(BuildViewPage(notebook, settings), "View");
    // Sized to one entry per column page before the column tabs are built, so entry i can hold
    // page i's boxes.
    column_boxes.assign(pages.size(), {});
    for (size_t i = 0; i < pages.size(); ++i) {
        notebook->AddPage(BuildColumnPage(notebook, i, settings), pages[i].title);
    }
    notebook->AddPage(BuildWarningsPage(notebook, settings), "Warnings");
    notebook->AddPage(BuildPlaceholder(notebook, kPlaceholderAfterWarnings.what),
                      kPlaceholderAfterWarnings.caption);
    // The rules move into the panel, and Rules() reads back the panel's `rules` member, so edits
    // made on that tab are what the caller receives.
    rules_panel = new TwRulesPanel(notebook, std::move(rules));
    notebook->AddPage(rules_panel, "Rules");
    for (const Placeholder& placeholder : kPlaceholdersAfterRules) {
        notebook->AddPage(BuildPlaceholder(notebook, placeholder.what), placeholder.caption);
    }
    // InsertPage at index 0 with select set puts General first and opens the dialog on it, even
    // though it is built after the other tabs.
    notebook->InsertPage(0, BuildGeneralPage(notebook, settings), "General", true);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(notebook, 1, wxEXPAND | wxALL, 8);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 14);
    // The dialog is fitted to its content first; TwFitHeightToScreen then works from that fitted
    // size.
    SetSizerAndFit(sizer);
    TwFitHeightToScreen(*this);
}

TwSettingsDlg::~TwSettingsDlg() = default;

wxWindow* TwSettingsDlg::BuildGeneralPage(wxWindow* parent, const TwSettings& settings) {
    wxPanel* page = TwScrolledPage(parent);
    // Two columns, label and control. Column 1 grows, so the controls widen with the dialog.
    auto* grid = new wxFlexGridSizer(2, 10, 10);
    grid->AddGrowableCol(1);
    interval = IntervalChoice(page, settings.poll_interval_ms);
    // Retention runs from 0 to 3650 days and the message limit from 100 to 100000; 0 days keeps
    // history forever, as the note below says.
    retention = TwSpin(page, 0, 3650, settings.retention_days);
    message_limit = TwSpin(page, 100, 100000, settings.message_limit);
    colour_rows = TwCheck(page, "Colour rows by status", settings.colour_rows);
    colour_nonewwork = new wxColourPickerCtrl(page, wxID_ANY, settings.colour_nonewwork);
    TwAddLabelled(grid, page, "Refresh interval", interval);
    TwAddLabelled(grid, page, "Keep history (days)", retention);
    TwAddLabelled(grid, page, "Messages per computer", message_limit);
    TwAddLabelled(grid, page, wxEmptyString, colour_rows);
    TwAddLabelled(grid, page, "Project: no new tasks", colour_nonewwork);

    // Three columns: state name, CPU picker, GPU picker. The spacer fills the corner so the "CPU"
    // and "GPU" headings land over their pickers.
    auto* colours = new wxFlexGridSizer(3, 6, 10);
    colours->AddSpacer(0);
    colours->Add(new wxStaticText(page, wxID_ANY, "CPU"), 0, wxALIGN_CENTER);
    colours->Add(new wxStaticText(page, wxID_ANY, "GPU"), 0, wxALIGN_CENTER);
    // One row per category. The pickers are stored at index i, the same index Result uses to write
    // cpu_colours[i] and gpu_colours[i].
    for (int i = 0; i < TwSettings::kCategories; ++i) {
        cpu_colours[i] = new wxColourPickerCtrl(page, wxID_ANY, settings.cpu_colours[i]);
        gpu_colours[i] = new wxColourPickerCtrl(page, wxID_ANY, settings.gpu_colours[i]);
        colours->Add(new wxStaticText(page, wxID_ANY, TwSettings::StateName(i)), 0,
                     wxALIGN_CENTER_VERTICAL);
        colours->Add(cpu_colours[i]);
        colours->Add(gpu_colours[i]);
    }

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxALL, kGeneralBorder);
    TwAddText(sizer, page, "Task colours", kGeneralBorder);
    sizer->Add(colours, 0, wxALL, kGeneralBorder);
    TwAddText(sizer, page, kGeneralNote, kGeneralBorder);
    sizer->Add(BuildClientBox(page, settings), 0, wxEXPAND | wxALL, kGeneralBorder);
    sizer->Add(BuildScanBox(page, settings), 0, wxEXPAND | wxALL, kGeneralBorder);
    TwSetPageSizer(page, sizer);
    return page;
}

wxBoxSizer* TwSettingsDlg::BuildClientBox(wxWindow* parent, const TwSettings& settings) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, "BOINC client");
    // The controls take the static box as their parent, as wxStaticBoxSizer expects for its
    // contents.
    wxWindow* inside = box->GetStaticBox();
    start_client =
        TwCheck(inside, "Start BOINC client when Quellmark starts", settings.start_client);
    // The start delay runs from 0 to 600 seconds.
    client_delay = TwSpin(inside, 0, 600, settings.client_delay);
    stop_client_exit = TwCheck(inside, "Stop BOINC client on exit", settings.stop_client_exit);
    hide_at_startup = TwCheck(inside, "Hide Quellmark at startup", settings.hide_at_startup);
    box->Add(start_client, 0, wxALL, 4);
    box->Add(TwRow(inside, "Delay starting BOINC client for", client_delay, " second(s)"), 0, wxALL,
             4);
    box->Add(stop_client_exit, 0, wxALL, 4);
    box->Add(hide_at_startup, 0, wxALL, 4);
    return box;
}

wxBoxSizer* TwSettingsDlg::BuildScanBox(wxWindow* parent, const TwSettings& settings) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, "Find computers");
    wxWindow* inside = box->GetStaticBox();
    // The reply time-out runs from 100 to 30000 ms and the retry from 0 to 60000 ms; 0 means no
    // second pass, as its label says.
    scan_timeout = TwSpin(inside, 100, 30000, settings.scan_timeout_ms, 90);
    scan_slow_timeout = TwSpin(inside, 0, 60000, settings.scan_slow_timeout_ms, 90);
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    // Each tuple fills one grid row of three cells: the text before, the spin control, the text
    // after.
    for (const auto& [before, spin, after] :
         {std::tuple("Wait up to", scan_timeout, "ms for a reply"),
          std::tuple("Retry silent hosts at", scan_slow_timeout, "ms (0 = no retry)")}) {
        grid->Add(new wxStaticText(inside, wxID_ANY, before), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(spin);
        grid->Add(new wxStaticText(inside, wxID_ANY, after), 0, wxALIGN_CENTER_VERTICAL);
    }
    box->Add(grid, 0, wxALL, 4);
    TwAddText(box, inside, kScanNote, 4);
    return box;
}

wxPanel* TwSettingsDlg::BuildViewPage(wxWindow* parent, const TwSettings& settings) {
    auto* page = new wxPanel(parent);
    time_format = new wxChoice(page, wxID_ANY);
    time_format->Append("d,HH:MM:SS");
    time_format->Append("HH:MM:SS (hours accumulate)");
    // Entry 0 is the day format; Result maps selection 0 back to time_days true and any other
    // selection to false.
    time_format->SetSelection(settings.time_days ? 0 : 1);
    thousands = TwCheck(page, "1000 separator (1,000,000.9)", settings.thousands);
    stripes = TwCheck(page, "Use alternating stripes", settings.stripes);
    grid_h = TwCheck(page, "Use horizontal grid lines", settings.grid_h);
    grid_v = TwCheck(page, "Use vertical grid lines", settings.grid_v);
    pct_rect = TwCheck(page, "Show percentage rectangle", settings.pct_rect);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(TwRow(page, "Time format", time_format), 0, wxALL, kPageBorder);
    // The five check boxes are stacked one per row with the same border.
    for (wxWindow* box : {thousands, stripes, grid_h, grid_v, pct_rect}) {
        sizer->Add(box, 0, wxALL, kPageBorder);
    }
    TwAddText(sizer, page, kViewNote, kPageBorder);
    page->SetSizer(sizer);
    return page;
}

wxPanel* TwSettingsDlg::BuildWarningsPage(wxWindow* parent, const TwSettings& settings) {
    wxPanel* page = TwScrolledPage(parent);

    auto* deadline = new wxStaticBoxSizer(wxVERTICAL, page, "Deadline");
    wxWindow* inside = deadline->GetStaticBox();
    warn_deadline =
        TwCheck(inside, "Warn when a task is close to its deadline", settings.warn_deadline);
    // Days run from 0 to 365, and hours from 0 to 23.5 in half-hour steps with one decimal shown.
    // A warning 2.5 days ahead is entered as 2 days and 12.0 hours.
    deadline_days = TwSpin(inside, 0, 365, settings.deadline_days, 70);
    deadline_hours =
        new wxSpinCtrlDouble(inside, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxSP_ARROW_KEYS, 0, 23.5, settings.deadline_hours, 0.5);
    deadline_hours->SetDigits(1);
    TwWidenTo(deadline_hours, 80);
    // More controls are appended to the sizer TwRow returns, so the row reads "Warn [days] days
    // and [hours] hours before the deadline".
    auto* when = TwRow(inside, "Warn", deadline_days, " days and ");
    when->Add(deadline_hours, 0, wxALIGN_CENTER_VERTICAL);
    when->Add(new wxStaticText(inside, wxID_ANY, " hours before the deadline"), 0,
              wxALIGN_CENTER_VERTICAL);
    deadline->Add(warn_deadline, 0, wxALL, 4);
    deadline->Add(when, 0, wxALL, 4);

    auto* highlight = new wxStaticBoxSizer(wxVERTICAL, page, "Highlight");
    // The highlight controls need the second static box as their parent, so `inside` is pointed at
    // it.
    inside = highlight->GetStaticBox();
    warning_colour = new wxColourPickerCtrl(inside, wxID_ANY, settings.warning_colour);
    highlight->Add(TwRow(inside, "Warning colour", warning_colour), 0, wxALL, 4);
    TwAddText(highlight, inside, kHighlightNote, 4);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    TwAddText(sizer, page, kWarningsNote, kPageBorder);
    sizer->Add(deadline, 0, wxEXPAND | wxALL, kPageBorder);
    sizer->Add(highlight, 0, wxEXPAND | wxALL, kPageBorder);
    sizer->Add(BuildLowWorkBox(page, settings), 0, wxEXPAND | wxALL, kPageBorder);
    TwSetPageSizer(page, sizer);
    return page;
}

wxBoxSizer* TwSettingsDlg::BuildLowWorkBox(wxWindow* parent, const TwSettings& settings) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, "Low on work");
    wxWindow* inside = box->GetStaticBox();
    // Four columns match the four headings, and each slot row adds its controls in the same order,
    // so each value sits under its heading.
    auto* grid = new wxFlexGridSizer(4, 6, 6);
    for (const char* heading : {"Computer", "Project", "CPU less than", "GPU less than"}) {
        grid->Add(new wxStaticText(inside, wxID_ANY, heading));
    }
    // Row k is built from settings.low_work[k], and Result writes it back to s.low_work[k] in the
    // same slot.
    for (int k = 0; k < TwSettings::kLowWorkSlots; ++k) {
        const TwLowWorkSlot& slot = settings.low_work[k];
        LowWorkRow& row = low_work[k];
        // The text boxes are given fixed widths of 150 and 170 pixels, with the height left to the
        // default.
        row.computer =
            new wxTextCtrl(inside, wxID_ANY, slot.computer, wxDefaultPosition, wxSize(150, -1));
        row.project =
            new wxTextCtrl(inside, wxID_ANY, slot.project, wxDefaultPosition, wxSize(170, -1));
        row.cpu = TwSpin(inside, 0, 100000, slot.cpu, 90);
        row.gpu = TwSpin(inside, 0, 100000, slot.gpu, 90);
        // The casts give the initializer list a single element type, wxWindow*, across the four
        // control types.
        for (wxWindow* control : {(wxWindow*)row.computer, (wxWindow*)row.project,
                                  (wxWindow*)row.cpu, (wxWindow*)row.gpu}) {
            grid->Add(control);
        }
    }
    TwAddText(box, inside, kLowWorkNote, 4);
    box->Add(grid, 0, wxALL, 4);
    TwAddText(box, inside, "Matching rows highlight on the Projects view.", 4);
    return box;
}

wxPanel* TwSettingsDlg::BuildPlaceholder(wxWindow* parent, const wxString& what) {
    auto* page = new wxPanel(parent);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The description is joined into the sentence: "fonts" gives "The settings for fonts are not
    // available in Tarnwick."
    TwAddText(sizer, page, "The settings for " + what + " are not available in Tarnwick.", 20);
    page->SetSizer(sizer);
    return page;
}

const std::vector<TwRule>& TwSettingsDlg::Rules() const {
    // The reference points into the panel, which the notebook owns, so it is valid only while the
    // dialog exists.
    return rules_panel->rules;
}

TwSettings TwSettingsDlg::Result() const {
    // A default TwSettings to start with; the caller merges back the fields shown nowhere here
    // through TwWithUnshownFields before saving.
    TwSettings s;
    s.poll_interval_ms = IntervalOf(*interval);
    s.retention_days = retention->GetValue();
    s.message_limit = message_limit->GetValue();
    s.colour_rows = colour_rows->GetValue();
    s.colour_nonewwork = colour_nonewwork->GetColour();
    for (int i = 0; i < TwSettings::kCategories; ++i) {
        s.cpu_colours[i] = cpu_colours[i]->GetColour();
        s.gpu_colours[i] = gpu_colours[i]->GetColour();
    }
    s.start_client = start_client->GetValue();
    s.client_delay = client_delay->GetValue();
    s.stop_client_exit = stop_client_exit->GetValue();
    s.hide_at_startup = hide_at_startup->GetValue();
    s.scan_timeout_ms = scan_timeout->GetValue();
    s.scan_slow_timeout_ms = scan_slow_timeout->GetValue();

    // Selection 0 means the d,HH:MM:SS format; anything else, -1 included, means hours accumulate.
    s.time_days = time_format->GetSelection() == 0;
    s.thousands = thousands->GetValue();
    s.stripes = stripes->GetValue();
    s.grid_h = grid_h->GetValue();
    s.grid_v = grid_v->GetValue();
    s.pct_rect = pct_rect->GetValue();

    s.warn_deadline = warn_deadline->GetValue();
    s.deadline_days = deadline_days->GetValue();
    s.deadline_hours = deadline_hours->GetValue();
    s.warning_colour = warning_colour->GetColour();
    // Each slot is built in field order: computer text, project text, CPU count, GPU count.
    for (int k = 0; k < TwSettings::kLowWorkSlots; ++k) {
        const LowWorkRow& row = low_work[k];
        s.low_work[k] = {row.computer->GetValue(), row.project->GetValue(), row.cpu->GetValue(),
                         row.gpu->GetValue()};
    }
    // The column tabs' controls are read last; this also rewrites `pages`, which is mutable so
    // that this const method can do so.
    ReadColumnPages(s);
    return s;
}
