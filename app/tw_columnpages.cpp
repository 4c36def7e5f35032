// The column tabs of the settings dialog: one check box per column, and on
// the "tasks" and "history" tabs the options of those pages.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "app/tw_controls.h"
#include "app/tw_settingsdlg.h"
#include "views/tw_scrolledpage.h"

namespace {

constexpr int kBorder = 12;

// Swaps the selected entry with the one `step` away and keeps it selected;
// nothing when there is no selection or no such neighbour.
void MoveSelected(wxListBox& list, int step) {
    const int from = list.GetSelection();
    const int to = from + step;
    // The bounds are checked before any GetString call, so moving the first entry up or the last
    // entry down does nothing. For example, from 0 with step -1 gives `to` -1 and returns.
    if (from == wxNOT_FOUND || to < 0 || to >= int(list.GetCount())) {
        return;
    }
    const wxString moved = list.GetString(from);
    // Swapping the two texts in place keeps the list's length and the positions of all other
    // entries.
    list.SetString(from, list.GetString(to));
    list.SetString(to, moved);
    list.SetSelection(to);
}

void FillDefaultOrder(wxListBox& list) {
    // Clearing first makes the defaults replace the current entries rather than append to them.
    list.Clear();
    for (const wxString& status : TwSettings::DefaultStatusOrder()) {
        list.Append(status);
    }
}

}  // namespace

wxPanel* TwSettingsDlg::BuildColumnPage(wxWindow* parent, size_t index,
                                        const TwSettings& settings) {
    // `index` selects both the page description and its slot in column_boxes, which must already
    // exist for that index.
    const TwColumnPage& column_page = pages[index];
    wxPanel* page = TwScrolledPage(parent);
    auto* shown = new wxStaticBoxSizer(wxVERTICAL, page, "Show column");
    wxWindow* inside = shown->GetStaticBox();
    auto* grid = new wxFlexGridSizer(3, 4, 10);
    for (size_t j = 0; j < column_page.columns.size(); ++j) {
        // Columns beyond the saved visibility flags start ticked. With five columns and three
        // flags saved, the fourth and fifth boxes are ticked.
        const bool ticked = j >= column_page.visible.size() || column_page.visible[j];
        wxCheckBox* box = TwCheck(inside, column_page.columns[j], ticked);
        // Boxes are pushed in column order so that ReadColumnPages can pair box j with column j.
        column_boxes[index].push_back(box);
        grid->Add(box);
    }
    shown->Add(grid, 0, wxALL, 8);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(shown, 0, wxEXPAND | wxALL, kBorder);
    // Only the pages keyed "tasks" and "history" get option boxes. Those boxes create the option
    // controls, so the controls stay null when such a page is absent.
    if (column_page.key == "tasks") {
        sizer->Add(BuildTasksBox(page, settings), 0, wxEXPAND | wxALL, kBorder);
        sizer->Add(BuildStatusOrderBox(page, settings), 0, wxEXPAND | wxALL, kBorder);
    } else if (column_page.key == "history") {
        sizer->Add(BuildHistoryBox(page, settings), 0, wxEXPAND | wxALL, kBorder);
    }
    TwSetPageSizer(page, sizer);
    return page;
}

wxBoxSizer* TwSettingsDlg::BuildTasksBox(wxWindow* parent, const TwSettings& settings) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, "Tasks");
    wxWindow* inside = box->GetStaticBox();
    friendly_name = TwCheck(inside, "Use user friendly name", settings.friendly_name);
    deadline_remaining =
        TwCheck(inside, "Deadline show remaining time", settings.deadline_remaining);
    condense_use = TwCheck(inside, "Condense Use column", settings.condense_use);
    cpu_long_average = TwCheck(inside, "CPU % long time average", settings.cpu_long_average);
    // Both digit spins are limited to the range 0 through 6.
    cpu_digits = TwSpin(inside, 0, 6, settings.cpu_digits);
    progress_digits = TwSpin(inside, 0, 6, settings.progress_digits);
    for (wxWindow* check : {friendly_name, deadline_remaining, condense_use, cpu_long_average}) {
        box->Add(check, 0, wxALL, 4);
    }
    auto* digits = new wxFlexGridSizer(2, 6, 8);
    TwAddLabelled(digits, inside, "CPU % digits", cpu_digits);
    TwAddLabelled(digits, inside, "Progress % digits", progress_digits);
    box->Add(digits, 0, wxALL, 4);
    return box;
}

