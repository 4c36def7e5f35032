/*
 * Reads notices from a client reply into NOTICE records, keeps them in a NOTICES list, and writes
 * one notice back in the same element form. parse_notices scans the tokens for each "notice" start
 * tag and hands the shared XML_PARSER to NOTICE::parse, which consumes tokens through the matching
 * "/notice". The list owns every record it points to and frees them through delete_records.
 */
#include "rpc/notice.h"

#include <algorithm>

#include "rpc/error_numbers.h"
#include "rpc/miofile.h"
#include "rpc/owned_records.h"
#include "rpc/parse.h"

// parse calls this first, so a field absent from the reply reads as 0 or empty, never as a value
// left from earlier.
void NOTICE::clear() {
    seqno = 0;
    title[0] = 0;
    description.clear();
    create_time = 0;
    arrival_time = 0;
    is_private = false;
    category[0] = 0;
    link[0] = 0;
    project_name[0] = 0;
    guid[0] = 0;
    feed_url[0] = 0;
}

// Each start tag is offered to the field readers in turn. The first one whose name matches reads
// the value and its end tag. Unknown tags fall through every reader and are ignored, and text
// tokens between fields are skipped by the is_tag check.
int NOTICE::parse(XML_PARSER& xp) {
    clear();
    while (!xp.get_tag()) {
        if (!xp.is_tag)
            continue;
        if (xp.match_tag("/notice"))
            return 0;
        if (xp.parse_int("seqno", seqno))
            continue;
        if (xp.parse_str("title", title, sizeof title))
            continue;
        if (xp.parse_string("description", description)) {
            // parse_str leaves CDATA text raw, so a description sent as CDATA gets its escapes
            // resolved here as well.
            xml_unescape(description);
            continue;
        }
        if (xp.parse_double("create_time", create_time))
            continue;
        if (xp.parse_double("arrival_time", arrival_time))
            continue;
        if (xp.parse_bool("is_private", is_private))
            continue;
        if (xp.parse_str("category", category, sizeof category))
            continue;
        if (xp.parse_str("link", link, sizeof link))
            continue;
        if (xp.parse_str("project_name", project_name, sizeof project_name))
            continue;
        if (xp.parse_str("guid", guid, sizeof guid))
            continue;
        xp.parse_str("feed_url", feed_url, sizeof feed_url);
    }
    // Reached only when input ends before "/notice".
    return ERR_XML_PARSE;
}

// The description goes inside CDATA, so its markup needs no escaping. The times are printed with
// %f, which gives six decimals.
void NOTICE::write(MIOFILE& out, bool for_gui) {
    out.printf(
        "<notice>\n"
        "   <title>%s</title>\n"
        "   <description><![CDATA[\n%s\n]]></description>\n"
        "   <create_time>%f</create_time>\n"
        "   <arrival_time>%f</arrival_time>\n"
        "   <is_private>%d</is_private>\n"
        "   <project_name>%s</project_name>\n"
        "   <category>%s</category>\n"
        "   <link>%s</link>\n",
        title, description.c_str(), create_time, arrival_time, is_private ? 1 : 0, project_name,
        category, link);
    if (for_gui) {
        out.printf("   <seqno>%d</seqno>\n", seqno);
    } else {
        out.printf("   <guid>%s</guid>\n", guid);
    }
    out.printf("</notice>\n");
}

void NOTICES::clear() {
    delete_records(notices);
    complete = false;
}

// Example: the holder has seqnos [5,4] and the reply brings 6 then 7. Arrived is reversed to [7,6]
// and put in front, giving [7,6,5,4]. If the reply is 3, -1, 8 instead, the 3 and the old [5,4]
// are freed at the -1, the result is [8], and complete becomes true.
int parse_notices(MIOFILE& in, NOTICES& notices) {
    XML_PARSER xp(&in);
    std::vector<NOTICE*> arrived;  // this reply's notices in reply order
    char tag[256];
    bool is_tag;
    while (!xp.get(tag, sizeof tag, is_tag)) {
        if (!is_tag || strcmp(tag, "notice"))
            continue;
        NOTICE* notice = new NOTICE;
        // A notice cut off by the end of input is freed and never stored.
        if (notice->parse(xp)) {
            delete notice;
            continue;
        }
        if (notice->seqno == -1) {
            // The client restarts the list: everything before it is stale.
            delete notice;
            delete_records(arrived);
            delete_records(notices.notices);
            notices.complete = true;
            continue;
        }
        arrived.push_back(notice);
    }
    // Newest first: this reply's notices reversed, in front of the old ones.
    std::reverse(arrived.begin(), arrived.end());
    notices.notices.insert(notices.notices.begin(), arrived.begin(), arrived.end());
    return 0;
}
