// Control operations against a scripted fake client: the exact request
// texts, the refusals that send nothing, and how each kind of operation
// judges its reply.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "rpc/cc_status.h"
#include "rpc/daily_xfer.h"
#include "rpc/disk_usage.h"
#include "rpc/display_info.h"
#include "rpc/file_transfer.h"
#include "rpc/project.h"
#include "rpc/result.h"
#include "tests/rpc/scripted_rpc.h"

namespace {

using ControlOpsTest = ScriptedRpcTest;

// Sets only master_url, the one project field the project requests carry; the two flags the op
// tests check stay at their defaults, which the flag test treats as false.
PROJECT project_with_url(const std::string& url) {
    PROJECT project;
    project.master_url = url;
    return project;
}

// Sets the two fields a result request carries, sent as <project_url> and <name>.
RESULT task(const std::string& url, const std::string& name) {
    RESULT result;
    result.project_url = url;
    result.name = name;
    return result;
}

// Sets the two fields a transfer request carries; name is sent under a <filename> element, not
// <name>.
FILE_TRANSFER transfer(const std::string& url, const std::string& name) {
    FILE_TRANSFER t;
    t.project_url = url;
    t.name = name;
    return t;
}

// Holds no character that needs escaping, so every expected text below shows it unchanged.
const char* const kUrl = "https://p.example/";

// Element names come from the op name. Project ops put it after a prefix: update gives
// project_update. Result and transfer ops put it before a suffix: abort gives abort_result, and
// retry gives retry_file_transfer. Project requests indent their lines by two spaces, while
// result, transfer and graphics requests use three. set_debts uses four and eight.
TEST_F(ControlOpsTest, RequestTexts) {
    // In the set_*_mode entries the mode number picks the element: 1 gives <always/>, 2 <auto/>, 3
    // <never/> and 4 <restore/>. The duration follows as a number with six decimals, so 0.5 prints
    // as 0.500000.
    expect_request_texts({
        {[](RPC_CLIENT& c) {
             PROJECT p = project_with_url(kUrl);
             return c.project_op(p, "update");
         },
         "<project_update>\n  <project_url>https://p.example/</project_url>\n</project_update>\n"},
        {[](RPC_CLIENT& c) {
             PROJECT p = project_with_url(kUrl);
             return c.project_op(p, "dont_detach_when_done");
         },
         "<project_dont_detach_when_done>\n  <project_url>https://p.example/</project_url>\n"
         "</project_dont_detach_when_done>\n"},
        {[](RPC_CLIENT& c) {
             RESULT r = task(kUrl, "wu_1_0");
             return c.result_op(r, "abort");
         },
         "<abort_result>\n   <project_url>https://p.example/</project_url>\n"
         "   <name>wu_1_0</name>\n</abort_result>\n"},
        {[](RPC_CLIENT& c) {
             RESULT r = task(kUrl, "wu_1_0");
             return c.result_op(r, "resume");
         },
         "<resume_result>\n   <project_url>https://p.example/</project_url>\n"
         "   <name>wu_1_0</name>\n</resume_result>\n"},
        {[](RPC_CLIENT& c) {
             FILE_TRANSFER t = transfer(kUrl, "in.dat");
             return c.file_transfer_op(t, "retry");
         },
         "<retry_file_transfer>\n   <project_url>https://p.example/</project_url>\n"
         "   <filename>in.dat</filename>\n</retry_file_transfer>\n"},
        {[](RPC_CLIENT& c) {
             FILE_TRANSFER t = transfer(kUrl, "in.dat");
             return c.file_transfer_op(t, "abort");
         },
         "<abort_file_transfer>\n   <project_url>https://p.example/</project_url>\n"
         "   <filename>in.dat</filename>\n</abort_file_transfer>\n"},
        {[](RPC_CLIENT& c) { return c.set_run_mode(3, 3600); },
         "<set_run_mode>\n<never/>\n  <duration>3600.000000</duration>\n</set_run_mode>\n"},
        {[](RPC_CLIENT& c) { return c.set_gpu_mode(1, 0); },
         "<set_gpu_mode>\n<always/>\n  <duration>0.000000</duration>\n</set_gpu_mode>\n"},
        {[](RPC_CLIENT& c) { return c.set_network_mode(2, 0.5); },
         "<set_network_mode>\n<auto/>\n  <duration>0.500000</duration>\n</set_network_mode>\n"},
        {[](RPC_CLIENT& c) { return c.set_run_mode(4, 0); },
         "<set_run_mode>\n<restore/>\n  <duration>0.000000</duration>\n</set_run_mode>\n"},
        {[](RPC_CLIENT& c) { return c.run_benchmarks(); }, "<run_benchmarks/>\n"},
        {[](RPC_CLIENT& c) { return c.quit(); }, "<quit/>\n"},
        {[](RPC_CLIENT& c) { return c.network_available(); }, "<network_available/>\n"},
        {[](RPC_CLIENT& c) {
             // Mode 2 adds <window/>. DISPLAY_INFO prints only its non-empty fields, so
             // window_station, left empty, is missing from the text.
             DISPLAY_INFO d;
             strcpy(d.desktop, "main");
             strcpy(d.display, ":0");
             return c.show_graphics(kUrl, "wu_1_0", 2, d);
         },
         "<result_show_graphics>\n   <project_url>https://p.example/</project_url>\n"
         "   <result_name>wu_1_0</result_name>\n   <window/>\n"
         "   <desktop>main</desktop>\n   <display>:0</display>\n</result_show_graphics>\n"},
        {[](RPC_CLIENT& c) {
             // Mode 7 adds no element, and a default DISPLAY_INFO has every field empty, so only
             // the URL and the task name are sent.
             DISPLAY_INFO d;
             return c.show_graphics(kUrl, "t", 7, d);
         },
         "<result_show_graphics>\n   <project_url>https://p.example/</project_url>\n"
         "   <result_name>t</result_name>\n</result_show_graphics>\n"},
        {[](RPC_CLIENT& c) {
             // The second project's debts are never set and print as 0.000000, so both default to
             // zero; -2 shows that negative debts are sent as they are.
             std::vector<PROJECT> projects(2);
             projects[0].master_url = "https://a.example/";
             projects[0].short_term_debt = 1.5;
             projects[0].long_term_debt = -2;
             projects[1].master_url = "https://b.example/";
             return c.set_debts(projects);
         },
         "<set_debts>\n"
         "    <project>\n        <master_url>https://a.example/</master_url>\n"
         "        <short_term_debt>1.500000</short_term_debt>\n"
         "        <long_term_debt>-2.000000</long_term_debt>\n    </project>\n"
         "    <project>\n        <master_url>https://b.example/</master_url>\n"
         "        <short_term_debt>0.000000</short_term_debt>\n"
         "        <long_term_debt>0.000000</long_term_debt>\n    </project>\n"
         "</set_debts>\n"},
        {[](RPC_CLIENT& c) {
             // From here on, each getter sends only its empty element; nothing from its
             // out-parameter goes into the request.
             int seqno;
             return c.get_message_count(seqno);
         },
         "<get_message_count/>\n"},
        {[](RPC_CLIENT& c) {
             CC_STATUS s;
             return c.get_cc_status(s);
         },
         "<get_cc_status/>\n"},
        {[](RPC_CLIENT& c) {
             DISK_USAGE u;
             return c.get_disk_usage(u);
         },
         "<get_disk_usage/>\n"},
        {[](RPC_CLIENT& c) {
             DAILY_XFER_HISTORY h;
             return c.get_daily_xfer_history(h);
         },
         "<get_daily_xfer_history/>\n"},
        {[](RPC_CLIENT& c) {
             int reason;
             RESULTS results;
             return c.get_screensaver_tasks(reason, results);
         },
         "<get_screensaver_tasks/>\n"},
        {[](RPC_CLIENT& c) {
             SIMPLE_GUI_INFO info;
             return c.get_simple_gui_info(info);
         },
         "<get_simple_gui_info/>\n"},
    });
}

TEST_F(ControlOpsTest, EveryProjectAndTaskOpNamesItsElementAndSetsItsFlag) {
    // For each project op the element is project_ plus the op name. Only suspend sets
    // suspended_via_gui, and only nomorework sets dont_request_more_work.
    struct Case {
        const char* op;
        const char* element;
        bool suspended, no_work;  // the flags afterwards, both starting false
    } project_cases[] = {
        {"reset", "project_reset", false, false},
        {"detach", "project_detach", false, false},
        {"update", "project_update", false, false},
        {"suspend", "project_suspend", true, false},
        {"resume", "project_resume", false, false},
        {"allowmorework", "project_allowmorework", false, false},
        {"nomorework", "project_nomorework", false, true},
        {"detach_when_done", "project_detach_when_done", false, false},
        {"dont_detach_when_done", "project_dont_detach_when_done", false, false},
    };
    for (const Case& c : project_cases) {
        // Clearing before each op makes requests()[0] this op's text, and the fresh project keeps
        // one row's flag change from reaching the next row.
        fake.clear_requests();
        PROJECT p = project_with_url(kUrl);
        rpc.project_op(p, c.op);
        // ASSERT ends the test before requests()[0] is read if the op sent nothing or sent more
        // than one request.
        ASSERT_EQ(fake.requests().size(), 1u) << c.op;
        EXPECT_EQ(fake.requests()[0].element, c.element);
        EXPECT_EQ(p.suspended_via_gui, c.suspended) << c.op;
        EXPECT_EQ(p.dont_request_more_work, c.no_work) << c.op;
    }
    // Clearing ops clear a set flag.
    PROJECT p = project_with_url(kUrl);
    // Both flags start set so that the checks below can show resume and allowmorework turning them
    // off, which a fresh project could not show.
    p.suspended_via_gui = p.dont_request_more_work = true;
    rpc.project_op(p, "resume");
    rpc.project_op(p, "allowmorework");
    EXPECT_FALSE(p.suspended_via_gui);
    EXPECT_FALSE(p.dont_request_more_work);

    // Result ops keep one flag: suspend sets it, abort leaves it as it was, and resume clears it.
    RESULT r = task(kUrl, "t");
    rpc.result_op(r, "suspend");
    EXPECT_TRUE(r.suspended_via_gui);
    rpc.result_op(r, "abort");
    EXPECT_TRUE(r.suspended_via_gui);
    rpc.result_op(r, "resume");
    EXPECT_FALSE(r.suspended_via_gui);
}

TEST_F(ControlOpsTest, LocalFlagIsSetWhateverTheOutcome) {
    // With the client closed both ops fail with -107, yet each flag still changes, so the flag on
    // the local record is set whatever the send returns.
    rpc.close();
    PROJECT p = project_with_url(kUrl);
    EXPECT_EQ(rpc.project_op(p, "suspend"), -107);
    EXPECT_TRUE(p.suspended_via_gui);
    RESULT r = task(kUrl, "t");
    EXPECT_EQ(rpc.result_op(r, "suspend"), -107);
    EXPECT_TRUE(r.suspended_via_gui);
}

TEST_F(ControlOpsTest, RefusedArgumentsSendNothing) {
    PROJECT p = project_with_url(kUrl);
    RESULT r = task(kUrl, "t");
    // Starting this flag true lets the checks after the refusals show that the refused
    // suspend_result op leaves it unchanged.
    r.suspended_via_gui = true;
    FILE_TRANSFER t = transfer(kUrl, "f");
    // The limits come from the whole request text. A project_suspend request around a 444-byte URL
    // is 17 + 1 + 15 + 444 + 14 + 1 + 18 + 1 = 511 bytes, and one more byte is refused. The
    // dont_detach_when_done element is 14 bytes longer and is written twice, so its URL limit is
    // 28 less: 416.
    const std::string url_444(444, 'u'), url_445(445, 'u');
    const std::string url_416(416, 'u'), url_417(417, 'u');
    PROJECT long_p = project_with_url(url_445);
    PROJECT long_done = project_with_url(url_417);
    // 89 ampersands fit 444 bytes as text but not once escaped (445).
    PROJECT escaped_p = project_with_url(std::string(89, '&'));
    RESULT long_name = task(kUrl, std::string(700, 'n'));
    // One over-long URL in the list refuses the whole set_debts call.
    std::vector<PROJECT> long_debts{project_with_url(std::string(1000, 'u'))};
    DISPLAY_INFO display;
    memset(display.desktop, 'd', 255);

    // Refused here are op names the client does not take (pause, a null op, suspend_result with
    // its suffix already added, suspend for a transfer), modes 0, 5 and -1, a duration of 1e300,
    // and texts that no longer fit once escaped. Each returns -1.
    const std::vector<std::function<int()>> refused = {
        [&] { return rpc.project_op(p, "pause"); },
        [&] { return rpc.project_op(p, nullptr); },
        [&] { return rpc.result_op(r, "suspend_result"); },
        [&] { return rpc.file_transfer_op(t, "suspend"); },
        [&] { return rpc.set_run_mode(0, 0); },
        [&] { return rpc.set_gpu_mode(5, 0); },
        [&] { return rpc.set_network_mode(-1, 0); },
        [&] { return rpc.set_run_mode(3, 1e300); },
        [&] { return rpc.project_op(long_p, "suspend"); },
        [&] { return rpc.project_op(long_done, "dont_detach_when_done"); },
        [&] { return rpc.project_op(escaped_p, "suspend"); },
        [&] { return rpc.result_op(long_name, "abort"); },
        [&] { return rpc.set_debts(long_debts); },
        [&] { return rpc.show_graphics(kUrl, std::string(1300, 'n').c_str(), 1, display); },
    };
    for (size_t i = 0; i < refused.size(); i++) {
        // The index in the message names the call that was not refused.
        EXPECT_EQ(refused[i](), -1) << "case " << i;
    }
    // None of the fourteen calls reached the fake.
    EXPECT_TRUE(fake.requests().empty());
    EXPECT_FALSE(p.suspended_via_gui);
    EXPECT_TRUE(r.suspended_via_gui);
    // Unlike the closed-client case, a request refused for its length leaves the suspend flag
    // unset, so the length check comes before the flag is changed.
    EXPECT_FALSE(long_p.suspended_via_gui);

    // The longest texts that still fit are sent whole.
    PROJECT fits = project_with_url(url_444);
    PROJECT fits_done = project_with_url(url_416);
    rpc.project_op(fits, "suspend");
    rpc.project_op(fits_done, "dont_detach_when_done");
    const auto requests = fake.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].text.size(), 511u);
    EXPECT_NE(requests[0].text.find(url_444 + "</project_url>"), std::string::npos);
    // The dont_detach_when_done request around the 416-byte URL is also exactly 511 bytes, so both
    // limits come to the same total.
    EXPECT_EQ(requests[1].text.size(), 511u);
}

