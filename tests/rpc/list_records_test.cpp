// Transfers, messages and old results: the records of the list replies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rpc/file_transfer.h"
#include "rpc/message.h"
#include "rpc/old_result.h"
#include "tests/rpc/reply_reader.h"

namespace {

// The third transfer stops before its end tag. It is still kept, and the call still returns 0.
TEST(FileTransferParse, FlagsAndBlocks) {
    ReplyReader reply(
        "<file_transfers>\n"
        "<file_transfer>\n"
        "  <name>f1</name>\n"
        "  <project_name>P</project_name>\n"
        "  <nbytes>1000</nbytes>\n"
        "  <generated_locally>0</generated_locally>\n"
        "  <is_upload>1</is_upload>\n"
        "  <persistent_file_xfer>\n"
        "    <num_retries>2</num_retries>\n"
        "    <next_request_time>1700000000</next_request_time>\n"
        "    <time_so_far>10</time_so_far>\n"
        "  </persistent_file_xfer>\n"
        "  <file_xfer>\n"
        "    <time_so_far>12</time_so_far>\n"
        "    <xfer_speed>500</xfer_speed>\n"
        "  </file_xfer>\n"
        "</file_transfer>\n"
        "<file_transfer>\n"
        "  <name>f2</name>\n"
        "  <status>-161</status>\n"
        "</file_transfer>\n"
        "<file_transfer>\n"
        "  <name>cut</name>\n");
    FILE_TRANSFERS transfers;
    EXPECT_EQ(parse_file_transfers(reply.xp, transfers), 0);
    ASSERT_EQ(transfers.file_transfers.size(), 3u);
    const FILE_TRANSFER& t = *transfers.file_transfers[0];
    EXPECT_EQ(t.name, "f1");
    EXPECT_EQ(t.project_name, "P");
    EXPECT_EQ(t.nbytes, 1000);
    EXPECT_TRUE(t.is_upload);
    // generated_locally reads true even though its element holds 0.
    EXPECT_TRUE(t.generated_locally);
    // Both active flags come from the presence of the persistent_file_xfer and file_xfer blocks.
    EXPECT_TRUE(t.persistent_active);
    EXPECT_TRUE(t.transfer_active);
    EXPECT_EQ(t.num_retries, 2);
    EXPECT_EQ(t.next_request_time, 1700000000);
    EXPECT_EQ(t.time_so_far, 12);  // the later block overwrites
    EXPECT_EQ(t.xfer_speed, 500);
    const FILE_TRANSFER& t2 = *transfers.file_transfers[1];
    EXPECT_EQ(t2.status, -161);
    // A transfer with neither block, and no is_upload element, keeps these flags false.
    EXPECT_FALSE(t2.transfer_active);
    EXPECT_FALSE(t2.is_upload);
    EXPECT_EQ(transfers.file_transfers[2]->name, "cut");
}

// Text on the <body> tag line is lost. The lines up to </body> are kept as sent, with entities
// left encoded. The parsed messages start at index 1, after the one pushed beforehand.
TEST(MessageParse, BodyLinesAsSent) {
    ReplyReader reply(
        "<msgs>\n"
        "<msg>\n"
        " <project>P</project>\n"
        " <pri>2</pri>\n"
        " <seqno>7</seqno>\n"
        " <body>lost on the tag line\n"
        "first &amp; line\n"
        "  second line\n"
        "</body>\n"
        " <time>1700000000</time>\n"
        "</msg>\n"
        "<msg>\n"
        " <seqno>8</seqno>\n"
        "</msg>\n"
        "</msgs>\n");
    MESSAGES messages;
    messages.messages.push_back(new MESSAGE);  // replies add to what is held
    EXPECT_EQ(parse_messages(reply.xp, messages), 0);
    ASSERT_EQ(messages.messages.size(), 3u);
    const MESSAGE& m = *messages.messages[1];
    EXPECT_EQ(m.project, "P");
    EXPECT_EQ(m.priority, 2);
    EXPECT_EQ(m.seqno, 7);
    EXPECT_EQ(m.timestamp, 1700000000);
    EXPECT_EQ(m.body, "first &amp; line\n  second line\n");
    EXPECT_EQ(messages.messages[2]->seqno, 8);
}

// An unterminated body consumes the rest of the reply while looking for </body>. Only the first
// message survives, and the second is never seen.
TEST(MessageParse, BodyWithoutEndTagEndsTheScan) {
    ReplyReader reply(
        "<msgs>\n<msg>\n<seqno>1</seqno>\n<body>\ntext\n</msg>\n<msg>\n<seqno>2</seqno>\n"
        "</msg>\n</msgs>\n");
    MESSAGES messages;
    EXPECT_EQ(parse_messages(reply.xp, messages), 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0]->seqno, 1);
}

// Unlike file transfers, an old result cut off before its end tag is dropped.
TEST(OldResultList, OnlyCompleteRecords) {
    ReplyReader reply(
        "<old_results>\n"
        "<old_result>\n"
        "  <project_url>http://p/</project_url>\n"
        "  <result_name>r1</result_name>\n"
        "  <app_name>app</app_name>\n"
        "  <exit_status>-197</exit_status>\n"
        "  <elapsed_time>100.5</elapsed_time>\n"
        "  <cpu_time>90</cpu_time>\n"
        "  <completed_time>1700000000</completed_time>\n"
        "  <create_time>1699990000</create_time>\n"
        "</old_result>\n"
        "<old_result>\n"
        "  <result_name>cut</result_name>\n");
    std::vector<OLD_RESULT> results;
    EXPECT_EQ(parse_old_results(reply.xp, results), 0);
    ASSERT_EQ(results.size(), 1u);
    const OLD_RESULT& r = results[0];
    EXPECT_STREQ(r.project_url, "http://p/");
    EXPECT_STREQ(r.result_name, "r1");
    EXPECT_STREQ(r.app_name, "app");
    EXPECT_EQ(r.exit_status, -197);
    EXPECT_EQ(r.elapsed_time, 100.5);
    EXPECT_EQ(r.cpu_time, 90);
    EXPECT_EQ(r.completed_time, 1700000000);
    EXPECT_EQ(r.create_time, 1699990000);
}

// parse clears the record before reading, so the stale app_name and exit_status do not survive.
TEST(OldResultParse, StartsEmpty) {
    ReplyReader reply("<result_name>new</result_name>\n</old_result>\n");
    OLD_RESULT r;
    r.exit_status = 5;
    snprintf(r.app_name, sizeof r.app_name, "stale");
    EXPECT_EQ(r.parse(reply.xp), 0);
    EXPECT_STREQ(r.result_name, "new");
    EXPECT_STREQ(r.app_name, "");
    EXPECT_EQ(r.exit_status, 0);
}

}  // namespace
