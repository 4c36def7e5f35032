// The rules page: every rule as one ticked or unticked row, with buttons to
// add, edit, copy and delete rules. It edits its own copy of the list; the
// caller reads `rules` back when the user confirms and stores it.
#pragma once

#include <vector>

#include <wx/panel.h>

#include "rules/tw_rules.h"

class wxCheckListBox;

// Why a new rule of this name is refused ("Rule name is empty.", "Rule name
// is already in use."), or the empty text when it may be added.
wxString TwRuleNameRefusal(const std::vector<TwRule>& rules, const wxString& name);

class TwRulesPanel : public wxPanel {
  public:
    TwRulesPanel(wxWindow* parent, std::vector<TwRule> rules);

    // Rebuilds every row from `rules`, keeping the selected index where it
    // still exists.
    void Refill();

    void OnToggle(wxCommandEvent& event);
    void OnAdd(wxCommandEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);

    std::vector<TwRule> rules;  // row i shows rules[i]
    wxCheckListBox* list = nullptr;

  private:
    // The selected row's index into `rules`, or -1.
    int Selected() const;
};
