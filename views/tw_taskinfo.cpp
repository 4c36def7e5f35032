/*
 * Builds the plain-text property sheet of one task and the dialog that shows it. Each property
 * becomes one line whose label is padded to a fixed width, so that in the dialog's fixed-width
 * font the values line up in a column. Durations gain a day count past one day, and CPU figures of
 * 0 or less show a dash. SetDetail later swaps the whole text without touching the title set at
 * construction.
 */
#include "views/tw_taskinfo.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "views/tw_format.h"

namespace {

constexpr std::size_t kLabelWidth = 22;

// A duration, from one day on with the day count in front ("2d 07:33:20").
wxString hms(double seconds) {
    const std::optional<std::int64_t> whole = wholeSeconds(seconds);
    if (!whole) {
        return "-";
    }
    // For 200000 seconds the clock takes 200000 % 86400 = 27200 seconds and the day count is
    // 200000 / 86400 = 2.
    const wxString clock = fmtClock(*whole % kSecondsPerDay);
    if (*whole < kSecondsPerDay) {
        return clock;
    }
    return wxString::Format("%lldd %s", static_cast<long long>(*whole / kSecondsPerDay), clock);
}

// "%-22s %s\n" of the label with its colon and the value.
void AppendLine(wxString& sheet, const char* label, const wxString& value) {
    wxString head = wxString(label) + ":";
    // "Name:" has 5 characters and gets 17 blanks; a head of 22 or more characters is left as it
    // is, still followed by one blank.
    if (head.length() < kLabelWidth) {
        head.append(kLabelWidth - head.length(), ' ');
    }
    sheet << head << ' ' << value << '\n';
}

wxString PositiveOrDash(double value, const wxString& text) {
    // A value that is not a number also fails the test and shows the dash.
    return value > 0 ? text : wxString("-");
}

}  // namespace

wxString TwFormatTaskInfo(const TwTaskRow& row) {
    wxString sheet;
    AppendLine(sheet, "Name", row.name);
    AppendLine(sheet, "Computer", row.computer);
    AppendLine(sheet, "Project", row.project);
    AppendLine(sheet, "Application", row.application);
    AppendLine(sheet, "Status", row.status);
    AppendLine(sheet, "Uses GPU", row.gpu ? "yes" : "no");
    AppendLine(sheet, "CPU usage", PositiveOrDash(row.cpus, fmtGeneral(row.cpus, 3) + " CPUs"));
    AppendLine(sheet, "CPU %", PositiveOrDash(row.cpu_pct, fmtFixed(row.cpu_pct, 2)));
    AppendLine(sheet, "Progress", fmtFixed(row.progress_pct, 3) + " %");
    AppendLine(sheet, "Elapsed time", hms(row.elapsed));
    AppendLine(sheet, "CPU time", hms(row.cpu_time));
    AppendLine(sheet, "Time left", hms(row.time_left));
    AppendLine(sheet, "Deadline", fmtLocalTime(row.deadline, "%c"));
    AppendLine(sheet, "Project URL", row.project_url);
    return sheet;
}

TwTaskInfoDlg::TwTaskInfoDlg(wxWindow* parent, const TwTaskRow& row)
    : wxDialog(parent, wxID_ANY, "Task: " + row.name, wxDefaultPosition, wxSize(640, 460),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    text = new wxTextCtrl(this, wxID_ANY, TwFormatTaskInfo(row), wxDefaultPosition, wxDefaultSize,
                          wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    // A fixed-width font keeps the padded labels in one column.
    text->SetFont(wxFont(10, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(text, 1, wxEXPAND | wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
}

void TwTaskInfoDlg::SetDetail(const wxString& value) {
    text->SetValue(value);
}
