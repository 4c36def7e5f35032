/*
 * Tests RESULT::parse, which reads one task line by line after its opening result tag, and
 * parse_results, which reads a whole results reply into RESULTS. read_task wraps the given lines
 * in a ReplyReader and returns the parsed task, passing back the return code on request. The cases
 * pin down the line-based matching. The first value of a tag that reads wins, names match inside
 * longer names, and a line sets only one tag. Long lines lose their end, and elapsed times fall
 * back to CPU times.
 */
#include <gtest/gtest.h>

#include <string>

#include "rpc/result.h"
#include "tests/rpc/reply_reader.h"

namespace {

// Reads one task from the lines after its "<result>" line.
RESULT read_task(const std::string& lines, int* retval = nullptr) {
    ReplyReader reply(lines);
    RESULT task;
    // The return code is handed out only when a pointer is given, since most cases check only
    // fields.
    int r = task.parse(reply.xp);
    if (retval)
        *retval = r;
    return task;
}

// The state value that cannot be read leaves state unset, so a later state line is still tried and
// 2 sticks. Likewise, the wu_name whose closing tag is on the next line is passed over for "wu".
TEST(ResultParse, FirstElementOfEachTagWins) {
    RESULT t = read_task(
        "  <name>first</name>\n"
        "  <name>second</name>\n"
        "  <state>99999999999999999999</state>\n"  // out of range: not read, tried again
        "  <state>2</state>\n"
        "  <state>5</state>\n"
        "  <wu_name>continued\n"  // no "<" after the text: not read
        "  </wu_name>\n"
        "  <wu_name>wu</wu_name>\n"
        "</result>\n");
    EXPECT_EQ(t.name, "first");
    EXPECT_EQ(t.state, 2);
    EXPECT_EQ(t.wu_name, "wu");
}

// An elapsed time of 0, or one that is absent, is replaced by the matching CPU time: 12.5 and 7. A
// nonzero elapsed time, 20 or 9, is kept.
TEST(ResultParse, ElapsedTimesFallBackToCpuTimes) {
    struct Case {
        const char* lines;
        double elapsed, final_elapsed;
    } cases[] = {
        {"<current_cpu_time>12.5</current_cpu_time>\n<elapsed_time>0</elapsed_time>\n", 12.5, 0},
        {"<current_cpu_time>12.5</current_cpu_time>\n<elapsed_time>20</elapsed_time>\n", 20, 0},
        {"<final_cpu_time>7</final_cpu_time>\n", 0, 7},
        {"<final_cpu_time>7</final_cpu_time>\n<final_elapsed_time>9</final_elapsed_time>\n", 0, 9},
    };
    for (const auto& c : cases) {
        RESULT t = read_task(std::string(c.lines) + "</result>\n");
        EXPECT_EQ(t.elapsed_time, c.elapsed) << c.lines;
        EXPECT_EQ(t.final_elapsed_time, c.final_elapsed) << c.lines;
    }
}

// Bare names are found anywhere in a line, also inside longer names.
TEST(ResultParse, BareNamesInsideLongerNames) {
    // suspended_via_gui stays false although its name sits inside the first line, and
    // scheduler_wait stays false beside scheduler_wait_reason. The later resources line cannot
    // replace "2 CPUs".
    RESULT t = read_task(
        "<project_suspended_via_gui/>\n"
        "<scheduler_wait_reason>waiting for memory</scheduler_wait_reason>\n"
        "<my_resources>2 CPUs</my_resources>\n"  // a string by bare name reads here
        "<resources>1 CPU</resources>\n"
        "<active_task>\n"
        "<active_task_state>9</active_task_state>\n"
        "<slot_path>/slots/3</slot_path>\n"
        "</active_task>\n"
        "</result>\n");
    EXPECT_TRUE(t.project_suspended_via_gui);
    EXPECT_FALSE(t.suspended_via_gui);
    EXPECT_EQ(t.scheduler_wait_reason, "waiting for memory");
    EXPECT_FALSE(t.scheduler_wait);
    EXPECT_EQ(t.resources, "2 CPUs");
    EXPECT_TRUE(t.active_task);
    EXPECT_EQ(t.active_task_state, 9);
    EXPECT_EQ(t.slot_path, "/slots/3");
}

// Lines of other shapes are tried against every tag, in order.
TEST(ResultParse, LinesWithSeveralElements) {
    // Line one sets name, not state. Line two sets exit_status, not state. Line three reads no
    // value for the element with an attribute but still finds edf_scheduled.
    RESULT t = read_task(
        "<state>3</state><name>n</name>\n"  // "<name>" comes first in the order
        "<exit_status>-5</exit_status> <state>3</state>\n"
        "<x attr=\"1\">text</x><edf_scheduled/>\n"
        "</result>\n");
    EXPECT_EQ(t.name, "n");
    EXPECT_EQ(t.exit_status, -5);
    EXPECT_EQ(t.state, 0);  // each line set only the first of its tags that reads
    EXPECT_TRUE(t.edf_scheduled);
}

TEST(ResultParse, LongLineLosesItsEnd) {
    // "<plan_class>" plus 280 bytes is 292 bytes before any "<", beyond the 255 bytes kept, so
    // neither plan_class nor the later name is read.
    std::string line = "<plan_class>" + std::string(280, 'x') + "</plan_class><name>late</name>\n";
    RESULT t = read_task(line + "</result>\n");
    EXPECT_EQ(t.name, "");
    EXPECT_EQ(t.plan_class, "");  // no "<" left in the first 255 bytes
}

TEST(ResultParse, CutShortAndDefaults) {
    int retval = 0;
    // Without the closing result tag the call returns -112, yet name and state keep what was read.
    // slot defaults to -1 and project to null.
    RESULT t = read_task("<name>n</name>\n<state>4</state>\n", &retval);
    EXPECT_EQ(retval, -112);
    EXPECT_EQ(t.name, "n");
    EXPECT_EQ(t.state, 4);
    EXPECT_EQ(t.slot, -1);
    EXPECT_EQ(t.project, nullptr);

    t.resources = "kept";
    t.name = "dropped";
    // clear empties name but leaves resources as it was.
    t.clear();
    EXPECT_EQ(t.resources, "kept");
    EXPECT_EQ(t.name, "");
}

// A whole reply gives 0, "<unauthorized/>" gives -155 and an error element gives -112, both with
// no tasks. A reply cut after or inside a result gives -112 and keeps that one task.
TEST(ResultList, VerdictsAndKeptRecords) {
    struct Case {
        const char* reply;
        int retval;
        size_t tasks;
    } cases[] = {
        {"<results>\n<result>\n<name>a</name>\n</result>\n<result>\n<name>b</name>\n</result>\n"
         "</results>\n",
         0, 2},
        {"<results>\n</results>\n", 0, 0},
        {"<unauthorized/>\n", -155, 0},
        {"<results>\n<result>\n<name>a</name>\n</result>\n", -112, 1},
        {"<results>\n<result>\n<name>cut</name>\n", -112, 1},
        {"<error>no</error>\n", -112, 0},
    };
    for (const auto& c : cases) {
        ReplyReader reply(c.reply);
        RESULTS results;
        EXPECT_EQ(parse_results(reply.xp, results), c.retval) << c.reply;
        EXPECT_EQ(results.results.size(), c.tasks) << c.reply;
    }
}

}  // namespace
