/*
 * Builds the modal editor for one TwRule and turns its controls back into a rule. The constructor
 * lays out four groups (filters, conditions, week grid, event) inside a scrolled page. Each Build
 * method creates its group's controls from the stored rule and fills the public control pointers.
 * Choice positions equal stored numbers, and Chosen falls back to the stored number while a choice
 * shows nothing, so an out-of-range value survives an untouched round trip. SyncEnabledState runs
 * once after building and again on each type or event change; Result starts from the stored rule
 * and overwrites each field from its control.
 */
#include "rules/tw_rulesdlg.h"

#include <initializer_list>
#include <utility>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "rules/tw_ruleweekgrid.h"
#include "views/tw_scrolledpage.h"

namespace {

constexpr int kEdge = 12;  // between the dialog's edge and its parts
constexpr int kInner = 8;  // inside a group box
// The event number whose selection enables the program field in SyncEnabledState.
constexpr int kRunProgram = 10;
// Upper bound of the snooze spin control: one week in minutes, 7 * 24 * 60 = 10080.
constexpr int kMaxSnoozeMinutes = 7 * 24 * 60;

// "(none)" or "" for position 0, then the names of 1 .. count - 1.
wxArrayString Names(const char* none, const char* (*name)(int), int count) {
    wxArrayString names;
    names.Add(none);
    // Starting at 1 keeps each list position equal to the stored number: with count 4, positions
    // 0..3 hold none, name(1), name(2) and name(3).
    for (int i = 1; i < count; ++i) {
        names.Add(name(i));
    }
    return names;
}

// Positions are the stored numbers. A number outside the list (from a
// hand-edited file) leaves the choice without a selection: it must not
// reach the toolkit as an index.
wxChoice* NewChoice(wxWindow* parent, const wxArrayString& items, int stored) {
    auto* choice = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, items);
    if (stored >= 0 && stored < int(items.size())) {
        choice->SetSelection(stored);
    }
    return choice;
}

// The number a choice stands for; the stored one while it shows none, so
// an untouched choice gives back what it was opened with.
int Chosen(const wxChoice* choice, int stored) {
    const int position = choice->GetSelection();
    // Example: a choice of 5 items opened with stored 7 shows nothing, GetSelection gives
    // wxNOT_FOUND and 7 comes back; once the user picks position 2, 2 comes back.
    return position == wxNOT_FOUND ? stored : position;
}

// Rows of a label and a control, the controls stretching across.
wxSizer* Form(wxWindow* parent, std::initializer_list<std::pair<const char*, wxWindow*>> rows) {
    // Two columns with 6 px between rows and 8 between columns; only column 1, the controls, grows
    // when the dialog widens.
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    // Each pair adds its label and then its control, so both land on one row; an empty label
    // leaves the left cell blank.
    for (const auto& [label, control] : rows) {
        grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 0, wxEXPAND);
    }
    return grid;
}

wxCheckBox* NewCheck(wxWindow* parent, const wxString& label, bool value) {
    auto* check = new wxCheckBox(parent, wxID_ANY, label);
    check->SetValue(value);
    return check;
}

void AddNote(wxSizer* sizer, wxWindow* parent, const wxString& text, int border) {
    // No top border: the gap above a note comes from the bottom border of the part added before
    // it.
    sizer->Add(new wxStaticText(parent, wxID_ANY, text), 0, wxLEFT | wxRIGHT | wxBOTTOM, border);
}

}  // namespace

