// The modal editor of one rule: name, filters, three conditions, the week
// hours of a wall-clock condition, the event and how it is reported.
#pragma once

#include <vector>

#include <wx/dialog.h>

#include "rules/tw_rules.h"

class TwRuleWeekGrid;
class wxCheckBox;
class wxChoice;
class wxColourPickerCtrl;
class wxSizer;
class wxSpinCtrl;
class wxTextCtrl;

class TwRuleDlg : public wxDialog {
  public:
    TwRuleDlg(wxWindow* parent, const TwRule& rule);

    // The rule as the controls hold it, disabled ones included, with its
    // re-arm time cleared.
    TwRule Result() const;

    // Enables the controls the chosen event and condition types use; never
    // changes what they hold.
    void SyncEnabledState();

    wxTextCtrl* name_text = nullptr;
    wxTextCtrl* computer_text = nullptr;
    wxTextCtrl* project_text = nullptr;
    wxTextCtrl* application_text = nullptr;
    wxCheckBox* partial_check = nullptr;
    wxChoice* type_choice[kRuleConditionRows] = {};
    wxChoice* op_choice[kRuleConditionRows] = {};
    wxTextCtrl* value_text[kRuleConditionRows] = {};
    TwRuleWeekGrid* week_grid = nullptr;
    wxChoice* event_choice = nullptr;
    wxTextCtrl* program_text = nullptr;
    wxSpinCtrl* snooze_spin = nullptr;
    wxChoice* show_choice = nullptr;
    wxColourPickerCtrl* colour_picker = nullptr;
    wxCheckBox* active_check = nullptr;

  private:
    wxSizer* BuildFilters(wxWindow* parent);
    wxSizer* BuildConditions(wxWindow* parent);
    wxSizer* BuildWeek(wxWindow* parent);
    wxSizer* BuildEvent(wxWindow* parent);

    int TypeAt(int row) const;
    int EventChosen() const;

    TwRule rule;
    // What the grid showed at opening: the rule's windows are kept as they
    // are (exclusions, wrapping and part hours included) unless it changed.
    std::vector<TwRuleInterval> grid_at_open;
};
