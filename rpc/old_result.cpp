/*
 * Reads the client's list of recently reported tasks into OLD_RESULT values. parse_old_results
 * finds each record line by line through the MIOFILE under the parser. OLD_RESULT::parse then
 * takes the following tokens from that same cursor up to "/old_result".
 */
#include "rpc/old_result.h"

#include <cstring>

#include "rpc/error_numbers.h"
#include "rpc/parse.h"

int OLD_RESULT::parse(XML_PARSER& xp) {
    *this = OLD_RESULT();
    while (!xp.get_tag()) {
        if (xp.match_tag("/old_result"))
            return 0;
        if (xp.parse_str("project_url", project_url, sizeof project_url))
            continue;
        if (xp.parse_str("result_name", result_name, sizeof result_name))
            continue;
        if (xp.parse_str("app_name", app_name, sizeof app_name))
            continue;
        if (xp.parse_int("exit_status", exit_status))
            continue;
        if (xp.parse_double("elapsed_time", elapsed_time))
            continue;
        if (xp.parse_double("cpu_time", cpu_time))
            continue;
        if (xp.parse_double("completed_time", completed_time))
            continue;
        xp.parse_double("create_time", create_time);
    }
    return ERR_XML_PARSE;
}

int parse_old_results(XML_PARSER& xp, std::vector<OLD_RESULT>& results) {
    char line[256];
    // fgets and the token reader share one read cursor, so a record's tokens begin just after the
    // line holding "<old_result>".
    while (xp.f->fgets(line, sizeof line)) {
        if (strstr(line, "</old_results>"))
            break;
        if (strstr(line, "<old_result>")) {
            OLD_RESULT result;
            // A record cut off by the end of input is dropped. The parser has then read to the
            // end, so the next fgets ends the loop.
            if (result.parse(xp) == 0)
                results.push_back(result);
        }
    }
    return 0;
}
