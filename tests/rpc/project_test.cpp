/*
 * Tests the project record readers through ReplyReader, which wraps a reply string in a MIOFILE
 * and an XML_PARSER. PROJECT::parse reads one project's body up to its closing tag,
 * parse_project_status reads a list of projects, and parse_statistics reads each project's daily
 * credit history. The checks cover entity decoding, the mapping of per-resource backoff blocks
 * onto fields, nested gui_url lists, and truncation of a fixed-size field. They also cover the
 * code returned when input ends early and how many PROJECT records are kept in each case.
 */
#include <gtest/gtest.h>

#include <string>

#include "rpc/project.h"
#include "tests/rpc/reply_reader.h"

namespace {

// The reply starts after the opening project tag, the point at which parse is called, and ends
// with the closing tag followed by trailing text.
TEST(ProjectParse, FieldsBlocksAndLinks) {
    ReplyReader reply(
        "<master_url>http://p.example.com/</master_url>\n"
        "<project_name>P &amp; Q</project_name><hostid>42</hostid>\n"
        "<resource_share>150</resource_share>\n"
        "<sched_rpc_pending>3</sched_rpc_pending>\n"
        "<suspended_via_gui/>\n"
        "<dont_request_more_work>0</dont_request_more_work>\n"
        "<rsc_backoff_time><name>NVIDIA</name><value>600</value></rsc_backoff_time>\n"
        "<rsc_backoff_time><name>INTEL</name><value>5</value></rsc_backoff_time>\n"
        "<rsc_backoff_interval><name>CPU</name><value>30</value></rsc_backoff_interval>\n"
        "<gui_urls>\n"
        "  <gui_url><name>Home</name><url>http://p.example.com/</url></gui_url>\n"
        "  <gui_url><name>Forum</name><description>talk</description></gui_url>\n"
        "</gui_urls>\n"
        "<unknown><nested>1</nested></unknown>\n"
        "<external_cpid>" +
        std::string(70, 'c') +
        "</external_cpid>\n"
        "</project>\n"
        "after\n");
    PROJECT p;
    ASSERT_EQ(p.parse(reply.xp), 0);
    EXPECT_EQ(p.master_url, "http://p.example.com/");
    // The escaped ampersand is decoded in project_name.
    EXPECT_EQ(p.project_name, "P & Q");
    EXPECT_EQ(p.hostid, 42);
    EXPECT_EQ(p.resource_share, 150);
    EXPECT_EQ(p.sched_rpc_pending, 3);
    // The empty-element form sets the flag, while an explicit 0 leaves dont_request_more_work
    // false.
    EXPECT_TRUE(p.suspended_via_gui);
    EXPECT_FALSE(p.dont_request_more_work);
    // The NVIDIA block lands in cuda_backoff_time. INTEL's 5 reaches none of the checked fields,
    // so the CPU and ATI times stay 0.
    EXPECT_EQ(p.cuda_backoff_time, 600);
    EXPECT_EQ(p.cpu_backoff_time, 0);
    EXPECT_EQ(p.ati_backoff_time, 0);
    EXPECT_EQ(p.cpu_backoff_interval, 30);
    ASSERT_EQ(p.gui_urls.size(), 2u);
    EXPECT_EQ(p.gui_urls[1].name, "Forum");
    EXPECT_EQ(p.gui_urls[1].description, "talk");
    // The 70-character cpid is kept only to its first 63 characters.
    EXPECT_EQ(std::string(p.external_cpid), std::string(63, 'c'));
    EXPECT_EQ(reply.rest(), "\nafter\n");  // line reading goes on after the end tag

    std::string name;
    // get_name returns project_name while it is set.
    p.get_name(name);
    EXPECT_EQ(name, "P & Q");
    p.clear();
    p.master_url = "http://u/";
    // Once clear has emptied project_name, get_name falls back to master_url.
    p.get_name(name);
    EXPECT_EQ(name, "http://u/");
}

// Each text ends without the closing project tag: at top level, inside a backoff block, and inside
// a gui_url list. Every one returns -112.
TEST(ProjectParse, CutShortIsAnError) {
    for (const char* text : {"<master_url>u</master_url>\n", "<rsc_backoff_time><name>CPU</name>\n",
                             "<gui_urls><gui_url><name>x</name>\n"}) {
        ReplyReader reply(text);
        PROJECT p;
        EXPECT_EQ(p.parse(reply.xp), -112) << text;
    }
}

// The second project is never closed, yet the call returns 0 and keeps it with the url it read.
TEST(ProjectList, KeepsEveryRecord) {
    ReplyReader reply(
        "<projects>\n<project>\n<master_url>a</master_url>\n</project>\n"
        "<project>\n<master_url>b</master_url>\n");
    PROJECTS projects;
    EXPECT_EQ(parse_project_status(reply.xp, projects), 0);
    ASSERT_EQ(projects.projects.size(), 2u);
    EXPECT_EQ(projects.projects[1]->master_url, "b");
}

const char* const kDay1 =
    "<daily_statistics>\n<day>86400</day>\n<user_total_credit>10</user_total_credit>\n"
    "<user_expavg_credit>1.5</user_expavg_credit>\n<host_total_credit>4</host_total_credit>\n"
    "<host_expavg_credit>0.5</host_expavg_credit>\n</daily_statistics>\n";
const char* const kDay2 =
    "<daily_statistics>\n<day>172800</day>\n<user_expavg_credit>2.5</user_expavg_credit>\n"
    "</daily_statistics>\n";

// Days are appended in reply order. A field missing from a day, such as host_total_credit in the
// second, reads as 0, and project_name stays empty because the statistics reply carries only
// master_url.
TEST(Statistics, DaysInReplyOrder) {
    ReplyReader reply(
        std::string("<statistics>\n<project_statistics>\n<master_url>u</master_url>\n") + kDay1 +
        kDay2 + "</project_statistics>\n</statistics>\n");
    PROJECTS projects;
    ASSERT_EQ(parse_statistics(reply.xp, projects), 0);
    ASSERT_EQ(projects.projects.size(), 1u);
    const PROJECT& p = *projects.projects[0];
    EXPECT_EQ(p.master_url, "u");
    EXPECT_EQ(p.project_name, "");
    ASSERT_EQ(p.statistics.size(), 2u);
    EXPECT_EQ(p.statistics[0].day, 86400);
    EXPECT_EQ(p.statistics[0].host_total_credit, 4);
    EXPECT_EQ(p.statistics[1].user_expavg_credit, 2.5);
    EXPECT_EQ(p.statistics[1].host_total_credit, 0);
}

// Only a reply that ends inside a day is an error; the holder is replaced
// in every case.
TEST(Statistics, PendingErrorOnlyInsideADay) {
    // The expected counts: an error reply leaves 0 records, each cut outside a day leaves 1, and
    // two empty project_statistics blocks give 2.
    struct Case {
        std::string reply;
        int retval;
        size_t projects;
    } cases[] = {
        {"<error>unauthorized</error>\n", 0, 0},
        {"<statistics>\n<project_statistics>\n<master_url>u</master_url>\n", 0, 1},
        {std::string("<statistics>\n<project_statistics>\n") + kDay1, 0, 1},
        {"<statistics>\n<project_statistics>\n<daily_statistics>\n<day>1</day>\n", -112, 1},
        {"<statistics>\n<project_statistics>\n</project_statistics>\n"
         "<project_statistics>\n</project_statistics>\n</statistics>\n",
         0, 2},
    };
    for (const auto& c : cases) {
        ReplyReader reply(c.reply);
        PROJECTS projects;
        // The holder starts with one record, so a count that ignores it shows the holder was
        // replaced rather than appended to.
        projects.projects.push_back(new PROJECT);
        EXPECT_EQ(parse_statistics(reply.xp, projects), c.retval) << c.reply;
        EXPECT_EQ(projects.projects.size(), c.projects) << c.reply;
    }
}

}  // namespace