TEST_F(ControlOpsTest, CallerTextsAreEscaped) {
    // The URL carries an ampersand, and the name tries to close its element and slip in a quit. &
    // and < are escaped while > is left alone, so the name stays the text of a single element.
    RESULT r = task("https://p.example/?a=1&b=2", "x</name><quit/><name>y");
    rpc.result_op(r, "abort");
    ASSERT_EQ(fake.requests().size(), 1u);
    EXPECT_EQ(fake.requests()[0].text,
              "<abort_result>\n   <project_url>https://p.example/?a=1&amp;b=2</project_url>\n"
              "   <name>x&lt;/name>&lt;quit/>&lt;name>y</name>\n</abort_result>\n");
}

TEST_F(ControlOpsTest, JudgedAndTransportOnlyReplies) {
    // project_op judges its reply. <success/> gives 0, and <status> gives its number. The error
    // texts unauthorized and Missing URL give -155 and -189. The other error and reply shown give
    // -1. result_op, quit and set_run_mode return 0 whatever the reply says.
    struct Case {
        const char* reply;
        int judged;  // project_op's result; the transport-only ops give 0
    } cases[] = {
        {"<success/>\n", 0},
        {"<status>-136</status>\n", -136},
        {"<error>unauthorized</error>\n", -155},
        {"<error>Missing URL</error>\n", -189},
        {"<error>no such project</error>\n", -1},
        {"<unauthorized/>\n", -1},
    };
    for (const Case& c : cases) {
        PROJECT p = project_with_url(kUrl);
        // A reply is given before each call, so every op in the row is answered with the same
        // text.
        reply_with(c.reply);
        EXPECT_EQ(rpc.project_op(p, "update"), c.judged) << c.reply;
        RESULT r = task(kUrl, "t");
        reply_with(c.reply);
        EXPECT_EQ(rpc.result_op(r, "abort"), 0) << c.reply;
        reply_with(c.reply);
        EXPECT_EQ(rpc.quit(), 0) << c.reply;
        reply_with(c.reply);
        EXPECT_EQ(rpc.set_run_mode(2, 0), 0) << c.reply;
    }
    // The transport-only ops still report a failed send: after close, both return -107.
    rpc.close();
    EXPECT_EQ(rpc.quit(), -107);
    EXPECT_EQ(rpc.run_benchmarks(), -107);
}

