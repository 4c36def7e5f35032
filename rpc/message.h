#pragma once

#include <string>
#include <vector>

class MIOFILE;
class XML_PARSER;

// One event-log message.
class MESSAGE {
  public:
    std::string project;
    int priority;
    int seqno;
    int timestamp;     // whole seconds since 1970
    std::string body;  // as sent: line ends kept, not unescaped

    MESSAGE() { clear(); }
    void clear();
    // Line scan up to "</msg>"; 0 or -112.
    int parse(MIOFILE& in);
};

// Messages of one or more message replies; owns its records.
class MESSAGES {
  public:
    std::vector<MESSAGE*> messages;

    MESSAGES() = default;
    MESSAGES(const MESSAGES&) = delete;
    MESSAGES& operator=(const MESSAGES&) = delete;
    ~MESSAGES() { clear(); }
    void clear();
};

// Reader of a message reply: appends one MESSAGE per "<msg>" line up to
// "</msgs>", kept whatever its reader returned. Always 0.
int parse_messages(XML_PARSER& xp, MESSAGES& messages);