TwRuleDlg::TwRuleDlg(wxWindow* parent, const TwRule& rule)
    : wxDialog(parent, wxID_ANY, "Rule editor", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      rule(rule) {
    // Everything above the buttons scrolls, so OK and Cancel stay on a
    // short screen.
    wxPanel* body = TwScrolledPage(this);
    auto* parts = new wxBoxSizer(wxVERTICAL);
    // Only the first part has a top border; every later part borders left, right and bottom, so
    // the gap between two parts is one kEdge rather than two.
    parts->Add(BuildFilters(body), 0, wxEXPAND | wxALL, kEdge);
    AddNote(parts, body,
            "Leave a field empty to match everything. Computer matches partially, so \"epyc\" "
            "covers epyc1 and epyc2; project and application must match exactly.",
            kEdge);
    parts->Add(BuildConditions(body), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kEdge);
    parts->Add(BuildWeek(body), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kEdge);
    parts->Add(BuildEvent(body), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kEdge);
    TwSetPageSizer(body, parts);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(body, 1, wxEXPAND);
    // The buttons sit outside the scrolled body; the standard sizer gives them wxID_OK and
    // wxID_CANCEL, which end the modal dialog without handlers here.
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, kEdge);
    SetSizerAndFit(top);
    TwFitHeightToScreen(*this);

    // Bound only after every Build call, because SyncEnabledState touches controls of all the
    // groups.
    for (wxChoice* choice : type_choice) {
        choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SyncEnabledState(); });
    }
    event_choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SyncEnabledState(); });
    // Sets the first enabled state from the opened rule, since filling the choices while building
    // fires no choice event.
    SyncEnabledState();
}

wxSizer* TwRuleDlg::BuildFilters(wxWindow* parent) {
    // The 340 px width sets the form's width; the other text fields stretch to it through the
    // growable column.
    name_text = new wxTextCtrl(parent, wxID_ANY, rule.name, wxDefaultPosition, wxSize(340, -1));
    computer_text = new wxTextCtrl(parent, wxID_ANY, rule.computer);
    project_text = new wxTextCtrl(parent, wxID_ANY, rule.project);
    application_text = new wxTextCtrl(parent, wxID_ANY, rule.application);
    partial_check = NewCheck(parent, "Application is a partial match", rule.app_partial);
    // The empty label keeps the check box in the control column, under the application field.
    return Form(parent, {{"Rule name:", name_text},
                         {"Computer:", computer_text},
                         {"Project:", project_text},
                         {"Application:", application_text},
                         {"", partial_check}});
}

wxSizer* TwRuleDlg::BuildConditions(wxWindow* parent) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, "Conditions (all must hold)");
    wxWindow* inside = box->GetStaticBox();
    // Three columns: a header row, then one row per condition holding type, operator and value.
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    for (const char* header : {"Type", "Operator", "Value"}) {
        grid->Add(new wxStaticText(inside, wxID_ANY, header));
    }
    // Type position 0 is "(none)", the stored type of an unused row; operator position 0 is left
    // blank.
    const wxArrayString types = Names("(none)", TwRuleTypeName, kRuleTypeCount);
    const wxArrayString ops = Names("", TwRuleOpName, kRuleOpCount);
    for (int row = 0; row < kRuleConditionRows; ++row) {
        const TwRuleCondition& condition = rule.conditions[row];
        // An unused row (type 0) shows empty text rather than formatting val and val2 under the
        // value class of no type.
        const wxString value = condition.type == 0
                                   ? wxString()
                                   : TwFormatRuleValue(TwRuleValueClassOf(condition.type),
                                                       condition.val, condition.val2);
        // A type or operator number outside its list opens with no selection and is kept through
        // Chosen.
        type_choice[row] = NewChoice(inside, types, condition.type);
        op_choice[row] = NewChoice(inside, ops, condition.op);
        value_text[row] =
            new wxTextCtrl(inside, wxID_ANY, value, wxDefaultPosition, wxSize(140, -1));
        grid->Add(type_choice[row]);
        grid->Add(op_choice[row]);
        grid->Add(value_text[row]);
    }
    box->Add(grid, 0, wxALL, kInner);
    AddNote(box, inside,
            "Times accept 01:30:00 or 1d,02:00:00. Temperature needs Heatvane and never matches "
            "on Linux. Status takes \"state,count\".",
            kInner);
    return box;
}

wxSizer* TwRuleDlg::BuildWeek(wxWindow* parent) {
    auto* box =
        new wxStaticBoxSizer(wxVERTICAL, parent, "Wall-clock Time - hours the rule is active");
    // The grid builds its cells from the rule's include windows only.
    week_grid = new TwRuleWeekGrid(box->GetStaticBox(), rule.intervals);
    // Read back from the grid rather than copied from the rule, so Result can compare like with
    // like and tell whether the user painted.
    grid_at_open = week_grid->Intervals();
    box->Add(week_grid, 0, wxALL, kInner);
    AddNote(box, box->GetStaticBox(),
            "Only used when a condition above is set to Wall-clock Time. Drag to paint.", kInner);
    return box;
}

