/*
 * Reads the list of all known projects and account managers by tokens into heap entries owned by
 * ALL_PROJECTS_LIST, and sorts those entries by name. ALL_PROJECTS_LIST::parse hands each
 * "project" or "account_manager" tag to that entry's own parse, which reads fields up to its
 * closing tag. A project's platforms come from a nested block. clear and the destructor release
 * both lists.
 */
#include "rpc/project_list.h"

#include <algorithm>
#include <cstring>

#include "rpc/error_numbers.h"
#include "rpc/owned_records.h"
#include "rpc/parse.h"

void PROJECT_LIST_ENTRY::clear() {
    name.clear();
    url.clear();
    general_area.clear();
    specific_area.clear();
    description.clear();
    home.clear();
    image.clear();
    platforms.clear();
}

// The "platforms" block: every "name" element is one platform.
static void parse_platforms(XML_PARSER& xp, std::vector<std::string>& platforms) {
    // The token goes into the parser's own parsed_tag and is_tag, which the comparison below uses.
    // Each "name" element adds one platform, even a repeated one. Other tags are passed over, and
    // the end of input ends the block without an error.
    while (!xp.get(xp.parsed_tag, sizeof(xp.parsed_tag), xp.is_tag)) {
        if (!xp.is_tag) {
            continue;
        }
        if (!strcmp(xp.parsed_tag, "/platforms")) {
            return;
        }
        std::string platform;
        if (xp.parse_string("name", platform)) {
            platforms.push_back(platform);
        }
    }
}

int PROJECT_LIST_ENTRY::parse(XML_PARSER& xp) {
    // The entry is not cleared first, so fields absent from the text keep their earlier values.
    while (!xp.get(xp.parsed_tag, sizeof(xp.parsed_tag), xp.is_tag)) {
        // A stray text is passed over; only tags open elements to skip.
        if (!xp.is_tag) {
            continue;
        }
        if (!strcmp(xp.parsed_tag, "/project")) {
            return 0;
        }
        if (xp.parse_string("name", name))
            continue;
        if (xp.parse_string("url", url))
            continue;
        if (xp.parse_string("general_area", general_area))
            continue;
        if (xp.parse_string("specific_area", specific_area))
            continue;
        if (xp.parse_string("description", description))
            continue;
        if (xp.parse_string("home", home))
            continue;
        if (xp.parse_string("image", image))
            continue;
        if (!strcmp(xp.parsed_tag, "platforms")) {
            parse_platforms(xp, platforms);
            continue;
        }
        xp.skip_unexpected(xp.parsed_tag, false, "PROJECT_LIST_ENTRY::parse");
    }
    // Reached when input ends before "/project". ALL_PROJECTS_LIST::parse then drops the entry.
    return ERR_XML_PARSE;
}

void AM_LIST_ENTRY::clear() {
    name.clear();
    url.clear();
    description.clear();
    image.clear();
}

int AM_LIST_ENTRY::parse(XML_PARSER& xp) {
    // Unknown tags are passed over without skip_unexpected. The end of input leaves the loop just
    // as "/account_manager" does, so the result is always 0.
    while (!xp.get(xp.parsed_tag, sizeof(xp.parsed_tag), xp.is_tag)) {
        if (!xp.is_tag) {
            continue;
        }
        if (!strcmp(xp.parsed_tag, "/account_manager")) {
            break;
        }
        if (xp.parse_string("name", name))
            continue;
        if (xp.parse_string("url", url))
            continue;
        if (xp.parse_string("description", description))
            continue;
        xp.parse_string("image", image);
    }
    return 0;
}

ALL_PROJECTS_LIST::~ALL_PROJECTS_LIST() {
    clear();
}

void ALL_PROJECTS_LIST::clear() {
    delete_records(projects);
    delete_records(account_managers);
}

int ALL_PROJECTS_LIST::parse(XML_PARSER& xp) {
    char tag[256];
    bool is_tag;
    while (!xp.get(tag, sizeof(tag), is_tag)) {
        if (!is_tag) {
            continue;
        }
        if (!strcmp(tag, "/projects")) {
            break;
        }
        if (!strcmp(tag, "project")) {
            auto* entry = new PROJECT_LIST_ENTRY;
            // Only a project entry that reached "/project" is kept; any other is freed here.
            if (entry->parse(xp) == 0) {
                projects.push_back(entry);
            } else {
                delete entry;
            }
        } else if (!strcmp(tag, "account_manager")) {
            auto* entry = new AM_LIST_ENTRY;
            entry->parse(xp);
            // The result is not checked, so every account manager entry is kept.
            account_managers.push_back(entry);
        }
    }
    // Entries are appended to the existing lists; call clear first to replace them.
    return 0;
}

bool compare_project_list_entry(const PROJECT_LIST_ENTRY* a, const PROJECT_LIST_ENTRY* b) {
    // std::string compares through char_traits<char>, i.e. as unsigned bytes.
    return a->name < b->name;
}

bool compare_am_list_entry(const AM_LIST_ENTRY* a, const AM_LIST_ENTRY* b) {
    return a->name < b->name;
}

void ALL_PROJECTS_LIST::shuffle() {
    // stable_sort keeps entries with equal names in parse order. Example: "beta", "Alpha", "alpha"
    // become "Alpha", "alpha", "beta", because 'A' is byte 65 and 'a' is byte 97.
    std::stable_sort(projects.begin(), projects.end(), compare_project_list_entry);
    std::stable_sort(account_managers.begin(), account_managers.end(), compare_am_list_entry);
}
