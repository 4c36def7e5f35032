/*
 * Shows the rule list as a check list box and edits the panel's own vector of rules through the
 * Add, Edit, Copy and Delete buttons, a double-click and the tick boxes. Each handler changes
 * `rules` first and then calls Refill, which rebuilds every row from the vector, so row i keeps
 * showing rules[i]. A tick writes straight into one rule's enabled flag and needs no refill. Add
 * and Edit hand a TwRuleDlg and a refusal check to TwAskUntilAccepted, and store the dialog's
 * Result only when that returns true.
 */
#include "rules/tw_rulespanel.h"

#include <algorithm>
#include <utility>

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "rules/tw_rulesdlg.h"
#include "views/tw_askuntilaccepted.h"

namespace {

constexpr int kEdge = 10;
const char* const kCaption = "Rules";
const char* const kNameEmpty = "Rule name is empty.";

wxString RowText(const TwRule& rule) {
    // The name, a separator, then TwRuleDescribe's summary of the rule.
    return rule.name + "   -   " + TwRuleDescribe(rule);
}

}  // namespace

wxString TwRuleNameRefusal(const std::vector<TwRule>& rules, const wxString& name) {
    if (name.empty()) {
        return kNameEmpty;
    }
    // wxString comparison is exact, so a name that differs only in case counts as free.
    const bool taken = std::any_of(rules.begin(), rules.end(),
                                   [&](const TwRule& rule) { return rule.name == name; });
    return taken ? "Rule name is already in use." : "";
}

TwRulesPanel::TwRulesPanel(wxWindow* parent, std::vector<TwRule> rules)
    : wxPanel(parent), rules(std::move(rules)) {
    list = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(620, 240));
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // Member pointers let one loop create each button and bind it to its handler on this panel.
    const std::pair<const char*, void (TwRulesPanel::*)(wxCommandEvent&)> actions[] = {
        {"Add...", &TwRulesPanel::OnAdd},
        {"Edit...", &TwRulesPanel::OnEdit},
        {"Copy", &TwRulesPanel::OnCopy},
        {"Delete", &TwRulesPanel::OnDelete},
    };
    for (const auto& [label, handler] : actions) {
        auto* button = new wxButton(this, wxID_ANY, label);
        button->Bind(wxEVT_BUTTON, handler, this);
        buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 6);
    }

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(list, 1, wxEXPAND | wxRIGHT, kEdge);
    row->Add(buttons);
    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(
        new wxStaticText(this, wxID_ANY,
                         "Rules are checked every 30 seconds. Tick a rule to make it active - "
                         "a new rule starts inactive. Show -> Rules log records every trigger."),
        0, wxALL, kEdge);
    page->Add(row, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kEdge);
    SetSizer(page);

    list->Bind(wxEVT_CHECKLISTBOX, &TwRulesPanel::OnToggle, this);
    // A double-click edits the selected row, the same as the Edit button.
    list->Bind(wxEVT_LISTBOX_DCLICK, &TwRulesPanel::OnEdit, this);
    Refill();
}

void TwRulesPanel::Refill() {
    // Read before Set replaces the items, then restored only if that index still exists: with
    // three rules and row 2 selected, deleting row 2 leaves no selection.
    const int selected = list->GetSelection();
    wxArrayString rows;
    for (const TwRule& rule : rules) {
        rows.Add(RowText(rule));
    }
    list->Set(rows);
    // The ticks are set again from each rule's enabled flag after the items are replaced.
    for (std::size_t i = 0; i < rules.size(); ++i) {
        list->Check(unsigned(i), rules[i].enabled);
    }
    if (selected != wxNOT_FOUND && selected < int(rules.size())) {
        list->SetSelection(selected);
    }
}

int TwRulesPanel::Selected() const {
    const int selected = list->GetSelection();
    return selected >= 0 && selected < int(rules.size()) ? selected : -1;
}

void TwRulesPanel::OnToggle(wxCommandEvent& event) {
    const int row = event.GetInt();
    // GetInt carries the toggled row; a row outside `rules` is ignored.
    if (row >= 0 && row < int(rules.size())) {
        rules[row].enabled = list->IsChecked(unsigned(row));
    }
}

void TwRulesPanel::OnAdd(wxCommandEvent&) {
    TwRule proposed;
    // The proposed name counts from the list size, "Rule 4" with three rules; if that name is
    // taken, the refusal check reports it.
    proposed.name = wxString::Format("Rule %zu", rules.size() + 1);
    TwRuleDlg editor(this, proposed);
    // Result is rebuilt on every check, so the refusal judges the name as currently typed.
    const auto refusal = [&] { return TwRuleNameRefusal(rules, editor.Result().name); };
    if (TwAskUntilAccepted(editor, kCaption, refusal)) {
        rules.push_back(editor.Result());
        Refill();
    }
}

void TwRulesPanel::OnEdit(wxCommandEvent&) {
    const int row = Selected();
    if (row < 0) {
        return;
    }
    TwRuleDlg editor(this, rules[row]);
    // A rule without a name is not loaded again: keeping it would lose it at
    // the next start. Another rule's name does no harm.
    const auto refusal = [&] {
        return editor.Result().name.empty() ? wxString(kNameEmpty) : wxString();
    };
    if (TwAskUntilAccepted(editor, kCaption, refusal)) {
        rules[row] = editor.Result();
        Refill();
    }
}

void TwRulesPanel::OnCopy(wxCommandEvent&) {
    const int row = Selected();
    if (row < 0) {
        return;
    }
    TwRule copy = rules[row];
    // The copy's name is not checked, so copying one rule twice gives two rules with the same
    // name.
    copy.name += " (copy)";
    // A copy starts inactive whatever the state of its source.
    copy.enabled = false;
    rules.push_back(std::move(copy));
    Refill();
}

void TwRulesPanel::OnDelete(wxCommandEvent&) {
    const int row = Selected();
    if (row < 0) {
        return;
    }
    const wxString question = "Delete rule \"" + rules[row].name + "\"?";
    if (wxMessageBox(question, kCaption, wxYES_NO | wxICON_QUESTION, this) == wxYES) {
        rules.erase(rules.begin() + row);
        Refill();
    }
}
