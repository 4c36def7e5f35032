#pragma once

#include <string>
#include <vector>

class MIOFILE;
class XML_PARSER;

// One notice of a project or of the client itself.
class NOTICE {
  public:
    int seqno;  // -1 marks the notice that restarts the list
    char title[256];
    std::string description;  // unescaped; may hold markup
    double create_time;
    double arrival_time;
    bool is_private;
    char category[64];
    char link[256];
    char project_name[64];  // empty for the client's own notices
    char guid[256];
    char feed_url[256];

    NOTICE() { clear(); }
    void clear();
    // Clears, then reads tokens up to "/notice"; 0 or -112.
    int parse(XML_PARSER& xp);
    // The client's element form; with for_gui the seqno line, else the guid.
    void write(MIOFILE& out, bool for_gui);
};

// Notices, newest reply entries first; owns its records.
class NOTICES {
  public:
    bool complete = false;  // the client sent the restart notice
    std::vector<NOTICE*> notices;

    NOTICES() = default;
    NOTICES(const NOTICES&) = delete;
    NOTICES& operator=(const NOTICES&) = delete;
    ~NOTICES() { clear(); }
    void clear();
};

// Reader of a notices reply: the reply's notices go in front of those the
// holder has, newest first; a restart notice (seqno -1) drops everything
// before it. Always 0.
int parse_notices(MIOFILE& in, NOTICES& notices);
