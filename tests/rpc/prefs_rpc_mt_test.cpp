// Host description and preference operations against the fake client.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "rpc/error_numbers.h"
#include "rpc/gui_rpc_client.h"
#include "rpc/hostinfo.h"
#include "rpc/prefs.h"
#include "tests/support/fake_client.h"
#include "tests/support/fake_prefs.h"

namespace {

// Fixture: starts one fake client with password pw, then connects and authorizes. The request log
// is cleared afterwards, so last_request sees only what the test itself sends.
class PrefsRpc : public ::testing::Test {
  protected:
    void SetUp() override {
        // add() may return null, and the ASSERT ends SetUp before fake is dereferenced.
        fake = server.add();
        ASSERT_NE(fake, nullptr);
        fake->set_password("pw");
        // Built over the fake client, so its setters change what that client replies.
        prefs = std::make_unique<FakePrefs>(*fake);
        ASSERT_EQ(rpc.init("127.0.0.1", fake->port()), 0);
        ASSERT_EQ(rpc.authorize("pw"), 0);
        fake->clear_requests();
    }

    // Text of the most recent request the fake received, or an empty string if it has received
    // none.
    std::string last_request() const {
        auto requests = fake->requests();
        return requests.empty() ? std::string() : requests.back().text;
    }

    FakeServer server;
    FakeClient* fake = nullptr;
    std::unique_ptr<FakePrefs> prefs;
    RPC_CLIENT rpc;
};

TEST_F(PrefsRpc, HostInfoIsReadWithItsCoprocessors) {
    // The block names node-42 as the domain and describes two coprocessors.
    prefs->set_host_info(fake_host_info_block("node-42"));
    HOST_INFO host;
    ASSERT_EQ(rpc.get_host_info(host), 0);
    EXPECT_EQ(last_request(), "<get_host_info/>");
    EXPECT_STREQ(host.domain_name, "node-42");
    EXPECT_STREQ(host.host_cpid, "4c1a2b3c4d5e6f708192a3b4c5d6e7f8");
    EXPECT_EQ(host.p_ncpus, 8);
    EXPECT_EQ(host.coprocs.entry_count, 2);
    EXPECT_STREQ(host.coprocs.nvidia.name, "Fake GeForce");

    // A reply cut before "</host_info>" is malformed.
    fake->expect("<get_host_info/>", FakeReply::body("<host_info>\n<p_ncpus>2</p_ncpus>\n"));
    // A cut reply returns ERR_XML_PARSE, yet fields read before the cut stay in host, as p_ncpus 2
    // shows.
    EXPECT_EQ(rpc.get_host_info(host), ERR_XML_PARSE);
    EXPECT_EQ(host.p_ncpus, 2);
}

TEST_F(PrefsRpc, PreferenceTextsAreTheReplysPreferenceBlocks) {
    // Starts non-empty so the test shows each call replaces the text rather than appending to it.
    std::string text = "stale";
    ASSERT_EQ(rpc.get_global_prefs_file(text), 0);
    EXPECT_EQ(last_request(), "<get_global_prefs_file/>");
    EXPECT_EQ(text, FAKE_PREFS_FILE);
    ASSERT_EQ(rpc.get_global_prefs_working(text), 0);
    EXPECT_EQ(last_request(), "<get_global_prefs_working/>");
    EXPECT_EQ(text, prefs->working_text());

    // No override: the reply holds an error, not preferences.
    EXPECT_EQ(rpc.get_global_prefs_override(text), ERR_NOT_FOUND);
    EXPECT_EQ(last_request(), "<get_global_prefs_override/>");
    // The error reply also empties the string, so the working text read earlier does not survive.
    EXPECT_EQ(text, "");

    // Several blocks are joined; a first line longer than 255 bytes still counts, cut.
    std::string long_line = "<global_preferences>" + std::string(300, 'x') + "\n";
    // Text outside the blocks, such as junk and between, is dropped. The 300-x opening line keeps
    // only its first 255 bytes and loses its newline, so the next element follows it directly.
    fake->expect("<get_global_prefs_file/>",
                 FakeReply::body("junk\n" + long_line +
                                 "<max_cpus>1</max_cpus>\n</global_preferences>\nbetween\n"
                                 "<global_preferences>\n</global_preferences>\n"));
    ASSERT_EQ(rpc.get_global_prefs_file(text), 0);
    EXPECT_EQ(text, long_line.substr(0, 255) +
                        "<max_cpus>1</max_cpus>\n</global_preferences>\n"
                        "<global_preferences>\n</global_preferences>\n");
}

TEST_F(PrefsRpc, RecordReadsReportMissingAndEmptyPreferences) {
    GLOBAL_PREFS p;
    GLOBAL_PREFS_MASK mask;
    // The working preferences from the fake carry disk_max_used_gb 100 and its mask flag.
    ASSERT_EQ(rpc.get_global_prefs_working_struct(p, mask), 0);
    EXPECT_EQ(p.disk_max_used_gb, 100);
    EXPECT_EQ(p.work_buf_additional_days, 0.5);
    EXPECT_TRUE(mask.disk_max_used_gb);

    // Until an override exists, the struct read reports ERR_NOT_FOUND, just as the text read does.
    EXPECT_EQ(rpc.get_global_prefs_override_struct(p, mask), ERR_NOT_FOUND);

    // Preferences naming nothing maskable: -224, with the record read all the same.
    prefs->set_override("<global_preferences>\n<mod_time>5</mod_time>\n</global_preferences>\n");
    // mod_time is still read although it has no flag. disk_max_used_gb stays at its default of 10,
    // and the empty mask is what makes the call fail.
    EXPECT_EQ(rpc.get_global_prefs_override_struct(p, mask), ERR_NO_OPTION);
    EXPECT_EQ(p.mod_time, 5);
    EXPECT_EQ(p.disk_max_used_gb, 10);
    EXPECT_FALSE(mask.are_prefs_set());
}

TEST_F(PrefsRpc, OverrideWrittenAndReReadChangesTheWorkingPreferences) {
    GLOBAL_PREFS p;
    GLOBAL_PREFS_MASK mask;
    ASSERT_EQ(rpc.get_global_prefs_working_struct(p, mask), 0);
    p.max_cpus = 2;
    p.cpu_usage_limit = 50;
    // Day windows have no mask flag, yet this one still travels in the request, as the expected
    // text shows.
    p.network_window.week.set(1, 22, 6);
    GLOBAL_PREFS_MASK changed;
    changed.max_cpus = true;
    changed.cpu_usage_limit = true;
    // Only the two masked fields and the present day window are written, in the fixed order shown.
    ASSERT_EQ(rpc.set_global_prefs_override_struct(p, changed), 0);
    EXPECT_EQ(last_request(),
              "<set_global_prefs_override>\n"
              "<global_preferences>\n"
              "   <max_cpus>2</max_cpus>\n"
              "   <cpu_usage_limit>50.000000</cpu_usage_limit>\n"
              "   <day_prefs>\n"
              "      <day_of_week>1</day_of_week>\n"
              "      <net_start_hour>22.00</net_start_hour>\n"
              "      <net_end_hour>6.00</net_end_hour>\n"
              "   </day_prefs>\n"
              "</global_preferences>\n"
              "\n</set_global_prefs_override>\n");
    // Writing the override changes nothing until the client is told to reread it. The fake counts
    // that reread.
    ASSERT_EQ(rpc.read_global_prefs_override(), 0);
    EXPECT_EQ(last_request(), "<read_global_prefs_override/>");
    EXPECT_EQ(prefs->override_reads(), 1);

    GLOBAL_PREFS working, overridden;
    GLOBAL_PREFS_MASK working_mask, override_mask;
    ASSERT_EQ(rpc.get_global_prefs_working_struct(working, working_mask), 0);
    EXPECT_EQ(working.max_cpus, 2);
    EXPECT_EQ(working.cpu_usage_limit, 50);
    EXPECT_EQ(working.disk_max_used_gb, 100);  // from the preferences file
    EXPECT_TRUE(working.network_window.week.days[1].present);
    ASSERT_EQ(rpc.get_global_prefs_override_struct(overridden, override_mask), 0);
    GLOBAL_PREFS_MASK expected;
    expected.max_cpus = expected.cpu_usage_limit = true;
    // Comparing the whole mask byte for byte shows that no flag beyond max_cpus and
    // cpu_usage_limit was set by the reread.
    EXPECT_EQ(memcmp(&override_mask, &expected, sizeof expected), 0);
}

TEST_F(PrefsRpc, EmptyMaskSendsAnOverrideOfOneLineFeed) {
    GLOBAL_PREFS p;
    GLOBAL_PREFS_MASK none;
    ASSERT_EQ(rpc.set_global_prefs_override_struct(p, none), 0);
    // An empty subset still leaves one newline between the tags.
    EXPECT_EQ(last_request(), "<set_global_prefs_override>\n\n</set_global_prefs_override>\n");
}

TEST_F(PrefsRpc, OverrideTooLongForTheRequestIsRefusedUnsent) {
    // 63941 bytes are accepted, while 63942 return ERR_GENERIC and nothing reaches the fake.
    std::string fits(63941, 'x');
    ASSERT_EQ(rpc.set_global_prefs_override(fits), 0);
    EXPECT_EQ(prefs->override_text(), fits);
    fake->clear_requests();
    std::string too_long(63942, 'x');
    EXPECT_EQ(rpc.set_global_prefs_override(too_long), ERR_GENERIC);
    EXPECT_TRUE(fake->requests().empty());
    // The connection is still in step.
    std::string text;
    EXPECT_EQ(rpc.get_global_prefs_file(text), 0);
}

TEST_F(PrefsRpc, WritesReportOnlyTheTransport) {
    // An error element in the reply is not reported, and both write calls still return 0.
    fake->expect("<read_global_prefs_override/>", FakeReply::body("<error>refused</error>\n"));
    EXPECT_EQ(rpc.read_global_prefs_override(), 0);
    std::string text = "<global_preferences></global_preferences>";
    // Matched by a predicate on the element name, because the request body varies with the text.
    fake->expect([](const FakeRequest& r) { return r.element == "set_global_prefs_override"; },
                 FakeReply::body("<error>refused</error>\n"));
    EXPECT_EQ(rpc.set_global_prefs_override(text), 0);
}

// Without init, every operation returns ERR_CONNECT before any reply is parsed.
TEST(PrefsRpcTransport, EveryOperationReturnsTheTransportErrorUnconnected) {
    RPC_CLIENT rpc;
    HOST_INFO host;
    GLOBAL_PREFS p;
    GLOBAL_PREFS_MASK mask;
    std::string text;
    // Each call is wrapped in a function so that one loop can check them all.
    const std::function<int()> ops[] = {
        [&] { return rpc.get_host_info(host); },
        [&] { return rpc.read_global_prefs_override(); },
        [&] { return rpc.get_global_prefs_file(text); },
        [&] { return rpc.get_global_prefs_working(text); },
        [&] { return rpc.get_global_prefs_override(text); },
        [&] { return rpc.get_global_prefs_working_struct(p, mask); },
        [&] { return rpc.get_global_prefs_override_struct(p, mask); },
        [&] { return rpc.set_global_prefs_override(text); },
        [&] { return rpc.set_global_prefs_override_struct(p, mask); },
    };
    for (const auto& op : ops)
        EXPECT_EQ(op(), ERR_CONNECT);
}

}  // namespace
