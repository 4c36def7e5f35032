// Project list, account and account-manager operations against a scripted
// fake client.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rpc/account.h"
#include "rpc/md5_file.h"
#include "rpc/project_list.h"
#include "tests/rpc/scripted_rpc.h"

namespace {

using AccountOpsTest = ScriptedRpcTest;

// Runs the account, attach, account-manager and project-list calls of RPC_CLIENT through the
// ScriptedRpcTest fixture, whose fake records each request and replies with the text given to
// reply_with. The tests check three things. First, the exact request bytes each call builds,
// including escaping, password hashing and size limits checked before anything is sent. Second,
// how the return code is chosen, either judged from the reply's text or from the exchange alone.
// Third, what each call leaves in its output record when the reply is short, ends early or the
// exchange fails after close().
TEST_F(AccountOpsTest, RequestTexts) {
    // Computed once from the same password and address both account requests carry, so the lookup
    // and create texts below share it.
    const std::string hash = get_passwd_hash("pw", "a@b.example");
    // Each entry pairs a call with the exact request text it must put on the wire.
    expect_request_texts({
        {[](RPC_CLIENT& c) {
             ALL_PROJECTS_LIST list;
             return c.get_all_projects_list(list);
         },
         "<get_all_projects_list/>\n"},
        {[](RPC_CLIENT& c) {
             ACCOUNT_IN in;
             in.url = "https://p.example/";
             in.email_addr = "a@b.example";
             in.passwd = "pw";
             in.ldap_auth = true;
             // The plain password goes out only as its hash, and ldap_auth true is written as 1.
             return c.lookup_account(in);
         },
         "<lookup_account>\n   <url>https://p.example/</url>\n"
         "   <email_addr>a@b.example</email_addr>\n   <passwd_hash>" +
             hash + "</passwd_hash>\n   <ldap_auth>1</ldap_auth>\n</lookup_account>\n"},
        {[](RPC_CLIENT& c) {
             ACCOUNT_IN in;
             in.url = "https://p.example/";
             in.email_addr = "a@b.example";
             in.passwd = "pw";
             in.user_name = "Ann";
             in.team_name = "Team";
             in.consented_to_terms = true;
             // consented_to_terms true adds an empty consent element after the team name.
             return c.create_account(in);
         },
         "<create_account>\n   <url>https://p.example/</url>\n"
         "   <email_addr>a@b.example</email_addr>\n   <passwd_hash>" +
             hash +
             "</passwd_hash>\n   <user_name>Ann</user_name>\n   <team_name>Team</team_name>\n"
             "   <consented_to_terms/>\n</create_account>\n"},
        {[](RPC_CLIENT& c) {
             ACCOUNT_IN in;
             // A default record still sends every field empty, plus the hash of an empty password
             // and address; with no consent the consent element is left out, but its three-space
             // indent stays before the closing tag.
             return c.create_account(in);
         },
         "<create_account>\n   <url></url>\n   <email_addr></email_addr>\n   <passwd_hash>" +
             get_passwd_hash("", "") +
             "</passwd_hash>\n   <user_name></user_name>\n   <team_name></team_name>\n"
             "   </create_account>\n"},
        {[](RPC_CLIENT& c) {
             ACCOUNT_OUT out;
             // Polls send only an empty element named after the call.
             return c.lookup_account_poll(out);
         },
         "<lookup_account_poll/>\n"},
        {[](RPC_CLIENT& c) {
             ACCOUNT_OUT out;
             return c.create_account_poll(out);
         },
         "<create_account_poll/>\n"},
        {[](RPC_CLIENT& c) { return c.project_attach("https://p.example/", "key", "P"); },
         "<project_attach>\n  <project_url>https://p.example/</project_url>\n"
         "  <authenticator>key</authenticator>\n  <project_name>P</project_name>\n"
         "</project_attach>\n"},
        {[](RPC_CLIENT& c) { return c.project_attach_from_file(); },
         "<project_attach>\n  <use_config_file/>\n</project_attach>\n"},
        {[](RPC_CLIENT& c) {
             PROJECT_ATTACH_REPLY reply;
             return c.project_attach_poll(reply);
         },
         "<project_attach_poll/>\n"},
        {[](RPC_CLIENT& c) { return c.acct_mgr_rpc("https://am.example/", "ann", "pw", false); },
         "<acct_mgr_rpc>\n  <url>https://am.example/</url>\n  <name>ann</name>\n"
         "  <password>pw</password>\n</acct_mgr_rpc>\n"},
        {[](RPC_CLIENT& c) { return c.acct_mgr_rpc("ignored", "ignored", "ignored", true); },
         "<acct_mgr_rpc>\n  <use_config_file/>\n</acct_mgr_rpc>\n"},
        {[](RPC_CLIENT& c) {
             ACCT_MGR_RPC_REPLY reply;
             return c.acct_mgr_rpc_poll(reply);
         },
         "<acct_mgr_rpc_poll/>\n"},
        {[](RPC_CLIENT& c) {
             ACCT_MGR_INFO info;
             return c.acct_mgr_info(info);
         },
         "<acct_mgr_info/>\n"},
        {[](RPC_CLIENT& c) {
             PROJECT_INIT_STATUS status;
             return c.get_project_init_status(status);
         },
         "<get_project_init_status/>\n"},
        {[](RPC_CLIENT& c) { return c.get_project_config("https://p.example/"); },
         "<get_project_config>\n   <url>https://p.example/</url>\n</get_project_config>\n"},
        {[](RPC_CLIENT& c) {
             PROJECT_CONFIG config;
             return c.get_project_config_poll(config);
         },
         "<get_project_config_poll/>\n"},
        {[](RPC_CLIENT& c) {
             std::string version;
             return c.get_newer_version(version);
         },
         "<get_newer_version/>\n"},
    });
}

TEST_F(AccountOpsTest, LookupSendsLowerCasedAddressAndItsHash) {
    ACCOUNT_IN in;
    in.url = "https://p.example/";
    in.email_addr = "John.Doe@Example.COM";
    in.passwd = "Secret";
    rpc.lookup_account(in);
    // lookup_account writes the lower-cased address back into the caller's ACCOUNT_IN, so the
    // record itself differs after the call.
    EXPECT_EQ(in.email_addr, "john.doe@example.com");
    // MD5 of the password followed by the lower-cased address.
    const std::string hash = get_passwd_hash("Secret", "john.doe@example.com");
    // Pinning the digest catches any change in the order or case of the hash inputs.
    EXPECT_EQ(hash, "72a85b3c806b50ee8c6cbebb88c74956");
    const std::string sent = last_sent();
    EXPECT_NE(sent.find("<email_addr>john.doe@example.com</email_addr>"), std::string::npos);
    EXPECT_NE(sent.find("<passwd_hash>" + hash + "</passwd_hash>"), std::string::npos);
    // The plain password must appear nowhere in the request, only inside its hash.
    EXPECT_EQ(sent.find("Secret"), std::string::npos);

    ACCOUNT_IN create;
    create.email_addr = "ANN@X.ORG";
    create.passwd = "p";
    // create_account applies the same lower-casing to the record and hashes the lower-cased
    // address.
    rpc.create_account(create);
    EXPECT_EQ(create.email_addr, "ann@x.org");
    EXPECT_NE(last_sent().find("<passwd_hash>" + get_passwd_hash("p", "ann@x.org")),
              std::string::npos);
}

TEST_F(AccountOpsTest, CallerTextsAreEscapedAndLimitsApplyToTheEscapedText) {
    // Only & and < are escaped in caller texts; > and " go out as given, as the expected bytes
    // show.
    rpc.acct_mgr_rpc("https://am.example/?a&b", "<ann>", "p&w\"<", false);
    EXPECT_EQ(last_sent(),
              "<acct_mgr_rpc>\n  <url>https://am.example/?a&amp;b</url>\n"
              "  <name>&lt;ann></name>\n  <password>p&amp;w\"&lt;</password>\n</acct_mgr_rpc>\n");

    ACCOUNT_IN in;
    in.email_addr = "a&b@c.example";
    // Markup in a user name is escaped, so it cannot close the element early or add new ones.
    in.user_name = "</user_name><evil/>";
    rpc.create_account(in);
    EXPECT_NE(last_sent().find("<email_addr>a&amp;b@c.example</email_addr>"), std::string::npos);
    EXPECT_NE(last_sent().find("<user_name>&lt;/user_name>&lt;evil/></user_name>"),
              std::string::npos);

    // get_project_config: the request holds 58 bytes besides the URL.
    fake.clear_requests();
    // 454 + 58 = 512 bytes is refused while 453 + 58 = 511 is sent, so a request must stay under
    // 512 bytes.
    EXPECT_EQ(rpc.get_project_config(std::string(454, 'u').c_str()), -1);
    // The limit counts the escaped text: 91 ampersands become 91 × 5 = 455 bytes, and 455 + 58 =
    // 513 is refused.
    EXPECT_EQ(rpc.get_project_config(std::string(91, '&').c_str()), -1);  // 455 escaped
    // Refused calls return -1 before sending, so the fake has recorded no request.
    EXPECT_TRUE(fake.requests().empty());
    // A reply is queued only now because the 511-byte request is the first one actually sent.
    reply_with("<success/>\n");
    EXPECT_EQ(rpc.get_project_config(std::string(453, 'u').c_str()), 0);
    EXPECT_EQ(last_sent().size(), 511u);

    fake.clear_requests();
    ACCOUNT_IN big;
    big.url = std::string(900, 'u');
    // The other builders check their own limits the same way, and each oversized field alone makes
    // the call return -1 before sending.
    EXPECT_EQ(rpc.lookup_account(big), -1);
    EXPECT_EQ(rpc.project_attach(std::string(700, 'u').c_str(), "k", "n"), -1);
    EXPECT_EQ(rpc.acct_mgr_rpc("u", std::string(1000, 'n').c_str(), "p", false), -1);
    // 400 ampersands escape to 2000 bytes, so the user name alone pushes create_account past its
    // limit even with a one-byte URL.
    big.user_name = std::string(400, '&');
    big.url = "u";
    EXPECT_EQ(rpc.create_account(big), -1);
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(AccountOpsTest, JudgedAndTransportOnlyReplies) {
    reply_with("<error>Already attached to project</error>\n");
    // project_attach judges the reply: each known error text maps to its own fixed negative code
    // rather than -1.
    EXPECT_EQ(rpc.project_attach("u", "k", "n"), -130);
    reply_with("<error>Missing authenticator</error>\n");
    EXPECT_EQ(rpc.project_attach("u", "", "n"), -155);
    reply_with("<success/>\n");
    EXPECT_EQ(rpc.project_attach_from_file(), 0);
    ACCOUNT_IN in;
    reply_with("<error>Missing URL</error>\n");
    EXPECT_EQ(rpc.lookup_account(in), -189);
    reply_with("<status>-208</status>\n");
    // A numeric status element is returned as it stands.
    EXPECT_EQ(rpc.create_account(in), -208);
    reply_with("<error>bad</error>\n");
    // get_project_config maps an error text it does not recognise to -1.
    EXPECT_EQ(rpc.get_project_config("u"), -1);
    reply_with("<error>unauthorized</error>\n");
    EXPECT_EQ(rpc.acct_mgr_rpc("u", "n", "p", false), 0);  // transport only
}

TEST_F(AccountOpsTest, AccountPollsReadTheJobState) {
    ACCOUNT_OUT out;
    out.authenticator = "stale";
    reply_with("<account_out>\n    <error_num>-204</error_num>\n</account_out>\n");
    // The poll returns 0 once the exchange works, and the job's own outcome comes back in
    // error_num; the record is cleared before reading, which is why the stale authenticator is
    // gone.
    EXPECT_EQ(rpc.lookup_account_poll(out), 0);
    EXPECT_EQ(out.error_num, -204);
    EXPECT_EQ(out.authenticator, "");

    reply_with("<account_out>\n    <authenticator>abc123</authenticator>\n</account_out>\n");
    EXPECT_EQ(rpc.create_account_poll(out), 0);
    // error_num is back to 0 because this reply has no error element and the record was cleared.
    EXPECT_EQ(out.error_num, 0);
    EXPECT_EQ(out.authenticator, "abc123");

    // A failed exchange leaves the record as it was.
    rpc.close();
    // After close() the call returns -107 without reaching the record.
    EXPECT_EQ(rpc.lookup_account_poll(out), -107);
    EXPECT_EQ(out.authenticator, "abc123");
}

TEST_F(AccountOpsTest, AttachAndManagerPolls) {
    PROJECT_ATTACH_REPLY attach;
    reply_with("<project_attach_reply>\n<error_num>-204</error_num>\n</project_attach_reply>\n");
    // As with the account polls, 0 reports a working exchange and the job's code is read into
    // error_num.
    EXPECT_EQ(rpc.project_attach_poll(attach), 0);
    EXPECT_EQ(attach.error_num, -204);

    reply_with("<project_attach_reply>\n<error_num>-1</error_num>\n<message>no</message>\n");
    // With no closing element the reply ends early: -112 is returned, yet error_num and the
    // message already read are kept.
    EXPECT_EQ(rpc.project_attach_poll(attach), -112);
    EXPECT_EQ(attach.error_num, -1);
    EXPECT_EQ(attach.messages, std::vector<std::string>{"no"});

    ACCT_MGR_RPC_REPLY manager;
    reply_with(
        "<acct_mgr_rpc_reply>\n<error_num>0</error_num>\n<message>welcome</message>\n"
        "</acct_mgr_rpc_reply>\n");
    EXPECT_EQ(rpc.acct_mgr_rpc_poll(manager), 0);
    // Messages are collected in the order they appear.
    EXPECT_EQ(manager.messages, std::vector<std::string>{"welcome"});

    ACCT_MGR_INFO info;
    reply_with(
        "<acct_mgr_info>\n<acct_mgr_name>Hub</acct_mgr_name>\n<have_credentials/>\n"
        "</acct_mgr_info>\n");
    EXPECT_EQ(rpc.acct_mgr_info(info), 0);
    EXPECT_EQ(info.acct_mgr_name, "Hub");
    // An empty have_credentials element is enough to set the flag.
    EXPECT_TRUE(info.have_credentials);

    PROJECT_CONFIG config;
    reply_with("<project_config>\n<name>P</name>\n</project_config>\n");
    EXPECT_EQ(rpc.get_project_config_poll(config), 0);
    EXPECT_EQ(config.name, "P");
}

TEST_F(AccountOpsTest, AllProjectsListComesSorted) {
    ALL_PROJECTS_LIST list;
    reply_with(
        "<projects>\n"
        "<project>\n<name>rosetta</name>\n</project>\n"
        "<project>\n<name>Asteroids</name>\n<url>https://ast.example/</url>\n</project>\n"
        "<account_manager>\n<name>Hub</name>\n</account_manager>\n"
        "<project>\n<name>Einstein</name>\n</project>\n"
        "</projects>\n");
    // Projects come back ordered by name, not in reply order, and account managers are kept in
    // their own list.
    EXPECT_EQ(rpc.get_all_projects_list(list), 0);
    ASSERT_EQ(list.projects.size(), 3u);
    EXPECT_EQ(list.projects[0]->name, "Asteroids");
    // Each entry keeps the other fields of its element along with its name.
    EXPECT_EQ(list.projects[0]->url, "https://ast.example/");
    EXPECT_EQ(list.projects[1]->name, "Einstein");
    EXPECT_EQ(list.projects[2]->name, "rosetta");
    ASSERT_EQ(list.account_managers.size(), 1u);

    // A failed exchange leaves the list empty.
    rpc.close();
    // Unlike the polls, a failed exchange here empties both lists, so nothing from the earlier
    // reply remains.
    EXPECT_EQ(rpc.get_all_projects_list(list), -107);
    EXPECT_TRUE(list.projects.empty());
    EXPECT_TRUE(list.account_managers.empty());
}

TEST_F(AccountOpsTest, NewerVersionTakesTheLastLine) {
    std::string version = "old";
    reply_with("<newer_version>7.22</newer_version>\n<newer_version>8.0.2</newer_version>\n");
    // With two version lines the later one replaces the earlier, giving 8.0.2.
    EXPECT_EQ(rpc.get_newer_version(version), 0);
    EXPECT_EQ(version, "8.0.2");
    reply_with("<error>unauthorized</error>\n");
    // An error reply still returns 0 but resets version to empty.
    EXPECT_EQ(rpc.get_newer_version(version), 0);
    EXPECT_EQ(version, "");
}

}  // namespace