wxBoxSizer* TwSettingsDlg::BuildStatusOrderBox(wxWindow* parent, const TwSettings& settings) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, "Status column sorting");
    wxWindow* inside = box->GetStaticBox();
    status_order = new wxListBox(inside, wxID_ANY, wxDefaultPosition, wxSize(240, 150), 0, nullptr,
                                 wxLB_SINGLE);
    // An empty saved order shows the default order, which is saved on OK like any other.
    if (settings.status_order.empty()) {
        FillDefaultOrder(*status_order);
    } else {
        for (const wxString& status : settings.status_order) {
            status_order->Append(status);
        }
    }
    auto* up = new wxButton(inside, wxID_ANY, "Up");
    auto* down = new wxButton(inside, wxID_ANY, "Down");
    auto* reset = new wxButton(inside, wxID_ANY, "Default");
    // The button handlers capture the list pointer rather than `this`.
    wxListBox* list = status_order;
    up->Bind(wxEVT_BUTTON, [list](wxCommandEvent&) { MoveSelected(*list, -1); });
    down->Bind(wxEVT_BUTTON, [list](wxCommandEvent&) { MoveSelected(*list, +1); });
    reset->Bind(wxEVT_BUTTON, [list](wxCommandEvent&) { FillDefaultOrder(*list); });

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(up, 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(down, 0, wxEXPAND | wxBOTTOM, 20);  // "Default" stands apart
    buttons->Add(reset, 0, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(status_order, 0, wxRIGHT, 10);
    row->Add(buttons);
    box->Add(row, 0, wxALL, 4);
    TwAddText(box, inside,
              "Sorting the Status column follows this order instead of the "
              "alphabet.",
              4);
    return box;
}

wxBoxSizer* TwSettingsDlg::BuildHistoryBox(wxWindow* parent, const TwSettings& settings) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, "History");
    wxWindow* inside = box->GetStaticBox();
    history_logging = TwCheck(inside, "Enable history logging", settings.history_logging);
    // The range is 0 through 3650 days, where 0 means never move.
    long_term_after = TwSpin(inside, 0, 3650, settings.long_term_after);
    history_backup =
        TwCheck(inside, "Make a backup of the history file at start-up", settings.history_backup);
    box->Add(history_logging, 0, wxALL, 4);
    box->Add(TwRow(inside, "Move to long term history after", long_term_after,
                   " day(s)   (0 = never move)"),
             0, wxALL, 4);
    box->Add(history_backup, 0, wxALL, 4);
    TwAddText(box, inside,
              "\"Remove history after\" is the retention setting on the General "
              "tab.",
              4);
    return box;
}

void TwSettingsDlg::ReadColumnPages(TwSettings& s) const {
    // A box that was never built leaves its setting as it was.
    const auto read = [](const wxCheckBox* box, bool& field) {
        if (box != nullptr) {
            field = box->GetValue();
        }
    };
    read(friendly_name, s.friendly_name);
    read(deadline_remaining, s.deadline_remaining);
    read(condense_use, s.condense_use);
    read(cpu_long_average, s.cpu_long_average);
    read(history_logging, s.history_logging);
    read(history_backup, s.history_backup);
    // The two digit spins are created together, so one null test covers both.
    if (cpu_digits != nullptr) {
        s.cpu_digits = cpu_digits->GetValue();
        s.progress_digits = progress_digits->GetValue();
    }
    if (long_term_after != nullptr) {
        s.long_term_after = long_term_after->GetValue();
    }
    // The saved order is replaced by the list's current order, even when that is just the default.
    if (status_order != nullptr) {
        s.status_order.clear();
        for (unsigned i = 0; i < status_order->GetCount(); ++i) {
            s.status_order.push_back(status_order->GetString(i));
        }
    }
    // Each page's visibility list is resized to its box count, so stale flags beyond it are
    // dropped and every remaining flag is read from its box.
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::vector<wxCheckBox*>& boxes = column_boxes[i];
        pages[i].visible.resize(boxes.size());
        for (size_t j = 0; j < boxes.size(); ++j) {
            pages[i].visible[j] = boxes[j]->GetValue();
        }
    }
}
