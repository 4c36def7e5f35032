/*
 * Feeds fixed reply texts straight into the parse methods of the account-related records, with no
 * client or transport involved. parse_text wraps each text in a buffer-reading MIOFILE. Each test
 * checks which fields a parse clears first and which it keeps, how numbers, entities and
 * whitespace are read, and where reading stops. A text that ends before a record's closing line
 * gives -112 while keeping what was read. A typed suite runs the same checks over the attach and
 * account-manager replies.
 */
#include "rpc/account.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rpc/miofile.h"

namespace {

// Returns the record's own parse result unchanged.
template <class Record>
int parse_text(Record& record, const char* text) {
    MIOFILE in;
    in.init_buf_read(text);
    return record.parse(in);
}

TEST(AccountRecordsTest, AccountOutClearsAndReadsToTheEnd) {
    ACCOUNT_OUT out;
    out.error_msg = "old";
    out.authenticator = "old";
    // An enclosing reply element is accepted, and the record is cleared before reading, so fields
    // the text lacks end up empty.
    EXPECT_EQ(parse_text(out,
                         "<boinc_gui_rpc_reply>\n"
                         "<account_out>\n"
                         "    <error_num>-204</error_num>\n"
                         "</account_out>\n"
                         "</boinc_gui_rpc_reply>\n"),
              0);
    EXPECT_EQ(out.error_num, -204);
    EXPECT_EQ(out.error_msg, "");
    EXPECT_EQ(out.authenticator, "");

    // Reading runs to the end of the text with no closing account_out needed. Numbers accept hex,
    // so 0x10 gives 16; entities are decoded; the authenticator loses its surrounding spaces.
    EXPECT_EQ(parse_text(out,
                         "<account_out>\n"
                         "<error_num>0x10</error_num>\n"
                         "<error_msg>bad &amp; worse</error_msg>\n"
                         "<authenticator> 0123abc </authenticator>\n"),
              0);
    EXPECT_EQ(out.error_num, 16);
    EXPECT_EQ(out.error_msg, "bad & worse");
    EXPECT_EQ(out.authenticator, "0123abc");
}

TEST(AccountRecordsTest, AccountOutKeepsZeroOnUnconvertibleNumber) {
    ACCOUNT_OUT out;
    out.error_num = 5;
    // A number too large to convert leaves the cleared value 0 rather than the 5 set before the
    // parse.
    EXPECT_EQ(parse_text(out, "<error_num>99999999999999999999</error_num>\n"), 0);
    EXPECT_EQ(out.error_num, 0);
}

// The attach and account-manager replies share their reading.
template <class Reply>
class JobReplyTest : public ::testing::Test {};
// Each case names the reply type and the closing line its parse stops at.
struct AttachCase {
    using Reply = PROJECT_ATTACH_REPLY;
    static constexpr const char* end = "</project_attach_reply>\n";
};
struct ManagerCase {
    using Reply = ACCT_MGR_RPC_REPLY;
    static constexpr const char* end = "</acct_mgr_rpc_reply>\n";
};
using JobReplyCases = ::testing::Types<AttachCase, ManagerCase>;
TYPED_TEST_SUITE(JobReplyTest, JobReplyCases);

TYPED_TEST(JobReplyTest, ReadsErrorAndMessagesUpToItsEndLine) {
    typename TypeParam::Reply reply;
    reply.messages = {"stale"};
    // The message after the closing line must not be read and the stale one must be gone, so
    // exactly two entries are expected.
    const std::string text = std::string("<error_num>-130</error_num>\n") +
                             "<message>first</message>\n" +
                             "<message>second &lt;2&gt;</message>\n" + TypeParam::end +
                             "<message>after the end</message>\n";
    EXPECT_EQ(parse_text(reply, text.c_str()), 0);
    EXPECT_EQ(reply.error_num, -130);
    EXPECT_EQ(reply.messages, (std::vector<std::string>{"first", "second <2>"}));
}

TYPED_TEST(JobReplyTest, MissingEndLineGivesMinus112WithWhatWasRead) {
    typename TypeParam::Reply reply;
    reply.error_num = 7;
    // The record is cleared first, so error_num drops from 7 to 0, and the message read before the
    // text ran out is kept along with -112.
    EXPECT_EQ(parse_text(reply, "<message>so far</message>\n"), -112);
    EXPECT_EQ(reply.error_num, 0);
    EXPECT_EQ(reply.messages, std::vector<std::string>{"so far"});
}

TEST(AccountRecordsTest, ManagerInfoReadsOverCurrentValues) {
    ACCT_MGR_INFO info;
    info.cookie_failure_url = "kept";
    // This parse does not clear first: cookie_failure_url, absent from the text, keeps its earlier
    // value, while cookie_required 0 sets its flag false.
    EXPECT_EQ(parse_text(info,
                         "<acct_mgr_info>\n"
                         "   <acct_mgr_name>Hub</acct_mgr_name>\n"
                         "   <acct_mgr_url>https://hub.example/</acct_mgr_url>\n"
                         "   <have_credentials/>\n"
                         "   <cookie_required>0</cookie_required>\n"
                         "</acct_mgr_info>\n"),
              0);
    EXPECT_EQ(info.acct_mgr_name, "Hub");
    EXPECT_EQ(info.acct_mgr_url, "https://hub.example/");
    EXPECT_TRUE(info.have_credentials);
    EXPECT_FALSE(info.cookie_required);
    EXPECT_EQ(info.cookie_failure_url, "kept");
    // Without a closing line the result is -112, yet the name already read replaces the old one.
    EXPECT_EQ(parse_text(info, "<acct_mgr_name>Cut</acct_mgr_name>\n"), -112);
    EXPECT_EQ(info.acct_mgr_name, "Cut");
}

TEST(AccountRecordsTest, ProjectInitStatus) {
    PROJECT_INIT_STATUS status;
    status.team_name = "Team";
    // clear resets the other fields but leaves team_name, and parse does not set it either.
    status.clear();
    EXPECT_EQ(status.team_name, "Team");  // clear leaves the team
    EXPECT_EQ(parse_text(status,
                         "<get_project_init_status>\n"
                         "    <url>https://p.example/</url>\n"
                         "    <name>P</name>\n"
                         "    <has_account_key/>\n"
                         "</get_project_init_status>\n"),
              0);
    EXPECT_EQ(status.url, "https://p.example/");
    EXPECT_EQ(status.name, "P");
    EXPECT_EQ(status.team_name, "Team");
    EXPECT_TRUE(status.has_account_key);
    // A text with no closing element gives -112.
    EXPECT_EQ(parse_text(status, "<name>Q</name>\n"), -112);
}

TEST(AccountRecordsTest, ProjectConfigReadsEveryField) {
    PROJECT_CONFIG config;
    // local_revision and platforms are set beforehand to show what parse resets and what it
    // leaves.
    config.local_revision = 42;
    config.platforms = {"stale"};
    EXPECT_EQ(parse_text(config,
                         "<project_config>\n"
                         "    <error_num>-1</error_num>\n"
                         "    <name>Proj</name>\n"
                         "    <master_url>https://proj.example/</master_url>\n"
                         "    <web_rpc_url_base>https://rpc.example/</web_rpc_url_base>\n"
                         "    <min_passwd_length>8</min_passwd_length>\n"
                         "    <account_manager/>\n"
                         "    <uses_username/>\n"
                         "    <client_account_creation_disabled/>\n"
                         "    <error_msg>oops</error_msg>\n"
                         "    <terms_of_use>\n"
                         "Be nice.\n"
                         "  <b>Really</b> &amp; truly.\n"
                         "    </terms_of_use>\n"
                         "    <min_client_version>71500</min_client_version>\n"
                         "    <web_stopped>1</web_stopped>\n"
                         "    <platforms>\n"
                         "        <platform_name>x86_64-pc-linux-gnu</platform_name>\n"
                         "        <platform_name>windows_x86_64</platform_name>\n"
                         "    </platforms>\n"
                         "</project_config>\n"),
              0);
    EXPECT_EQ(config.error_num, -1);
    EXPECT_EQ(config.name, "Proj");
    EXPECT_EQ(config.master_url, "https://proj.example/");
    EXPECT_EQ(config.web_rpc_url_base, "https://rpc.example/");
    EXPECT_EQ(config.local_revision, 42);  // only construction resets it
    EXPECT_EQ(config.min_passwd_length, 8);
    EXPECT_TRUE(config.account_manager);
    EXPECT_TRUE(config.uses_username);
    // The longer name holds the shorter one; each flag takes only its own.
    EXPECT_FALSE(config.account_creation_disabled);
    EXPECT_TRUE(config.client_account_creation_disabled);
    EXPECT_EQ(config.error_msg, "oops");
    // terms_of_use keeps its lines raw up to the closing line: markup and entities stay as
    // written, the closing line is not included, and each kept line ends in a newline.
    EXPECT_EQ(config.terms_of_use, "Be nice.\n  <b>Really</b> &amp; truly.\n");
    EXPECT_EQ(config.min_client_version, 71500);
    EXPECT_TRUE(config.web_stopped);
    EXPECT_FALSE(config.sched_stopped);
    // The platform list is replaced, not appended to, so the stale entry is gone.
    EXPECT_EQ(config.platforms,
              (std::vector<std::string>{"x86_64-pc-linux-gnu", "windows_x86_64"}));
}

TEST(AccountRecordsTest, ProjectConfigClearsFirstAndNeedsItsEndLine) {
    PROJECT_CONFIG config;
    config.name = "old";
    config.min_passwd_length = 12;
    // Parse clears first, so name empties and min_passwd_length returns to its default of 6, while
    // the error number read before the text ended is kept with -112.
    EXPECT_EQ(parse_text(config, "<project_config>\n<error_num>-204</error_num>\n"), -112);
    EXPECT_EQ(config.name, "");
    EXPECT_EQ(config.min_passwd_length, 6);
    EXPECT_EQ(config.error_num, -204);
}

TEST(AccountRecordsTest, TermsOfUseLinesAreReadUpTo1023Bytes) {
    PROJECT_CONFIG config;
    const std::string long_line(900, 'x');
    const std::string text =
        "<terms_of_use>\n" + long_line + "\n</terms_of_use>\n</project_config>\n";
    // A 900-byte line fits within one read, so it comes back whole with its newline.
    EXPECT_EQ(parse_text(config, text.c_str()), 0);
    EXPECT_EQ(config.terms_of_use, long_line + "\n");
}

}  // namespace
