/*
 * Checks the text, type and background colour of each cell of TwTaskModel, for single tasks and
 * for group summary rows, and checks the fmt helpers behind those texts. Every test starts from
 * default settings through TaskTest. Tests that print times hold a UtcClock, so the expected texts
 * do not depend on the machine's time zone or locale. Table-driven cases reset gSettings before
 * their own setup, so each case sees only the settings it changes.
 */
#include <cmath>

#include "tests/views/task_fixture.h"
#include "views/tw_format.h"

namespace {

using CellTest = TaskTest;

// A task with every column filled, each value giving a checkable text: 3661 seconds elapsed prints
// as 01:01:01, 90061 seconds left as one day plus 01:01:01, and 1572864 bytes of swap as 1.50 MB.
TwTaskRow FullTask() {
    TwTaskRow task = MakeTask("host", "Proj", "1.00 app", "wu_1", "Running");
    task.cpu_pct = 57.6;
    task.elapsed = 3661;
    task.cpu_time = 61;
    task.time_left = 90061;
    task.progress_pct = 42.5;
    task.deadline = 1000000000;  // 09/09/2001 01:46:40 UTC
    task.cpus = 1;
    task.account = "me";
    task.checkpoint_cpu_time = 59.9;
    task.received_time = 999000000;
    task.sched_priority = 1.234;
    task.swap_size = 1572864;
    task.working_set = 1048576;
    return task;
}

TEST_F(CellTest, ColumnsAndTheirTypes) {
    ModelPtr model = NewModel();
    // Only column 6, progress, carries a number; every other column carries a string.
    EXPECT_EQ(model->GetColumnCount(), 17u);
    for (unsigned col = 0; col < 17; ++col) {
        EXPECT_EQ(model->GetColumnType(col), col == 6 ? "long" : "string") << col;
    }
}

TEST_F(CellTest, SingleTaskRowShowsTheTaskInEveryColumn) {
    UtcClock utc;
    ModelPtr model = NewModel();
    model->Update({FullTask()});
    const std::vector<wxString> expected = {
        "Proj",
        "1.00 app",
        "wu_1",
        "57.60",
        "01:01:01 (00:01:01)",
        "01d,01:01:01",
        "",  // progress is a number
        "09/09/2001 01:46:40 AM",
        "1C",
        "Running",
        "host",
        "me",
        "00:00:59",
        "08/28/2001 12:00:00 PM",
        "1.23",
        "1.50 MB",
        "1.00 MB",
        "",
    };
    // The expected list has one entry past the 17 columns, so asking for a column beyond them must
    // give an empty text.
    for (unsigned col = 0; col < expected.size(); ++col) {
        if (col != 6) {
            EXPECT_EQ(CellText(*model, 0, col), expected[col]) << "column " << col;
        }
    }
    wxVariant progress;
    model->GetValueByRow(progress, 0, 6);
    EXPECT_EQ(progress.GetType(), "long");
    // 42.5 rounds up to 43.
    EXPECT_EQ(progress.GetLong(), 43);
    // A row beyond the model gives an empty text and no attributes instead of failing.
    EXPECT_EQ(CellText(*model, 1, 0), "");  // beyond the rows
    wxDataViewItemAttr attr;
    EXPECT_FALSE(model->GetAttrByRow(1, 0, attr));
}

TEST_F(CellTest, ExpandedGroupShowsSummaryThenIndentedTasks) {
    UtcClock utc;
    TwTaskRow a = FullTask();
    TwTaskRow b = FullTask();
    b.name = "wu_2";
    b.cpu_pct = 0;
    b.elapsed = 0;
    b.cpu_time = 0;
    b.deadline = 0;
    ModelPtr model = NewModel();
    model->Update({a, b});
    EXPECT_EQ(CellText(*model, 0, 2), "+ 2 [Tasks], double click to expand");
    ASSERT_TRUE(model->ToggleRow(0));

    // The header averages the two tasks. CPU % is (57.6 + 0) / 2 = 28.80, elapsed time is (3661 +
    // 0) / 2 = 1830.5 seconds, printed 00:30:30, and CPU time is 30.5 seconds, printed 00:00:30.
    // The deadline is a's because b has none, and per-task columns such as use, account and memory
    // stay empty.
    const std::vector<wxString> header = {
        "Proj",
        "1.00 app",
        "- 2 [Tasks], double click to collapse",
        "28.80",
        "00:30:30 (00:00:30)",
        "01d,01:01:01",
        "",
        "09/09/2001 01:46:40 AM",
        "",
        "Running",
        "host",
        "",
        "",
        "",
        "",
        "",
        "",
    };
    for (unsigned col = 0; col < header.size(); ++col) {
        if (col != 6) {
            EXPECT_EQ(CellText(*model, 0, col), header[col]) << "column " << col;
        }
    }
    // Task rows under an expanded header are indented by six spaces in the first column.
    EXPECT_EQ(CellText(*model, 1, 0), "      Proj");
    // Row 2 is b, whose zero CPU %, elapsed time and deadline each print a dash.
    EXPECT_EQ(CellText(*model, 2, 3), "-");
    EXPECT_EQ(CellText(*model, 2, 4), "- (-)");
    EXPECT_EQ(CellText(*model, 2, 7), "-");
}

TEST_F(CellTest, GroupWithoutElapsedTimeShowsDashes) {
    ModelPtr model = NewModel();
    TwTaskRow b = Named("b");
    b.cpu_time = 100;  // only the average elapsed time decides
    model->Update({Named("a"), b});
    EXPECT_EQ(CellText(*model, 0, 4), "- (-)");
}

TEST_F(CellTest, NumberColumnsFollowTheirSettings) {
    struct Case {
        const char* what;
        double TwTaskRow::*field;
        double value;
        unsigned col;
        void (*setup)();
        const char* text;
    };
    // Zero values print a dash, except CPU use, which prints nothing. A negative priority keeps
    // its sign. With no CPU digits, 57.6 rounds to 58, and with days off, 90061 seconds become 25
    // hours.
    const Case cases[] = {
        {"idle CPU", &TwTaskRow::cpu_pct, 0, 3, [] {}, "-"},
        {"whole CPU %", &TwTaskRow::cpu_pct, 57.6, 3, [] { gSettings.cpu_digits = 0; }, "58"},
        {"condensed use", &TwTaskRow::cpus, 1, 8, [] {}, "1C"},
        {"fractional use", &TwTaskRow::cpus, 0.25, 8, [] {}, "0.25C"},
        {"long use", &TwTaskRow::cpus, 1, 8, [] { gSettings.condense_use = false; }, "1.00 CPU"},
        {"no use", &TwTaskRow::cpus, 0, 8, [] {}, ""},
        {"no checkpoint", &TwTaskRow::checkpoint_cpu_time, 0, 12, [] {}, "-"},
        {"no received time", &TwTaskRow::received_time, 0, 13, [] {}, "-"},
        {"no memory", &TwTaskRow::working_set, 0, 16, [] {}, "-"},
        {"negative debt", &TwTaskRow::sched_priority, -0.5, 14, [] {}, "-0.50"},
        {"days off", &TwTaskRow::time_left, 90061, 5, [] { gSettings.time_days = false; },
         "25:01:01"},
    };
    for (const Case& c : cases) {
        // Reset before each setup, so a setting changed by one case does not carry into the next.
        gSettings = TwSettings();
        c.setup();
        TwTaskRow task = Named("t");
        task.*c.field = c.value;
        ModelPtr model = NewModel();
        model->Update({task});
        EXPECT_EQ(CellText(*model, 0, c.col), c.text) << c.what;
    }
}

TEST_F(CellTest, ProgressIsRoundedToAWholeNumber) {
    // A half rounds up and 99.49 rounds down; NaN and negative progress both give 0.
    const std::pair<double, long> cases[] = {
        {99.5, 100}, {99.49, 99}, {0, 0}, {std::nan(""), 0}, {-3, 0}};
    for (const auto& [progress, expected] : cases) {
        TwTaskRow task = Named("t");
        task.progress_pct = progress;
        ModelPtr model = NewModel();
        model->Update({task});
        wxVariant value;
        model->GetValueByRow(value, 0, 6);
        EXPECT_EQ(value.GetLong(), expected) << progress;
    }
}

TEST_F(CellTest, DurationTexts) {
    struct Case {
        double seconds;
        bool days;
        const char* text;
    };
    // Seconds are truncated, so 59.9 prints as 00:00:59, and 86400 is the first value that gets a
    // day part. The 1e300 text adds up to exactly 9e18 seconds: 104166666666666 days of 86400
    // seconds plus 16 hours.
    const Case cases[] = {
        {0, true, "-"},
        {-5, true, "-"},
        {std::nan(""), true, "-"},
        {59.9, true, "00:00:59"},
        {86399, true, "23:59:59"},
        {86400, true, "01d,00:00:00"},
        {90061, true, "01d,01:01:01"},
        {90061, false, "25:01:01"},
        {100 * 3600.0, false, "100:00:00"},
        {1e300, true, "104166666666666d,16:00:00"},  // capped, not undefined
    };
    for (const Case& c : cases) {
        gSettings.time_days = c.days;
        EXPECT_EQ(fmtElapsed(c.seconds), c.text) << c.seconds;
    }
}

TEST_F(CellTest, SizeAndTimeTexts) {
    UtcClock utc;
    // Zero and NaN byte counts print a dash, while 5000 bytes is under 0.005 MB and prints as 0.00
    // MB.
    EXPECT_EQ(fmtBytes(0), "-");
    EXPECT_EQ(fmtBytes(std::nan("")), "-");
    EXPECT_EQ(fmtBytes(1048576), "1.00 MB");
    EXPECT_EQ(fmtBytes(5000), "0.00 MB");
    EXPECT_EQ(fmtDeadline(0), "-");
    // The fraction of a second is dropped, so the text is the same as for the whole second.
    EXPECT_EQ(fmtDeadline(1000000000.9), "09/09/2001 01:46:40 AM");
    EXPECT_EQ(fmtDeadline(1e300), "-");  // beyond any calendar strftime prints
    // fmtFixed prints exactly the digits asked for, while fmtGeneral does not pad 0.5 out to three
    // digits.
    EXPECT_EQ(fmtFixed(1234.5678, 1), "1234.6");
    EXPECT_EQ(fmtGeneral(0.5, 3), "0.5");
}

// The colour tables with distinct, valid colours.
void DistinctColours() {
    for (int i = 0; i < TwSettings::kCategories; ++i) {
        // The blue component is the index, so each category has its own colour, and the CPU and
        // GPU tables differ in red and green.
        gSettings.cpu_colours[i] = wxColour(10, 20, i);
        gSettings.gpu_colours[i] = wxColour(30, 40, i);
    }
    gSettings.warning_colour = wxColour(250, 0, 0);
}

// Reads the attributes of column 3 of one row. A row without attributes gives an invalid wxColour,
// which the cases use to mean no colour. For a row that has attributes, only a background may be
// set, never a text colour or bold.
wxColour RowBackground(const TwTaskModel& model, unsigned row) {
    wxDataViewItemAttr attr;
    if (!model.GetAttrByRow(row, 3, attr)) {
        return wxColour();
    }
    EXPECT_TRUE(attr.HasBackgroundColour());
    EXPECT_FALSE(attr.HasColour());
    EXPECT_FALSE(attr.GetBold());
    return attr.GetBackgroundColour();
}

TEST_F(CellTest, TaskRowColours) {
    struct Case {
        const char* what;
        bool warning;
        int category;
        bool gpu;
        void (*setup)();
        wxColour colour;
    };
    // A valid warning colour wins over the status colour, and an invalid one falls back to the
    // status colour. White, a category outside the table and colouring turned off all give no
    // colour.
    const Case cases[] = {
        {"CPU status", false, 2, false, [] {}, wxColour(10, 20, 2)},
        {"GPU status", false, 2, true, [] {}, wxColour(30, 40, 2)},
        {"warning first", true, 2, true, [] {}, wxColour(250, 0, 0)},
        {"invalid warning colour", true, 7, false, [] { gSettings.warning_colour = wxColour(); },
         wxColour(10, 20, 7)},
        {"white status", false, 5, false,
         [] { gSettings.cpu_colours[5] = wxColour(255, 255, 255); }, wxColour()},
        {"category past the table", false, 9, false, [] {}, wxColour()},
        {"negative category", false, -1, false, [] {}, wxColour()},
        {"colours off", true, 2, false, [] { gSettings.colour_rows = false; }, wxColour()},
    };
    for (const Case& c : cases) {
        gSettings = TwSettings();
        DistinctColours();
        c.setup();
        TwTaskRow task = Named("t");
        task.deadline_warning = c.warning;
        task.status_category = c.category;
        task.gpu = c.gpu;
        ModelPtr model = NewModel();
        model->Update({task});
        EXPECT_EQ(RowBackground(*model, 0), c.colour) << c.what;
    }
}

TEST_F(CellTest, GroupRowColoursFollowAnyWarningAndTheFirstTask) {
    DistinctColours();
    TwTaskRow first = Named("b");  // first in the list, second by name
    first.gpu = true;
    first.status_category = 1;
    TwTaskRow second = Named("a");
    second.status_category = 3;
    ModelPtr model = NewModel();
    model->Update({first, second});
    ASSERT_TRUE(model->ToggleRow(0));
    // Expanded, the header takes its colour from the first listed task, b, which uses entry 1 of
    // the GPU table. Row 1 is a, sorted first by name, with its own CPU entry 3.
    EXPECT_EQ(RowBackground(*model, 0), wxColour(30, 40, 1));
    EXPECT_EQ(RowBackground(*model, 1), wxColour(10, 20, 3));  // task "a" by itself

    second.deadline_warning = true;
    model->Update({first, second});
    // A warning on any task turns the header to the warning colour, but each task row keeps its
    // own colour.
    EXPECT_EQ(RowBackground(*model, 0), wxColour(250, 0, 0));
    EXPECT_EQ(RowBackground(*model, 2), wxColour(30, 40, 1));  // task "b" has no warning
}

TEST_F(CellTest, ModelIsReadOnly) {
    ModelPtr model = NewModel();
    model->Update({Named("a")});
    // SetValueByRow refuses the change, and the cell keeps its text.
    EXPECT_FALSE(model->SetValueByRow(wxVariant("x"), 0, 2));
    EXPECT_EQ(CellText(*model, 0, 2), "a");
}

}  // namespace
