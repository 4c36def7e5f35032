#pragma once

#include <vector>

class XML_PARSER;

// One task the client reported recently; a plain value.
class OLD_RESULT {
  public:
    char project_url[256] = {};
    char result_name[256] = {};
    char app_name[256] = {};
    int exit_status = 0;
    double elapsed_time = 0;
    double cpu_time = 0;
    double completed_time = 0;
    double create_time = 0;

    // Every field to 0 or empty first; tokens up to "/old_result"; 0 or -112.
    int parse(XML_PARSER& xp);
};

// Reader of an old-results reply: appends one value per "<old_result>"
// line that reads completely, up to "</old_results>". Always 0.
int parse_old_results(XML_PARSER& xp, std::vector<OLD_RESULT>& results);