TEST_F(ControlOpsTest, MessageCount) {
    // Seven is a start value that no reply here produces, so the checks show it was overwritten.
    int seqno = 7;
    reply_with("<seqno>x</seqno>\n<seqno>99999999999999999999</seqno>\n<seqno>42</seqno>\n");
    // An overflowing number is passed over; "x" converts to 0 without error.
    EXPECT_EQ(rpc.get_message_count(seqno), 0);
    // Reading stops at the first seqno that converts, so the 42 later in the reply is not taken.
    EXPECT_EQ(seqno, 0);
    // With the overflowing value first, 42 is the first seqno that converts.
    reply_with("<seqno>99999999999999999999</seqno>\n<seqno>42</seqno>\n");
    EXPECT_EQ(rpc.get_message_count(seqno), 0);
    EXPECT_EQ(seqno, 42);
    // A reply without any seqno gives -112, not the -155 that project_op makes of the same text.
    reply_with("<error>unauthorized</error>\n");
    EXPECT_EQ(rpc.get_message_count(seqno), -112);
}

TEST_F(ControlOpsTest, CcStatusIsReadOverTheRecord) {
    CC_STATUS status;
    status.gpu_mode = 2;
    reply_with(
        "<cc_status>\n   <task_mode>3</task_mode>\n   <task_mode_delay>120.5</task_mode_delay>\n"
        "   <network_suspend_reason>0</network_suspend_reason>\n</cc_status>\n");
    EXPECT_EQ(rpc.get_cc_status(status), 0);
    EXPECT_EQ(status.task_mode, 3);
    EXPECT_EQ(status.task_mode_delay, 120.5);
    EXPECT_EQ(status.network_suspend_reason, 0);
    EXPECT_EQ(status.gpu_mode, 2);  // not cleared first

    // A record cut off before its end line fails with -112, but the task_mode read before the cut
    // is kept.
    reply_with("<cc_status>\n   <task_mode>1</task_mode>\n");
    EXPECT_EQ(rpc.get_cc_status(status), -112);
    EXPECT_EQ(status.task_mode, 1);
    // A reply with no cc_status record at all returns 0, so the -112 above comes from a record
    // that was started but never ended.
    reply_with("<unauthorized/>\n");
    EXPECT_EQ(rpc.get_cc_status(status), 0);
}

