/*
 * Checks the plain-text sheet that TwFormatTaskInfo writes for one task, with one label line per
 * property and every value starting at the same column. It also checks the dialog that shows the
 * sheet. In the sheet the day count of a duration comes first, as 2d, unlike the 01d, form of the
 * task list's cells.
 */
#include "views/tw_taskinfo.h"

#include <wx/textctrl.h>

#include "tests/views/task_fixture.h"

namespace {

using TaskInfoTest = TaskTest;

// The value after the label of one line of the sheet.
wxString ValueOf(const wxString& sheet, const wxString& label) {
    // A '\0' escape character means no character escapes the newline split.
    for (const wxString& line : wxSplit(sheet, '\n', '\0')) {
        if (line.StartsWith(label + ":")) {
            // A label and its padding fill the first 23 characters of a line, so the value starts
            // at index 23.
            return line.Mid(23);
        }
    }
    // No expected value equals this placeholder, so a missing line fails the comparison instead of
    // matching an empty value.
    return "<missing>";
}

TEST_F(TaskInfoTest, SheetListsEveryPropertyOnePerLine) {
    UtcClock utc;
    TwTaskRow task = MakeTask("host", "Proj", "", "abc", "Running, Deadline warning");
    task.gpu = true;
    task.cpus = 1;
    task.cpu_pct = 97.5;
    task.progress_pct = 0;
    task.elapsed = 3661;
    task.cpu_time = 0;
    task.time_left = 200000;
    task.deadline = 1000000000;
    task.project_url = "https://proj.example/";
    // Zero CPU time prints a dash, but zero progress prints 0.000 %, and an empty application
    // still gets its line. 200000 seconds left is 2 days of 86400 seconds plus 27200 seconds,
    // which prints as 07:33:20.
    EXPECT_EQ(TwFormatTaskInfo(task),
              "Name:                  abc\n"
              "Computer:              host\n"
              "Project:               Proj\n"
              "Application:           \n"
              "Status:                Running, Deadline warning\n"
              "Uses GPU:              yes\n"
              "CPU usage:             1 CPUs\n"
              "CPU %:                 97.50\n"
              "Progress:              0.000 %\n"
              "Elapsed time:          01:01:01\n"
              "CPU time:              -\n"
              "Time left:             2d 07:33:20\n"
              "Deadline:              Sun Sep  9 01:46:40 2001\n"
              "Project URL:           https://proj.example/\n");
}

TEST_F(TaskInfoTest, DurationsWriteDaysInFront) {
    // Any positive time prints, even 0.4 as 00:00:00; only zero and negative times give a dash.
    const std::pair<double, const char*> cases[] = {
        {0, "-"},
        {-5, "-"},
        {0.4, "00:00:00"},
        {59.9, "00:00:59"},
        {86399, "23:59:59"},
        {86400, "1d 00:00:00"},
        {200000, "2d 07:33:20"},
    };
    for (const auto& [seconds, text] : cases) {
        TwTaskRow task;
        task.elapsed = seconds;
        EXPECT_EQ(ValueOf(TwFormatTaskInfo(task), "Elapsed time"), text) << seconds;
    }
}

TEST_F(TaskInfoTest, AbsentValuesShowDashes) {
    struct Case {
        double TwTaskRow::*field;
        double value;
        const char* label;
        const char* text;
    };
    // CPU use prints without padding, as 0.5 CPUs, and as a dash when it is zero. Progress keeps
    // three decimals, so 12.3456 becomes 12.346.
    const Case cases[] = {
        {&TwTaskRow::cpus, 0.5, "CPU usage", "0.5 CPUs"},
        {&TwTaskRow::cpus, 0, "CPU usage", "-"},
        {&TwTaskRow::cpu_pct, 0, "CPU %", "-"},
        {&TwTaskRow::deadline, 0, "Deadline", "-"},
        {&TwTaskRow::progress_pct, 12.3456, "Progress", "12.346 %"},
    };
    for (const Case& c : cases) {
        TwTaskRow task;
        task.*c.field = c.value;
        EXPECT_EQ(ValueOf(TwFormatTaskInfo(task), c.label), c.text) << c.label;
    }
    EXPECT_EQ(ValueOf(TwFormatTaskInfo(TwTaskRow()), "Uses GPU"), "no");
}

TEST_F(TaskInfoTest, DialogShowsTheSheetInAFixedWidthFont) {
    if (!TwWxGuiReady()) {
        GTEST_SKIP() << "no display";
    }
    TwTaskRow task = MakeTask("host", "Proj", "app", "wu_7");
    TwTaskInfoDlg dialog(nullptr, task);
    EXPECT_EQ(dialog.GetTitle(), "Task: wu_7");
    EXPECT_EQ(dialog.GetSize(), wxSize(640, 460));
    wxTextCtrl* text = nullptr;
    // The last wxTextCtrl among the dialog's direct children is taken as the sheet.
    for (wxWindow* child : dialog.GetChildren()) {
        if (auto* control = dynamic_cast<wxTextCtrl*>(child)) {
            text = control;
        }
    }
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetValue(), TwFormatTaskInfo(task));
    EXPECT_FALSE(text->IsEditable());
    EXPECT_TRUE(text->IsMultiLine());
    // The padded labels line up only in a fixed-width font.
    EXPECT_EQ(text->GetFont().GetFamily(), wxFONTFAMILY_TELETYPE);
    EXPECT_EQ(text->GetFont().GetPointSize(), 10);
    EXPECT_NE(dialog.FindWindow(wxID_OK), nullptr);

    // SetDetail replaces the text of the same control.
    dialog.SetDetail("other text");
    EXPECT_EQ(text->GetValue(), "other text");
}

}  // namespace
