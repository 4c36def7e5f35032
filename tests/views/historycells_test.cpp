/*
 * Tests how the history table turns finished tasks into cells and row colours. Column 3 holds
 * elapsed and CPU time together, column 4 the completion date and column 5 the CPU share. The row
 * colour comes from gSettings.cpu_colours and is chosen by exit status.
 */
#include <gtest/gtest.h>

#include "core/tw_settings.h"
#include "tests/support/wx_gui_environment.h"
#include "views/tw_format.h"
#include "views/tw_historyview.h"

namespace {

// Builds a finished task whose status text follows the exit status, so only the times, the
// completion and the exit status vary between cases.
TwHistoryRow Finished(double elapsed, double cpu, double completed, int exitStatus) {
    TwHistoryRow row;
    row.computer = "pc";
    row.project = "P";
    row.application = "app";
    row.name = "task_1";
    row.status = exitStatus == 0 ? "Reported: OK" : "Error (1)";
    row.elapsed = elapsed;
    row.cpu_time = cpu;
    row.completed_at = completed;
    row.exit_status = exitStatus;
    return row;
}

// The share is CPU time over elapsed time, in percent. For example, 3600 of 7200 gives 50.00 and
// 9000 of 3600 gives 250.00. Zero times show "-", and 90000 seconds shows a day as "01d,". A
// completion time of 0 shows "-" in the date column.
TEST(HistoryTable, Cells) {
    const struct {
        double elapsed;
        double cpu;
        const char* times;
        const char* share;
    } cases[] = {
        {0, 0, "- (-)", "-"},
        {1, 1, "00:00:01 (00:00:01)", "-"},  // one second gives no share
        {7200, 3600, "02:00:00 (01:00:00)", "50.00"},
        {3600, 9000, "01:00:00 (02:30:00)", "250.00"},  // several cores, not capped
        {90000, 3600, "01d,01:00:00 (01:00:00)", "4.00"},
    };
    for (const auto& c : cases) {
        const TwListTable table = TwHistoryTable({Finished(c.elapsed, c.cpu, 1e9, 0)});
        EXPECT_EQ(table.cells[0][3], c.times) << c.elapsed;
        EXPECT_EQ(table.cells[0][5], c.share) << c.elapsed;
    }
    const TwListTable table = TwHistoryTable({Finished(10, 5, 1e9, 0), Finished(10, 5, 0, 0)});
    EXPECT_EQ(table.cells[0],
              (std::vector<wxString>{"P", "app", "task_1", "00:00:10 (00:00:05)", fmtDeadline(1e9),
                                     "50.00", "Reported: OK", "pc"}));
    EXPECT_EQ(table.cells[1][4], "-");
}

// Exit status 0 takes the running colour, and any other status, here -1 and 1, takes the error
// colour. With colour_rows off, every row's colour is invalid. Settings are reset to defaults
// first and restored at the end.
TEST(HistoryTable, ColoursByExitStatus) {
    const TwSettings saved = gSettings;
    gSettings = TwSettings();
    const TwListTable table =
        TwHistoryTable({Finished(10, 5, 1, 0), Finished(10, 5, 1, -1), Finished(10, 5, 1, 1)});
    EXPECT_EQ(table.colours[0], gSettings.cpu_colours[TwCategoryRunning]);
    EXPECT_EQ(table.colours[1], gSettings.cpu_colours[TwCategoryError]);
    EXPECT_EQ(table.colours[2], gSettings.cpu_colours[TwCategoryError]);
    gSettings.colour_rows = false;
    for (const wxColour& colour : TwHistoryTable({Finished(1, 1, 1, 0)}).colours) {
        EXPECT_FALSE(colour.IsOk());
    }
    gSettings = saved;
}

}  // namespace
