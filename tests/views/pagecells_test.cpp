// Cell texts, colours, order and keys of the transfers, messages and
// notices pages, and the duration text.
#include <gtest/gtest.h>

#include "core/tw_settings.h"
#include "tests/support/wx_gui_environment.h"
#include "views/tw_duration.h"
#include "views/tw_format.h"
#include "views/tw_messagesview.h"
#include "views/tw_noticesview.h"
#include "views/tw_transfersview.h"

namespace {

// 0 and negative values both show "-". Fractions are dropped, so 59.9 shows 00:00:59. 86399 is the
// last value without days, 86400 switches to "01d,", and 123 days shows three digits.
TEST(Duration, TextsAroundZeroAndADay) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "-"},
        {-5, "-"},
        {59.9, "00:00:59"},
        {3661, "01:01:01"},
        {86399, "23:59:59"},
        {86400, "01d,00:00:00"},
        {123 * 86400.0 + 4 * 3600 + 5 * 60 + 6, "123d,04:05:06"},
    };
    // Saved so the changed switch can be put back after the loop.
    const TwSettings saved = gSettings;
    gSettings.time_days = false;  // the task list's switch leaves it alone
    for (const auto& c : cases) {
        // The seconds are streamed on failure, naming the failing case.
        EXPECT_EQ(fmtDuration(c.seconds), c.text) << c.seconds;
    }
    gSettings = saved;
}

TEST(TransferTable, CellsAndKeys) {
    // In cell order, the row reads: project, file, size, progress with two decimals, speed per
    // second, status, computer.
    TwTransferRow active{"pc1", "Proj", "f.dat", "Downloading", "http://p/", 2500, 33.333, 2500};
    TwTransferRow idle{"pc2", "Proj", "g.dat", "Upload pending", "http://p/", 999, 99.999, 0};
    TwTransferRow fresh = idle;
    fresh.progress_pct = 0;
    const TwListTable table = TwTransferTable({active, idle, fresh});
    ASSERT_EQ(table.cells.size(), 3u);
    EXPECT_EQ(table.cells[0], (std::vector<wxString>{"Proj", "f.dat", fmtSize(2500), "33.33%",
                                                     fmtSize(2500) + "/s", "Downloading", "pc1"}));
    // 99.999 rounded to two decimals reads "100.00%".
    EXPECT_EQ(table.cells[1][3], "100.00%");
    // A speed of 0 shows "-" instead of a size.
    EXPECT_EQ(table.cells[1][4], "-");
    EXPECT_EQ(table.cells[2][3], "0.00%");
    // The transfers table sets no colours at all, not even invalid ones.
    EXPECT_TRUE(table.colours.empty());
    // The key joins computer, URL and file name with the same control byte. The literal is split
    // because a hex escape would otherwise swallow the "f" that follows.
    EXPECT_EQ(table.keys[0], wxString("pc1\x1Fhttp://p/\x1F"
                                      "f.dat"));
    EXPECT_NE(table.keys[1], table.keys[0]);
}

TEST(TransferTable, SortsSpeedDashAsZero) {
    // The three rows differ only in name and in the last field, the speed: 2000, 0 and 500.
    TwTransferRow slow{"pc", "P", "a", "", "u", 0, 0, 2000};
    TwTransferRow stopped{"pc", "P", "b", "", "u", 0, 0, 0};
    TwTransferRow fast{"pc", "P", "c", "", "u", 0, 0, 500};
    const TwListTable table = TwTransferTable({slow, stopped, fast});
    // 2.00 KB/s reads 2, "-" reads 0, 500 B/s reads 500: units are not read.
    EXPECT_EQ(TwListOrder(table, 4, true, {2, 3, 4}), (std::vector<std::size_t>{1, 0, 2}));
}

// Fills only the fields the message table reads.
TwMessageRow Message(int seqno, double time, int priority, const wxString& body) {
    TwMessageRow row;
    row.computer = "pc";
    row.project = "P";
    row.body = body;
    row.seqno = seqno;
    row.time = time;
    row.priority = priority;
    return row;
}

TEST(MessageTable, NewestFirstThenHigherNumber) {
    // Ordered newest first by time. Messages with the same time go by higher number, so times 200,
    // 100, 100, 50 give 2, 3, 1, 4.
    const TwListTable table = TwMessageTable({Message(1, 100, 1, "a"), Message(3, 100, 1, "b"),
                                              Message(2, 200, 1, "c"), Message(4, 50, 1, "d")});
    std::vector<wxString> numbers;
    for (const auto& cells : table.cells) {
        numbers.push_back(cells[0]);
    }
    EXPECT_EQ(numbers, (std::vector<wxString>{"2", "3", "1", "4"}));
    // Column 2 is the time as fmtDeadline formats it, column 3 the body and column 4 the computer.
    EXPECT_EQ(table.cells[0][2], fmtDeadline(200));
    EXPECT_EQ(table.cells[0][3], "c");
    EXPECT_EQ(table.cells[0][4], "pc");
}

