/*
 * Builds the list from which the user picks found clients. Each result becomes one line through
 * TwScanLine, TwScanHeader's counts stand above, and every line starts ticked. The lines are added
 * from `results` in order to an unsorted check list, so line i and results[i] stay in step;
 * Selected, Invert and TickAuthorised all index both by the same i. Four buttons change the ticks,
 * and OK or Cancel is left to the caller.
 */
#include "app/tw_scandlg.h"

#include <algorithm>
#include <functional>

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr int kBorder = 12;
constexpr int kButtonGap = 6;

}  // namespace

wxString TwScanLine(const TwScanResult& result) {
    wxString label = "password refused";
    if (result.authorised) {
        label = result.host_name.empty() ? wxString("authorized") : result.host_name;
    }
    const wxString version = result.version.empty() ? wxString() : "   BOINC " + result.version;
    return wxString::Format("%s:%ld   %s%s", result.address, result.port, label, version);
}

wxString TwScanHeader(const std::vector<TwScanResult>& results) {
    // count_if gives a difference type, which is cast to int to match the %d.
    const auto authorised = std::count_if(results.begin(), results.end(),
                                          [](const TwScanResult& r) { return r.authorised; });
    return wxString::Format("%zu client(s) answered, %d authorized. Add which?", results.size(),
                            int(authorised));
}

TwScanResultsDlg::TwScanResultsDlg(wxWindow* parent, const std::vector<TwScanResult>& found)
    : wxDialog(parent, wxID_ANY, "Find computers", wxDefaultPosition, wxSize(560, 520),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      results(found) {
    // The lines are built from the member copy, the same vector that Selected and TickAuthorised
    // index later.
    wxArrayString lines;
    for (const TwScanResult& result : results) {
        lines.Add(TwScanLine(result));
    }
    result_list = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, lines);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // Buttons run left to right with `gap` pixels after each; the last gets 0. The action is
    // captured by value because the bound handler outlives this constructor.
    const auto add_button = [&](const char* label, int gap, std::function<void()> action) {
        auto* button = new wxButton(this, wxID_ANY, label);
        button->Bind(wxEVT_BUTTON, [action](wxCommandEvent&) { action(); });
        buttons->Add(button, 0, wxRIGHT, gap);
    };
    add_button("Select &all", kButtonGap, [this] { SetAll(true); });
    add_button("Select &none", kButtonGap, [this] { SetAll(false); });
    add_button("&Invert", kButtonGap, [this] { Invert(); });
    add_button("Only a&uthorized", 0, [this] { TickAuthorised(); });

    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(new wxStaticText(this, wxID_ANY, TwScanHeader(results)), 0, wxALL, kBorder);
    box->Add(result_list, 1, wxLEFT | wxRIGHT | wxEXPAND, kBorder);
    box->Add(buttons, 0, wxALL, kBorder);
    box->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, kBorder);
    // Plain SetSizer rather than SetSizerAndFit, so the 560 x 520 size passed to wxDialog stays.
    SetSizer(box);  // keeps the initial size
    // Every found client starts chosen, so OK alone adds them all.
    SetAll(true);
}

TwScanResultsDlg::~TwScanResultsDlg() = default;

void TwScanResultsDlg::SetAll(bool tick) {
    // GetCount equals results.size(), since one line was added per result.
    for (unsigned i = 0; i < result_list->GetCount(); ++i) {
        result_list->Check(i, tick);
    }
}

std::vector<TwScanResult> TwScanResultsDlg::Selected() const {
    std::vector<TwScanResult> chosen;
    for (unsigned i = 0; i < result_list->GetCount(); ++i) {
        if (result_list->IsChecked(i)) {
            chosen.push_back(results[i]);
        }
    }
    return chosen;
}

void TwScanResultsDlg::Invert() {
    for (unsigned i = 0; i < result_list->GetCount(); ++i) {
        result_list->Check(i, !result_list->IsChecked(i));
    }
}

void TwScanResultsDlg::TickAuthorised() {
    for (unsigned i = 0; i < result_list->GetCount(); ++i) {
        // Sets each tick to the result's flag, so unauthorised lines are cleared rather than left
        // as they were.
        result_list->Check(i, results[i].authorised);
    }
}
