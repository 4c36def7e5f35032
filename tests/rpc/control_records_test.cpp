/*
 * Checks three small records on their own, without a client. CC_STATUS reads tagged lines from a
 * buffer up to its end line. DAILY_XFER_HISTORY appends whole days through an XML_PARSER.
 * DISPLAY_INFO appends its non-empty fields, escaped, to a string.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rpc/cc_status.h"
#include "rpc/daily_xfer.h"
#include "rpc/display_info.h"
#include "rpc/miofile.h"
#include "rpc/parse.h"

namespace {

TEST(CcStatusTest, ReadsEveryFieldUpToItsEndLine) {
    CC_STATUS s;
    MIOFILE in;
    // The bare tags set their flags, and the hex text 0x2 is read as 2.
    in.init_buf_read(
        "   <network_status>2</network_status>\n"
        "   <ams_password_error/>\n"
        "   <manager_must_quit>0</manager_must_quit>\n"
        "   <task_suspend_reason>4</task_suspend_reason>\n"
        "   <task_mode>3</task_mode>\n"
        "   <task_mode_perm>2</task_mode_perm>\n"
        "   <task_mode_delay>3600.5</task_mode_delay>\n"
        "   <gpu_mode>1</gpu_mode>\n"
        "   <gpu_mode_perm>0x2</gpu_mode_perm>\n"
        "   <gpu_mode_delay>inf</gpu_mode_delay>\n"
        "   <network_suspend_reason>8</network_suspend_reason>\n"
        "   <network_mode>2</network_mode>\n"
        "   <network_mode_perm>3</network_mode_perm>\n"
        "   <network_mode_delay>60</network_mode_delay>\n"
        "   <disallow_attach/>\n"
        "   <simple_gui_only>1</simple_gui_only>\n"
        "</cc_status>\n"
        "   <task_mode>1</task_mode>\n");
    EXPECT_EQ(s.parse(in), 0);
    EXPECT_EQ(s.network_status, 2);
    EXPECT_TRUE(s.ams_password_error);
    EXPECT_FALSE(s.manager_must_quit);
    EXPECT_EQ(s.task_suspend_reason, 4);
    EXPECT_EQ(s.task_mode, 3);  // the line after the end is not read
    EXPECT_EQ(s.task_mode_perm, 2);
    EXPECT_EQ(s.task_mode_delay, 3600.5);
    EXPECT_EQ(s.gpu_mode, 1);
    EXPECT_EQ(s.gpu_mode_perm, 2);
    EXPECT_EQ(s.gpu_mode_delay, 0);  // not finite: left as it was
    EXPECT_EQ(s.network_suspend_reason, 8);
    EXPECT_EQ(s.network_mode, 2);
    EXPECT_EQ(s.network_mode_perm, 3);
    EXPECT_EQ(s.network_mode_delay, 60);
    EXPECT_TRUE(s.disallow_attach);
    EXPECT_TRUE(s.simple_gui_only);

    // clear resets the fields to their start values; task_mode goes to -1, not 0.
    s.clear();
    EXPECT_EQ(s.task_mode, -1);
    EXPECT_EQ(s.network_mode_delay, 0);
    EXPECT_FALSE(s.disallow_attach);
}

TEST(CcStatusTest, MissingEndLineGivesMinus112) {
    CC_STATUS s;
    MIOFILE in;
    in.init_buf_read("<task_mode>2</task_mode>\n");
    // Without the end line the read fails, yet the fields read before it keep their values.
    EXPECT_EQ(s.parse(in), -112);
    EXPECT_EQ(s.task_mode, 2);
}

TEST(DailyXferTest, AppendsCompleteDaysOnly) {
    DAILY_XFER_HISTORY history;
    history.daily_xfers.push_back({1, 1, 1});  // kept: the list is not cleared
    MIOFILE in;
    // The second day has no up and an unknown other tag, and it is still added with up 0. The last
    // day lies past </daily_xfers> and is unfinished, so it is not added.
    in.init_buf_read(
        "<daily_xfers>\n"
        "<dx>\n <when>19000</when>\n <up>1024.5</up>\n <down>2048</down>\n</dx>\n"
        "<dx><when>19001</when><down>7</down><other>9</other></dx>\n"
        "</daily_xfers>\n"
        "<dx><when>19002</when><up>3</up>");
    XML_PARSER xp(&in);
    EXPECT_EQ(history.parse(xp), 0);
    ASSERT_EQ(history.daily_xfers.size(), 3u);
    EXPECT_EQ(history.daily_xfers[1].when, 19000);
    EXPECT_EQ(history.daily_xfers[1].up, 1024.5);
    EXPECT_EQ(history.daily_xfers[1].down, 2048);
    EXPECT_EQ(history.daily_xfers[2].when, 19001);
    EXPECT_EQ(history.daily_xfers[2].up, 0);
    EXPECT_EQ(history.daily_xfers[2].down, 7);
}

TEST(DisplayInfoTest, PrintsNonEmptyFieldsEscaped) {
    DISPLAY_INFO display;
    // A zero sum means all three strings start empty, as a default DISPLAY_INFO has them.
    EXPECT_EQ(display.window_station[0] + display.desktop[0] + display.display[0], 0);
    std::string out = "head\n";
    // print_str appends to out and writes nothing for an empty field.
    display.print_str(out);
    EXPECT_EQ(out, "head\n");

    strcpy(display.window_station, "ws");
    // The empty desktop is skipped; < and & are escaped, but > is not.
    strcpy(display.display, ":0<&>");
    display.print_str(out);
    EXPECT_EQ(out,
              "head\n"
              "   <window_station>ws</window_station>\n"
              "   <display>:0&lt;&amp;></display>\n");
}

}  // namespace
