// A rule: filters, up to three conditions, week windows and the event it
// asks for when they hold; with the fixed vocabulary of condition types,
// operators, events and value classes, and the texts shown for them.
// Plain values, GUI thread only.
#pragma once

#include <vector>

#include <wx/colour.h>
#include <wx/string.h>

// One condition row. type 0 is an empty row; val is in the unit of the
// type's value class; val2 is read only by Status (the task count).
struct TwRuleCondition {
    int type = 0;
    int op = 0;
    double val = 0;
    double val2 = 0;

    bool operator==(const TwRuleCondition&) const = default;
};

// One week window in seconds from Sunday 00:00 local time. start >= end
// wraps past the end of the week (start == end: the whole week).
struct TwRuleInterval {
    int start = 0;
    int end = 0;
    bool exclude = false;

    bool operator==(const TwRuleInterval&) const = default;
};

constexpr int kRuleConditionRows = 3;
constexpr int kWeekSeconds = 7 * 86400;

struct TwRule {
    wxString name;         // empty: not loaded from the file
    wxString computer;     // substring of the computer name; empty = all
    wxString project;      // exact project name; empty = all
    wxString application;  // the task's application text
    bool app_partial = false;
    TwRuleCondition conditions[kRuleConditionRows] = {};
    std::vector<TwRuleInterval> intervals;
    int event = 0;  // 1..12; 0 = none, the rule is skipped
    wxString program;
    int show = 2;     // 0 nothing, 1 notices, 2 logging dialog
    int snooze = 60;  // minutes
    bool enabled = false;
    wxColour colour = wxColour(255, 255, 200);
    double rearm_at = 0;  // run-time only: skipped until this time

    bool operator==(const TwRule&) const = default;
};

// What one firing asks the dispatcher to do.
struct TwRuleAction {
    wxString name;
    wxString computer;  // empty (a wall-clock firing without filter): every computer
    wxString project;   // master URL, or empty
    wxString task;
    int event = 0;
    wxString program;
    int snooze = 0;
    int show = 0;
    wxString text;
};

// Value classes of the condition types.
enum TwRuleValueClass : int {
    TwRuleValueNone = 0,
    TwRuleValueTime = 1,
    TwRuleValuePercent = 2,
    TwRuleValueNumber = 3,
    TwRuleValueTemperature = 4,
    TwRuleValueStateCount = 5,
    TwRuleValueConnection = 6,
    TwRuleValueWallClock = 7,
};

// Condition types and events by number, as stored.
enum TwRuleType : int {
    TwRuleElapsed = 1,
    TwRuleCpuPercent = 2,
    TwRuleProgress = 3,
    TwRuleProgressRate = 4,
    TwRuleTimeLeft = 5,
    TwRuleConnection = 6,
    TwRuleUse = 7,
    TwRuleTemperature = 8,
    TwRuleStatus = 9,
    TwRuleWallClock = 10,
    TwRuleDeadline = 11,
    TwRuleTimeLeftProject = 12,
};
enum TwRuleEvent : int {
    TwEventSuspendProject = 1,
    TwEventResumeProject = 2,
    TwEventSnooze = 3,
    TwEventEndSnooze = 4,
    TwEventSnoozeGpu = 5,
    TwEventEndSnoozeGpu = 6,
    TwEventNoMoreWork = 7,
    TwEventAllowNewWork = 8,
    TwEventSuspendTask = 9,
    TwEventRunProgram = 10,
    TwEventSuspendNetwork = 11,
    TwEventResumeNetwork = 12,
};
constexpr int kRuleTypeCount = 13;   // index 0 is the empty row
constexpr int kRuleEventCount = 13;  // index 0 is no event
constexpr int kRuleOpCount = 6;      // index 0 is no operator

extern const char* const kTypeNames[kRuleTypeCount];
extern const char* const kEventNames[kRuleEventCount];
extern const char* const kDay[7];

const char* TwRuleTypeName(int type);
const char* TwRuleEventName(int event);
const char* TwRuleOpName(int op);
int TwRuleValueClassOf(int type);

// The text of a condition value: a clock text (with a day count from one
// day on) for times, "%.2f %%", "%.2f", "%.0f C", "state,count"; empty
// for the classes without a value.
wxString TwFormatRuleValue(int value_class, double val, double val2);
// One line: "Elapsed Time > 01:00:00 and CPU % < 10.00 % -> Suspend task".
wxString TwRuleDescribe(const TwRule& rule);

// Conversions that saturate at the target's limits, NaN giving 0: values
// typed by the user or read from the file may lie far outside.
long long TwSaturatedInt64(double value);
int TwSaturatedInt(double value);

// Reads a value text typed in the rule editor by value class into val and
// val2 (val2 stays 0 outside the state-and-count class). Times take
// "01:30:00", "1d,02:00:00" or seconds; state and count take "state,count";
// the rest take a number, so "12.50 %" reads 12.5. Numbers are read as the
// C library reads them in the "C" locale, their longest readable beginning
// counting; what cannot be read, lies out of range or is not a number
// gives 0.
void TwParseRuleValue(int value_class, const wxString& text, double& val, double& val2);
