// The attach, account-manager and editor write jobs against a fake client:
// the requests they send, how they poll, and the result texts they end with.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/tw_accountmgr.h"
#include "app/tw_attach.h"
#include "app/tw_configedit.h"
#include "app/tw_proxyedit.h"
#include "tests/support/fake_client.h"
#include "tests/support/fake_commands.h"
#include "tests/support/fake_state.h"

namespace {

using namespace std::chrono_literals;

// The Parts' polling with a pause of 1 ms.
TwJobPolling Quick(TwJobPolling polling) {
    polling.pause = 1ms;
    return polling;
}

const std::string kRosetta = "https://rosetta.example/";
const std::string kBam = "https://bam.example/";

class ClientJobsTest : public ::testing::Test {
  public:
    FakeServer server;
    FakeClient& fake = *server.add();
    std::shared_ptr<FakeState> state = std::make_shared<FakeState>(make_fake_state({}));
    std::shared_ptr<FakeControl> control = std::make_shared<FakeControl>(make_fake_control());
    RPC_CLIENT rpc;

    void SetUp() override {
        serve_fake_state(fake, state);
        serve_fake_commands(fake, state, control);
        fake.set_require_auth(false);
        ASSERT_EQ(rpc.init("127.0.0.1", fake.port()), 0);
    }

    // Requests with this first element received so far.
    size_t Sent(const std::string& element) const {
        size_t count = 0;
        for (const FakeRequest& request : fake.requests())
            count += request.element == element;
        return count;
    }

    // The first such request's text; empty when none came.
    std::string FirstText(const std::string& element) const {
        for (const FakeRequest& request : fake.requests())
            if (request.element == element)
                return request.text;
        return {};
    }

    // The next `times` requests with this first element get `reply`.
    void Answer(const std::string& element, const FakeReply& reply, int times = 1) {
        for (int i = 0; i < times; ++i)
            fake.expect([element](const FakeRequest& r) { return r.element == element; }, reply);
    }

    void Reconnect() {
        fake.clear_requests();
        ASSERT_EQ(rpc.init("127.0.0.1", fake.port()), 0);
    }

