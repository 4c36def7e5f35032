/*
 * Reads event-log message replies line by line. parse_messages creates one MESSAGE for each
 * "<msg>" line and lets MESSAGE::parse scan the following lines against a field table up to
 * "</msg>". The body field reads a block of lines instead of one line.
 */
#include "rpc/message.h"

#include <cstdio>
#include <cstring>

#include "rpc/line_fields.h"
#include "rpc/owned_records.h"
#include "rpc/parse.h"

namespace {

using namespace line_field;

// The body is the lines after the "<body>" line, as sent, up to the line
// holding "</body>"; text on those two lines themselves is not part of it.
bool body_block(MESSAGE& message, const char* tag, const char* line, MIOFILE& in) {
    if (!strstr(line, tag))
        return false;
    message.body.clear();
    copy_element_contents(in, "</body>", message.body);
    return true;
}

const LINE_TABLE<MESSAGE>& message_fields() {
    // Built once, on the first call, and shared by every parse; fields are tried in this order.
    static const LINE_TABLE<MESSAGE> table = {
        {"<project>", string<&MESSAGE::project>}, {"<body>", body_block},
        {"<pri>", integer<&MESSAGE::priority>},   {"<time>", integer<&MESSAGE::timestamp>},
        {"<seqno>", integer<&MESSAGE::seqno>},
    };
    return table;
}

}  // namespace

void MESSAGE::clear() {
    project.clear();
    priority = 0;
    seqno = 0;
    timestamp = 0;
    body.clear();
}

int MESSAGE::parse(MIOFILE& in) {
    return message_fields().scan(*this, in, "</msg>");
}

void MESSAGES::clear() {
    delete_records(messages);
}

int parse_messages(XML_PARSER& xp, MESSAGES& messages) {
    char line[256];
    while (xp.f->fgets(line, sizeof line)) {
        // The end check comes first, so a "</msgs>" line ends the loop even if it also holds other
        // tags.
        if (strstr(line, "</msgs>"))
            break;
        if (strstr(line, "<msg>")) {
            MESSAGE* message = new MESSAGE;
            message->parse(*xp.f);
            // The message is kept whatever parse returned, and the MESSAGES object deletes it in
            // clear.
            messages.messages.push_back(message);
        } else if (!strstr(line, "<boinc_gui_rpc_reply>") && !strstr(line, "<msgs>")) {
            // Lines other than the reply wrappers are reported and skipped.
            fprintf(stderr, "bad tag %s\n", line);
        }
    }
    return 0;
}
