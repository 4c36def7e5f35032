#pragma once

#include <vector>

class XML_PARSER;

// One day of network traffic.
struct DAILY_XFER {
    int when = 0;  // the day number as the client sends it
    double up = 0;
    double down = 0;

    // Reads up to "/dx": 0, or -112 when the input ends first.
    int parse(XML_PARSER& xp);
};

struct DAILY_XFER_HISTORY {
    std::vector<DAILY_XFER> daily_xfers;

    // Appends every complete "dx" element to the end of input; always 0.
    int parse(XML_PARSER& xp);
};
