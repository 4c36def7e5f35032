/*
 * Reads a client's per-day traffic history. The history reader looks for each "dx" element and
 * hands the same parser to the single-day reader, which fills one record until "/dx".
 */
#include "rpc/daily_xfer.h"

#include <cstring>

#include "rpc/error_numbers.h"
#include "rpc/parse.h"

int DAILY_XFER::parse(XML_PARSER& xp) {
    while (!xp.get(xp.parsed_tag, sizeof(xp.parsed_tag), xp.is_tag)) {
        if (!xp.is_tag) {
            continue;
        }
        if (!strcmp(xp.parsed_tag, "/dx")) {
            return 0;
        }
        if (xp.parse_int("when", when))
            continue;
        if (xp.parse_double("up", up))
            continue;
        // Tags other than when, up and down fall through to here and are ignored.
        xp.parse_double("down", down);
    }
    return ERR_XML_PARSE;
}

int DAILY_XFER_HISTORY::parse(XML_PARSER& xp) {
    while (!xp.get(xp.parsed_tag, sizeof(xp.parsed_tag), xp.is_tag)) {
        if (!xp.is_tag || strcmp(xp.parsed_tag, "dx")) {
            continue;
        }
        DAILY_XFER day;
        // A day whose input ended before "/dx" is dropped, not appended half-filled.
        if (day.parse(xp) == 0) {
            daily_xfers.push_back(day);
        }
    }
    return 0;
}