TEST_F(ControlOpsTest, DiskUsage) {
    DISK_USAGE usage;
    // The second project has no disk_usage line. d_allowed reads nan, which is not taken, and the
    // d_allowed after the closing tag is not read, so it stays 0.
    reply_with(
        "<disk_usage_summary>\n"
        "<project>\n  <master_url>https://a.example/</master_url>\n"
        "  <disk_usage>1000</disk_usage>\n</project>\n"
        "<project>\n  <master_url>https://b.example/</master_url>\n</project>\n"
        "<d_total>5e11</d_total>\n<d_free>2e11</d_free>\n<d_boinc>3e9</d_boinc>\n"
        "<d_allowed>nan</d_allowed>\n"
        "</disk_usage_summary>\n<d_allowed>7</d_allowed>\n");
    EXPECT_EQ(rpc.get_disk_usage(usage), 0);
    ASSERT_EQ(usage.projects.size(), 2u);
    EXPECT_EQ(usage.projects[0]->master_url, "https://a.example/");
    EXPECT_EQ(usage.projects[0]->disk_usage, 1000);
    EXPECT_EQ(usage.projects[1]->master_url, "https://b.example/");
    EXPECT_EQ(usage.d_total, 5e11);
    EXPECT_EQ(usage.d_free, 2e11);
    EXPECT_EQ(usage.d_boinc, 3e9);
    EXPECT_EQ(usage.d_allowed, 0);

    // A failed call still empties the record: the projects and totals read above are gone after
    // the -107.
    rpc.close();
    EXPECT_EQ(rpc.get_disk_usage(usage), -107);
    EXPECT_TRUE(usage.projects.empty());
    EXPECT_EQ(usage.d_total, 0);
}