wxSizer* TwRuleDlg::BuildEvent(wxWindow* parent) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, "Event");
    wxWindow* inside = box->GetStaticBox();
    // Reporting texts in the order of the stored show numbers 0 to 2; another number opens with no
    // selection and is kept.
    const char* shows[] = {"Show nothing", "Show in Notices", "Show logging dialog"};
    event_choice = NewChoice(inside, Names("(none)", TwRuleEventName, kRuleEventCount), rule.event);
    program_text = new wxTextCtrl(inside, wxID_ANY, rule.program);
    snooze_spin = new wxSpinCtrl(inside, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS, 0, kMaxSnoozeMinutes, rule.snooze);
    show_choice = NewChoice(inside, wxArrayString(WXSIZEOF(shows), shows), rule.show);
    colour_picker = new wxColourPickerCtrl(inside, wxID_ANY, rule.colour);
    active_check = NewCheck(inside, "Rule is active", rule.enabled);
    // Proportion 1 with wxEXPAND lets the form fill the box's width.
    box->Add(Form(inside, {{"Event:", event_choice},
                           {"Program:", program_text},
                           {"Snooze / re-arm (minutes):", snooze_spin},
                           {"Reporting:", show_choice},
                           {"Colour:", colour_picker},
                           {"", active_check}}),
             1, wxEXPAND | wxALL, kInner);
    return box;
}

int TwRuleDlg::TypeAt(int row) const {
    // The type a row now shows, or its stored type while the choice shows nothing;
    // SyncEnabledState and Result both read types through here.
    return Chosen(type_choice[row], rule.conditions[row].type);
}

int TwRuleDlg::EventChosen() const {
    return Chosen(event_choice, rule.event);
}

void TwRuleDlg::SyncEnabledState() {
    program_text->Enable(EventChosen() == kRunProgram);
    bool wall_clock = false;
    for (int row = 0; row < kRuleConditionRows; ++row) {
        const int type = TypeAt(row);
        // One wall-clock row anywhere enables the week grid; with none, the grid stays disabled.
        wall_clock = wall_clock || type == TwRuleWallClock;
        // The operator is off for none and wall-clock rows; the value field is also off for
        // connection rows, so a connection row keeps a usable operator.
        op_choice[row]->Enable(type != 0 && type != TwRuleWallClock);
        value_text[row]->Enable(type != 0 && type != TwRuleConnection && type != TwRuleWallClock);
    }
    week_grid->Enable(wall_clock);
}

TwRule TwRuleDlg::Result() const {
    // Starting from the stored rule keeps every field the dialog has no control for.
    TwRule result = rule;
    result.name = name_text->GetValue();
    result.computer = computer_text->GetValue();
    result.project = project_text->GetValue();
    result.application = application_text->GetValue();
    result.app_partial = partial_check->GetValue();
    for (int row = 0; row < kRuleConditionRows; ++row) {
        TwRuleCondition& condition = result.conditions[row];
        // Disabled rows are read too, so a row switched to none still parses its value text under
        // type 0's value class.
        condition.type = TypeAt(row);
        // Like type and event, the operator falls back to the stored one while its choice shows
        // nothing.
        condition.op = Chosen(op_choice[row], rule.conditions[row].op);
        TwParseRuleValue(TwRuleValueClassOf(condition.type), value_text[row]->GetValue(),
                         condition.val, condition.val2);
    }
    // Example: a stored window from 09:30 to 11:00 shows as hours 9 and 10; unless a cell changes,
    // the 09:30 start is kept rather than rounded to 09:00.
    if (std::vector<TwRuleInterval> painted = week_grid->Intervals(); painted != grid_at_open) {
        result.intervals = std::move(painted);
    }
    result.event = EventChosen();
    result.program = program_text->GetValue();
    result.snooze = snooze_spin->GetValue();
    result.show = Chosen(show_choice, rule.show);
    result.colour = colour_picker->GetColour();
    result.enabled = active_check->GetValue();
    // The re-arm time is cleared on every Result, whether or not anything was edited.
    result.rearm_at = 0;
    return result;
}
