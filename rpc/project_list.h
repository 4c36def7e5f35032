#pragma once

#include <string>
#include <vector>

class XML_PARSER;

// One project of the client's list of all known projects.
struct PROJECT_LIST_ENTRY {
    std::string name;
    std::string url;
    std::string general_area;
    std::string specific_area;
    std::string description;
    std::string home;
    std::string image;
    std::vector<std::string> platforms;

    void clear();
    // Reads up to "/project": 0, or -112 when the input ends first.
    int parse(XML_PARSER& xp);
};

// One account manager of the same list.
struct AM_LIST_ENTRY {
    std::string name;
    std::string url;
    std::string description;
    std::string image;

    void clear();
    // Reads up to "/account_manager" or the end of input; always 0.
    int parse(XML_PARSER& xp);
};

// The reply of get_all_projects_list; owns its entries.
struct ALL_PROJECTS_LIST {
    std::vector<PROJECT_LIST_ENTRY*> projects;
    std::vector<AM_LIST_ENTRY*> account_managers;

    ALL_PROJECTS_LIST() = default;
    ALL_PROJECTS_LIST(const ALL_PROJECTS_LIST&) = delete;
    ALL_PROJECTS_LIST& operator=(const ALL_PROJECTS_LIST&) = delete;
    ~ALL_PROJECTS_LIST();

    void clear();
    // Appends the entries read up to "/projects" or the end of input.
    // A project entry cut off by the end is dropped; always 0.
    int parse(XML_PARSER& xp);
    // Sorts both lists by name, byte by byte.
    void shuffle();
};

// True when a's name sorts before b's (unsigned bytes, a prefix first).
bool compare_project_list_entry(const PROJECT_LIST_ENTRY* a, const PROJECT_LIST_ENTRY* b);
bool compare_am_list_entry(const AM_LIST_ENTRY* a, const AM_LIST_ENTRY* b);
