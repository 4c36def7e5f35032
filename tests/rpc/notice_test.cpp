/*
 * Checks how parse_notices merges successive replies into one NOTICES list, and how NOTICE::write
 * prints one notice. Each case reads two replies into the same list to mimic two polls, then
 * compares the seqnos in list order, which the cases expect newest first. A notice with seqno -1
 * in a reply drops every notice before it, both from earlier replies and from earlier in the same
 * reply, and sets complete. Once set, complete stays set through later reads. clear() must reset
 * both the list and the flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rpc/mfile.h"
#include "rpc/notice.h"
#include "tests/rpc/reply_reader.h"

namespace {

// Builds one notice element with the given seqno. The extra text is placed before the closing tag
// so tests can add fields.
std::string notice(int seqno, const std::string& extra = "") {
    return "<notice>\n   <seqno>" + std::to_string(seqno) + "</seqno>\n" + extra + "</notice>\n";
}

// Lists the seqnos in the order the notices sit in the list.
std::vector<int> seqnos(const NOTICES& notices) {
    std::vector<int> out;
    for (const NOTICE* n : notices.notices)
        out.push_back(n->seqno);
    return out;
}

// Wraps body in a notices element and parses it into the existing list, so successive calls
// accumulate. Each parse must return 0, even for the cut and error replies.
void read(NOTICES& notices, const std::string& body) {
    ReplyReader reply("<notices>\n" + body + "</notices>\n");
    EXPECT_EQ(parse_notices(reply.in, notices), 0);
}

TEST(NoticeList, NewestFirstAndRestart) {
    struct Case {
        std::string first, second;
        std::vector<int> order;
        // Expected value of notices.complete, which only the -1 marker sets in these cases.
        bool complete;
    } cases[] = {
        {notice(5) + notice(6) + notice(7), "", {7, 6, 5}, false},
        {notice(1) + notice(2), notice(3) + notice(4), {4, 3, 2, 1}, false},
        {notice(8), notice(-1) + notice(1) + notice(2), {2, 1}, true},
        {notice(8), notice(3) + notice(-1) + notice(4), {4}, true},
        {notice(-1) + notice(1), notice(2), {2, 1}, true},
        {notice(1) + "<notice>\n<seqno>2</seqno>\n", "", {1}, false},  // cut: dropped
        {"<outer>" + notice(1) + "</outer>\n<p>notice</p>\n", "", {1}, false},
        {"<error>unauthorized</error>\n", "", {}, false},
    };
    // Worked cases: 8, then -1 1 2, gives [2, 1] with complete set, because the marker drops 8.
    // The sequence 3 -1 4 gives [4], so notices before the marker in the same reply go as well.
    for (const auto& c : cases) {
        NOTICES notices;
        read(notices, c.first);
        read(notices, c.second);
        EXPECT_EQ(seqnos(notices), c.order) << c.first << c.second;
        EXPECT_EQ(notices.complete, c.complete) << c.first << c.second;
        // Each case must start fresh, so clear has to empty the list and also reset the flag.
        notices.clear();
        EXPECT_FALSE(notices.complete);
        EXPECT_TRUE(notices.notices.empty());
    }
}

TEST(NoticeParse, FieldsAndLimits) {
    NOTICES notices;
    // Overlong fields are cut: a 300-byte title keeps 255 bytes, and a 70-byte project name keeps
    // 63. The CDATA description loses its surrounding newlines and has &amp; decoded. The empty
    // is_private element reads as true, and the link has its entity decoded.
    read(notices,
         notice(3, "   <title>" + std::string(300, 't') +
                       "</title>\n"
                       "   <description><![CDATA[\n<b>bold</b> &amp; more\n]]></description>\n"
                       "   <create_time>1700000000.5</create_time>\n"
                       "   <is_private/>\n"
                       "   <project_name>" +
                       std::string(70, 'p') +
                       "</project_name>\n"
                       "   <link>http://n.example.com/?a=1&amp;b=2</link>\n"));
    ASSERT_EQ(notices.notices.size(), 1u);
    const NOTICE& n = *notices.notices[0];
    EXPECT_EQ(std::string(n.title), std::string(255, 't'));
    EXPECT_EQ(n.description, "<b>bold</b> & more");
    EXPECT_EQ(n.create_time, 1700000000.5);
    EXPECT_TRUE(n.is_private);
    EXPECT_EQ(std::string(n.project_name), std::string(63, 'p'));
    EXPECT_STREQ(n.link, "http://n.example.com/?a=1&b=2");
}

TEST(NoticeWrite, GuiFormCarriesSeqnoOtherwiseGuid) {
    NOTICE n;
    snprintf(n.title, sizeof n.title, "T");
    n.description = "D";
    n.create_time = 1.5;
    n.seqno = 9;
    snprintf(n.guid, sizeof n.guid, "G");
    const std::string head =
        "<notice>\n   <title>T</title>\n   <description><![CDATA[\nD\n]]></description>\n"
        "   <create_time>1.500000</create_time>\n   <arrival_time>0.000000</arrival_time>\n"
        "   <is_private>0</is_private>\n   <project_name></project_name>\n"
        "   <category></category>\n   <link></link>\n";
    // Both forms print the same fields in the same order, with the times at six decimals and the
    // description in CDATA on its own line. Only the last field differs: seqno for the GUI form,
    // guid otherwise.
    for (bool for_gui : {true, false}) {
        // A fresh buffer and MIOFILE each round keep the two outputs from running together.
        char buffer[2048];
        MIOFILE out;
        out.init_buf_write(buffer, sizeof buffer);
        n.write(out, for_gui);
        EXPECT_EQ(
            std::string(buffer),
            head + (for_gui ? "   <seqno>9</seqno>\n" : "   <guid>G</guid>\n") + "</notice>\n");
    }
}

}  // namespace