    wxString Attach(const TwAttachOrder& order) {
        return TwRunAttach(rpc, order, Quick(kTwAttachPolling));
    }
};

// A reply that ends the connection before a byte of it is sent.
FakeReply Cut() {
    return FakeReply::body("").cut(0);
}

// A reply that lacks the poll record's closing element.
FakeReply ErrorReply() {
    return FakeReply::body("<error>busy</error>\n");
}

TEST_F(ClientJobsTest, AnAccountKeyAttachesWithoutLookup) {
    // The order's fields run URL, project name, address, password and key, as the request texts in
    // these two tests show.
    EXPECT_EQ(Attach({kRosetta, "rosetta@home", "", "", "rosetta-key-ann"}), "attached");
    EXPECT_EQ(Sent("lookup_account"), 0u);
    EXPECT_EQ(FirstText("project_attach"),
              "<project_attach>\n  <project_url>https://rosetta.example/</project_url>\n"
              "  <authenticator>rosetta-key-ann</authenticator>\n"
              "  <project_name>rosetta@home</project_name>\n</project_attach>\n");
    // Two "still in progress" answers, then the result.
    EXPECT_EQ(Sent("project_attach_poll"), 3u);
}

TEST_F(ClientJobsTest, WithoutKeyTheAccountIsLookedUpFirst) {
    // The address goes in with mixed case and must reach the request lower-cased.
    EXPECT_EQ(Attach({kRosetta, "rosetta@home", "Ann@Example.ORG", "annpw", ""}), "attached");
    // The hash is the MD5 of the password and the lower-cased address.
    EXPECT_EQ(FirstText("lookup_account"),
              "<lookup_account>\n   <url>https://rosetta.example/</url>\n"
              "   <email_addr>ann@example.org</email_addr>\n"
              "   <passwd_hash>a42bf0409f10af121200501c1779fb71</passwd_hash>\n"
              "   <ldap_auth>0</ldap_auth>\n</lookup_account>\n");
    // The lookup is polled three times, like the attach, and the key it returns is what
    // project_attach then carries.
    EXPECT_EQ(Sent("lookup_account_poll"), 3u);
    EXPECT_NE(FirstText("project_attach").find("<authenticator>rosetta-key-ann</authenticator>"),
              std::string::npos);
}

// One run of a job after `arrange`: its result, and how many requests
// with the `counted` element it sent.
struct JobCase {
    // Shown by SCOPED_TRACE in Check, so a failed expectation names its case.
    const char* what;
    // Runs after Reconnect and before `run`, to set replies or the fake's poll rounds for this
    // case only.
    std::function<void(ClientJobsTest&)> arrange;
    std::function<wxString(ClientJobsTest&)> run;
    const char* result;
    // The first element of the requests to count; it need not be the one the job ends on.
    const char* counted;
    // A 0 says the job stopped before sending any request with that element.
    size_t count;
};

// Declared here so that the test bodies below can call it; it is defined at the end.
void Check(ClientJobsTest& test, const JobCase& c);

std::function<void(ClientJobsTest&)> Nothing() {
    return [](ClientJobsTest&) {};
}

// The fake's job of this kind never finishes.
std::function<void(ClientJobsTest&)> NeverDone(int FakePollRounds::*job) {
    return [job](ClientJobsTest& t) {
        // A thousand rounds lie far beyond the 60 and 30 polls the jobs make in the cases below,
        // so the fake still answers in progress when the job gives up.
        t.fake.locked([&] { return t.control->poll_rounds.*job = 1000; });
    };
}

std::function<void(ClientJobsTest&)> Answers(const char* element, FakeReply reply, int times) {
    // The reply is copied into the closure, since each case keeps its closure after this call
    // returns.
    return [=](ClientJobsTest& t) { t.Answer(element, reply, times); };
}

std::function<wxString(ClientJobsTest&)> Attaching(TwAttachOrder order) {
    return [order](ClientJobsTest& t) { return t.Attach(order); };
}

std::function<wxString(ClientJobsTest&)> Managing(std::string url, std::string name,
                                                  std::string password) {
    return [=](ClientJobsTest& t) {
        // Quick leaves the poll limit of kTwAccountManagerPolling as it is; the 30 counted below
        // comes from it.
        return TwRunAccountManager(t.rpc, url, name, password, Quick(kTwAccountManagerPolling));
    };
}

TEST_F(ClientJobsTest, LookupAndAttachFailures) {
    const TwAttachOrder lookup{kRosetta, "rosetta@home", "ann@example.org", "annpw", ""};
    const TwAttachOrder keyed{kRosetta, "rosetta@home", "", "", "rosetta-key-ann"};
    // Read under the fake's lock: a URL the fake already holds, which the attach-refused case
    // tries again.
    const std::string attached = fake.locked([&] { return state->projects[0].url; });
    // A 0 on the start element means the job refused before sending, here at a URL of 1100 or a
    // name of 800 characters; a 0 on the poll element means no poll followed the start; 60 is the
    // attach and lookup poll limit.
    const JobCase cases[] = {
        {"unknown account", Nothing(), Attaching({kRosetta, "", "bob@example.org", "pw", ""}),
         "Account lookup failed: No account with that address", "lookup_account_poll", 3},
        {"lookup never done", NeverDone(&FakePollRounds::lookup), Attaching(lookup),
         "Account lookup failed: error -204", "lookup_account_poll", 60},
        // The record's number: no poll came back.
        {"lookup connection lost", Answers("lookup_account_poll", Cut(), 1), Attaching(lookup),
         "Account lookup failed: error 0", "lookup_account_poll", 1},
        {"lookup refused", Nothing(), Attaching({"", "", "ann@example.org", "annpw", ""}),
         "Could not start account lookup.", "lookup_account_poll", 0},
        {"lookup URL too long", Nothing(),
         Attaching({kRosetta + std::string(1100, 'x'), "", "a", "b", ""}),
         "Could not start account lookup.", "lookup_account", 0},
        {"attach never done", NeverDone(&FakePollRounds::attach), Attaching(keyed),
         "attach failed (error -204)", "project_attach_poll", 60},
        {"attach connection lost", Answers("project_attach_poll", Cut(), 1), Attaching(keyed),
         "attach failed (error -102)", "project_attach_poll", 1},
        {"attach replies unreadable", Answers("project_attach_poll", ErrorReply(), 60),
         Attaching(keyed), "attach failed (error -112)", "project_attach_poll", 60},
        {"wrong key", Nothing(), Attaching({kRosetta, "", "", "", "someone-else"}),
         "attach failed (error -155)", "project_attach_poll", 3},
        {"attach refused", Nothing(), Attaching({attached, "", "", "", "key"}),
         "Could not start attach.", "project_attach_poll", 0},
        {"attach name too long", Nothing(),
         Attaching({kRosetta, std::string(800, 'n'), "", "", "key"}), "Could not start attach.",
         "project_attach", 0},
    };
    // The cases run in order on this one fixture, so Check must undo each case's setup before the
    // next.
    for (const JobCase& c : cases)
        Check(*this, c);
}

TEST_F(ClientJobsTest, AccountManagerOutcomes) {
    // The request-lost case cuts the start request itself, so no poll is ever sent and the count
    // on the poll element is 0.
    const JobCase cases[] = {
        {"joined", Nothing(), Managing(kBam, "ann", "bampw"),
         "account manager: attached; Welcome to BAM!", "acct_mgr_rpc_poll", 3},
        {"wrong password", Nothing(), Managing(kBam, "ann", "nope"),
         "account manager: error -206; Invalid name or password", "acct_mgr_rpc_poll", 3},
        {"never done", NeverDone(&FakePollRounds::acct_mgr), Managing(kBam, "ann", "bampw"),
         "account manager: error -204", "acct_mgr_rpc_poll", 30},
        {"reply unreadable", Answers("acct_mgr_rpc_poll", ErrorReply(), 1),
         Managing(kBam, "ann", "bampw"), "account manager: error -112", "acct_mgr_rpc_poll", 1},
        {"connection lost", Answers("acct_mgr_rpc_poll", Cut(), 1), Managing(kBam, "ann", "bampw"),
         "account manager: error -102", "acct_mgr_rpc_poll", 1},
        {"request lost", Answers("acct_mgr_rpc", Cut(), 1), Managing(kBam, "ann", "bampw"),
         "account manager: request failed", "acct_mgr_rpc_poll", 0},
        {"password too long", Nothing(), Managing(kBam, "ann", std::string(1000, 'p')),
         "account manager: request failed", "acct_mgr_rpc", 0},
    };
    for (const JobCase& c : cases)
        Check(*this, c);
}

TEST_F(ClientJobsTest, AccountManagerRequestText) {
    // The result is dropped, since only the request text is checked; the & in the password must
    // arrive escaped as &amp;.
    Managing(kBam, "ann", "a&b")(*this);
    EXPECT_EQ(FirstText("acct_mgr_rpc"),
              "<acct_mgr_rpc>\n  <url>https://bam.example/</url>\n  <name>ann</name>\n"
              "  <password>a&amp;b</password>\n</acct_mgr_rpc>\n");
}

TEST_F(ClientJobsTest, OverlongEditsAreRefusedUnsent) {
    GR_PROXY_INFO proxy;
    // 2000 characters, too long to send.
    proxy.http_server_name = std::string(2000, 'h');
    EXPECT_EQ(TwWriteProxy(rpc, proxy), "proxy settings: write failed");
    EXPECT_EQ(TwWriteCcConfig(rpc, "<cc_config>" + std::string(100000, ' ') + "</cc_config>\n"),
              "cc_config.xml: write failed");
    // An empty request log shows that both writes were refused before anything reached the fake.
    EXPECT_TRUE(fake.requests().empty());
}

void Check(ClientJobsTest& test, const JobCase& c) {
    SCOPED_TRACE(c.what);
    // A fresh connection and an empty request log, so a connection that the last case cut, or its
    // requests, cannot leak into this one.
    test.Reconnect();
    c.arrange(test);
    EXPECT_EQ(c.run(test), c.result);
    EXPECT_EQ(test.Sent(c.counted), c.count);
    // Puts the poll rounds back to their defaults, so a NeverDone from this case does not stall
    // the next one.
    test.fake.locked([&] { return test.control->poll_rounds = FakePollRounds(); });
}

}  // namespace