TEST_F(ControlOpsTest, DailyTransferHistory) {
    DAILY_XFER_HISTORY history;
    reply_with(
        "<daily_xfers>\n<dx>\n<when>19500</when>\n<up>10</up>\n<down>20</down>\n</dx>\n"
        "</daily_xfers>\n");
    EXPECT_EQ(rpc.get_daily_xfer_history(history), 0);
    ASSERT_EQ(history.daily_xfers.size(), 1u);
    EXPECT_EQ(history.daily_xfers[0].when, 19500);
    EXPECT_EQ(history.daily_xfers[0].down, 20);
}

TEST_F(ControlOpsTest, ScreensaverTasksAndSimpleView) {
    const char* tasks =
        "<result>\n  <name>t1</name>\n  <project_url>https://a.example/</project_url>\n"
        "</result>\n"
        "<result>\n  <name>t2</name>\n</result>\n";
    int reason = -1;
    RESULTS results;
    // suspend_reason is hex text and is read as 4. Reading ends at </get_screensaver_tasks>, so
    // the result named after it is not added. t2, which has no project_url, is still taken.
    reply_with(
        std::string("<handle_get_screensaver_tasks>\n<suspend_reason>0x4</suspend_reason>\n") +
        tasks + "</get_screensaver_tasks>\n<result>\n<name>after</name>\n</result>\n");
    EXPECT_EQ(rpc.get_screensaver_tasks(reason, results), 0);
    EXPECT_EQ(reason, 4);
    ASSERT_EQ(results.results.size(), 2u);
    EXPECT_EQ(results.results[0]->name, "t1");
    EXPECT_EQ(results.results[0]->project_url, "https://a.example/");
    EXPECT_EQ(results.results[1]->name, "t2");

    SIMPLE_GUI_INFO info;
    // The simple view reads both projects and results from one record, using the same task text as
    // above.
    reply_with(std::string("<simple_gui_info>\n<project>\n<master_url>https://a.example/"
                           "</master_url>\n</project>\n") +
               tasks + "</simple_gui_info>\n");
    EXPECT_EQ(rpc.get_simple_gui_info(info), 0);
    ASSERT_EQ(info.projects.size(), 1u);
    EXPECT_EQ(info.projects[0]->master_url, "https://a.example/");
    ASSERT_EQ(info.results.size(), 2u);
    EXPECT_EQ(info.results[1]->name, "t2");

    // After close both calls return -107 and leave their lists empty, rather than holding the
    // results read above.
    rpc.close();
    EXPECT_EQ(rpc.get_simple_gui_info(info), -107);
    EXPECT_TRUE(info.projects.empty());
    EXPECT_TRUE(info.results.empty());
    EXPECT_EQ(rpc.get_screensaver_tasks(reason, results), -107);
    EXPECT_TRUE(results.results.empty());
}