TEST(MessageTable, Colours) {
    const struct {
        int priority;
        const char* body;
        wxColour colour;
    } cases[] = {
        {2, "Scheduler request completed", kMessageAlertColour},
        {3, "disk full", kMessageAlertColour},
        {1, "Sending Scheduler request", kMessageSchedulerColour},
        {1, "Requesting new tasks for CPU", kMessageSchedulerColour},
        {1, "scheduler Request sent", wxColour()},
        {1, "requesting new tasks", wxColour()},
        {0, "plain", wxColour()},
    };
    const TwSettings saved = gSettings;
    gSettings.colour_rows = false;  // these colours ignore the switch
    for (const auto& c : cases) {
        const TwListTable table = TwMessageTable({Message(1, 1, c.priority, c.body)});
        // Every row gets one colour entry, even when that colour is not valid.
        ASSERT_EQ(table.colours.size(), 1u);
        // Validity is compared first, and the value only when a colour is expected.
        EXPECT_EQ(table.colours[0].IsOk(), c.colour.IsOk()) << c.body;
        if (c.colour.IsOk()) {
            EXPECT_EQ(table.colours[0], c.colour) << c.body;
        }
    }
    gSettings = saved;
}

// CDATA content is kept and text after its closing marker is dropped. Tags are removed, and
// entities are decoded after that, so "&lt;b&gt;" survives as "<b>". "&amp;lt;" ends up as "<",
// and &nbsp; stays as it is. A "<" with no closing ">" is kept, and the result is trimmed.
TEST(NoticeCleaning, Cases) {
    const struct {
        const char* description;
        const char* text;
    } cases[] = {
        {"<![CDATA[Hello <b>world</b>]]> trailing", "Hello world"},
        {"<p>one</p><br/>two\r\nthree", "one  two  three"},
        {"<a href=\"x\"><img src=y></a>", ""},
        {"a &amp;lt; b &quot;q&quot; &gt; &nbsp;", "a < b \"q\" > &nbsp;"},
        {"x &lt;b&gt; y", "x <b> y"},
        {"keep < this and all", "keep < this and all"},
        {"a <b>bold</b> then < open", "a bold then < open"},
        {"]]> without the opening marker", "]]> without the opening marker"},
        {"  padded \n", "padded"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TwCleanNoticeDescription(wxString::FromUTF8(c.description)),
                  wxString::FromUTF8(c.text))
            << c.description;
    }
}

TEST(NoticeCleaning, LongMarkupStaysCheap) {
    wxString description;
    // Builds about 1.7 million characters of markup. No time is measured, so any cost shows only
    // in how long the run takes.
    for (int i = 0; i < 100000; ++i) {
        description += "<i>x</i>&amp;<br>";
    }
    const wxString cleaned = TwCleanNoticeDescription(description);
    EXPECT_EQ(cleaned.length(), 100000u * 3 - 1);  // "x& " each, last blank trimmed
}

TEST(NoticeText, TitleAndDescription) {
    TwNoticeRow row;
    row.title = "News";
    row.description = "<b></b>";
    // A description that cleans to nothing leaves the title alone.
    EXPECT_EQ(TwNoticeText(row), "News");
    row.title = "";
    row.description = "Body <i>text</i>";
    EXPECT_EQ(TwNoticeText(row), "Body text");
    row.title = "<b>News</b>";
    // The title is not cleaned: its markup stays, and it is joined to the cleaned description with
    // " - ".
    EXPECT_EQ(TwNoticeText(row), "<b>News</b> - Body text");
}

TEST(NoticeTable, NewestFirstAndUndatedLast) {
    // A time of 0 counts as undated. It shows "-" and sorts after every dated notice.
    TwNoticeRow undated{"pc", "P", "undated", "", "", 0, 1};
    TwNoticeRow older{"pc", "P", "older", "", "", 100, 2};
    TwNoticeRow newer{"pc2", "Q", "newer", "", "", 200, 3};
    const TwListTable table = TwNoticeTable({undated, older, newer});
    ASSERT_EQ(table.cells.size(), 3u);
    // The cells are date, project, title and computer.
    EXPECT_EQ(table.cells[0], (std::vector<wxString>{fmtDeadline(200), "Q", "newer", "pc2"}));
    EXPECT_EQ(table.cells[1][2], "older");
    EXPECT_EQ(table.cells[2][0], "-");
    EXPECT_TRUE(table.colours.empty());
}

}  // namespace