TEST_F(ControlOpsTest, ResultsByProcessorKind) {
    // The kind comes from the resources text. Text that names only a CPU, or no resources line at
    // all, counts as CPU. Text that names an NVIDIA GPU or CUDA counts as GPU, even when it also
    // names a CPU.
    const std::string tasks =
        "<results>\n"
        "<result>\n<name>cpu</name>\n<resources>1 CPU</resources>\n</result>\n"
        "<result>\n<name>nvidia</name>\n<resources>1 CPU + 1 NVIDIA GPU</resources>\n</result>\n"
        "<result>\n<name>cuda</name>\n<resources>0.5 CUDA</resources>\n</result>\n"
        "<result>\n<name>plain</name>\n</result>\n"
        "</results>\n";
    struct Case {
        bool cpu, gpu, active_only;
        std::vector<std::string> names;
    } cases[] = {
        {true, false, false, {"cpu", "plain"}},
        {false, true, true, {"nvidia", "cuda"}},
        {false, false, false, {}},
        {true, true, true, {"cpu", "nvidia", "cuda", "plain"}},
    };
    // The filter is applied by the client. Every row sends the same request except for
    // active_only, which is 1 or 0, and the names keep the reply's order.
    for (const Case& c : cases) {
        // Clearing the recorded requests makes sent() hold only this row's request.
        fake.clear_requests();
        reply_with(tasks);
        RESULTS results;
        EXPECT_EQ(rpc.get_results_CG(results, c.cpu, c.gpu, c.active_only), 0);
        std::vector<std::string> names;
        for (const RESULT* r : results.results) {
            names.push_back(r->name);
        }
        EXPECT_EQ(names, c.names) << c.cpu << c.gpu;
        EXPECT_EQ(sent(), std::vector<std::string>{std::string("<get_results>\n<active_only>") +
                                                   (c.active_only ? "1" : "0") +
                                                   "</active_only>\n</get_results>\n"});
    }
    // Failed replies read as failures, as in get_results.
    RESULTS results;
    reply_with("<unauthorized/>\n");
    EXPECT_EQ(rpc.get_results_CG(results, true, false, false), -155);
    // A list cut off before </results> gives -112 but keeps the result read before the cut.
    reply_with("<results>\n<result>\n<name>cut</name>\n</result>\n");
    EXPECT_EQ(rpc.get_results_CG(results, true, false, false), -112);
    EXPECT_EQ(results.results.size(), 1u);
    // After close the call returns -107 and leaves the list empty.
    rpc.close();
    EXPECT_EQ(rpc.get_results_CG(results, false, true, false), -107);
    EXPECT_TRUE(results.results.empty());
}

}  // namespace
