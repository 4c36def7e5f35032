/*
 * Tests how ALL_PROJECTS_LIST reads a project list reply. Each test passes a literal reply to
 * read_list, which parses it from an in-memory MIOFILE and then calls shuffle. It then inspects
 * the projects and account_managers vectors of PROJECT_LIST_ENTRY pointers. The cases cover every
 * entry field, skipping of unknown elements, input cut off mid-entry, stopping at the closing
 * projects tag, the final order, and clear. The order the sorting case expects is the one left
 * after both calls, so parse must come before shuffle.
 */
#include "rpc/project_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rpc/miofile.h"
#include "rpc/parse.h"

namespace {

// Reads a whole list reply the way get_all_projects_list does.
void read_list(const char* text, ALL_PROJECTS_LIST& list) {
    MIOFILE in;
    in.init_buf_read(text);
    XML_PARSER xp(&in);
    // parse fills both vectors from the whole reply, and shuffle runs only afterwards, so every
    // test sees the order left by both steps.
    list.parse(xp);
    list.shuffle();
}

// Copies the names in vector order, so an ordering check can compare one whole list.
std::vector<std::string> project_names(const ALL_PROJECTS_LIST& list) {
    std::vector<std::string> names;
    for (const PROJECT_LIST_ENTRY* entry : list.projects) {
        names.push_back(entry->name);
    }
    return names;
}

TEST(ProjectListTest, EntryReadsEveryFieldAndPlatformsInOrder) {
    ALL_PROJECTS_LIST list;
    read_list(
        "<projects>\n"
        "<project>\n"
        "  <name>Alpha@home</name>\n"
        "  <url>https://alpha.example/</url>\n"
        "  <general_area>Biology</general_area>\n"
        "  <specific_area>Proteins</specific_area>\n"
        "  <description><![CDATA[Folds <b>proteins</b>]]></description>\n"
        "  <home>Alpha University</home>\n"
        "  <image>https://alpha.example/logo.png</image>\n"
        "  <platforms>\n"
        "    <name>x86_64-pc-linux-gnu</name>\n"
        "    <name>windows_x86_64</name>\n"
        "    <name>arm64-apple-darwin</name>\n"
        "  </platforms>\n"
        "</project>\n"
        "</projects>\n",
        list);
    ASSERT_EQ(list.projects.size(), 1u);
    const PROJECT_LIST_ENTRY& e = *list.projects[0];
    EXPECT_EQ(e.name, "Alpha@home");
    EXPECT_EQ(e.url, "https://alpha.example/");
    EXPECT_EQ(e.general_area, "Biology");
    EXPECT_EQ(e.specific_area, "Proteins");
    // The CDATA section is taken as raw text, so the markup inside it reaches description without
    // escaping.
    EXPECT_EQ(e.description, "Folds <b>proteins</b>");
    EXPECT_EQ(e.home, "Alpha University");
    EXPECT_EQ(e.image, "https://alpha.example/logo.png");
    // Platform names keep reply order, one vector element per name element inside platforms.
    EXPECT_EQ(e.platforms, (std::vector<std::string>{"x86_64-pc-linux-gnu", "windows_x86_64",
                                                     "arm64-apple-darwin"}));
}

TEST(ProjectListTest, UnknownElementIsSkippedWhole) {
    // A "name" inside an unknown element must not overwrite the entry's
    // name, and a stray text must not swallow the rest of the entry.
    ALL_PROJECTS_LIST list;
    read_list(
        "<projects>\n"
        "<project>\n"
        "  <name>Real</name>\n"
        "  <summary><name>Wrong</name><url>wrong</url></summary>\n"
        "  stray text\n"
        "  <url>https://real.example/</url>\n"
        "  <keywords/>\n"
        "</project>\n"
        "</projects>\n",
        list);
    // Exactly one entry results, even though the summary element holds its own name and url.
    ASSERT_EQ(list.projects.size(), 1u);
    EXPECT_EQ(list.projects[0]->name, "Real");
    EXPECT_EQ(list.projects[0]->url, "https://real.example/");
}

// Input ends inside the second project's name. The finished first project stays, the cut project
// is not added, and the manager opened before the cut is kept.
TEST(ProjectListTest, CutProjectIsDroppedCutManagerIsKept) {
    ALL_PROJECTS_LIST list;
    read_list(
        "<projects>\n"
        "<project><name>Whole</name></project>\n"
        "<account_manager><name>Manager</name><url>https://am.example/</url>\n"
        "<project><name>Cut",
        list);
    EXPECT_EQ(project_names(list), std::vector<std::string>{"Whole"});
    // The manager's entry runs to the end of input and keeps what it read.
    ASSERT_EQ(list.account_managers.size(), 1u);
    EXPECT_EQ(list.account_managers[0]->name, "Manager");
    EXPECT_EQ(list.account_managers[0]->url, "https://am.example/");
}

// Elements after the closing projects tag are never read, so "After" never appears.
TEST(ProjectListTest, ReadingStopsAtEndOfProjects) {
    ALL_PROJECTS_LIST list;
    read_list(
        "<projects>\n<project><name>In</name></project>\n</projects>\n"
        "<project><name>After</name></project>\n",
        list);
    EXPECT_EQ(project_names(list), std::vector<std::string>{"In"});
}

// The expected order follows byte values: 'B' 0x42 < 'Z' 0x5a < 'a' 0x61 < 'b' 0x62 < 0xc3, the
// first byte of the accented name; "Bet" precedes "Beta" as its prefix.
TEST(ProjectListTest, SortsByBytes) {
    ALL_PROJECTS_LIST list;
    read_list(
        "<projects>\n"
        "<project><name>beta</name></project>\n"
        "<project><name>Zeta</name></project>\n"
        "<project><name>\xc3\x89tude</name></project>\n"
        "<project><name>Beta</name></project>\n"
        "<project><name>alpha</name></project>\n"
        "<project><name>Bet</name></project>\n"
        "<account_manager><name>b</name></account_manager>\n"
        "<account_manager><name>B</name></account_manager>\n"
        "<account_manager><name>a</name></account_manager>\n"
        "</projects>\n",
        list);
    // Upper case before lower case, a prefix first, bytes above 0x7f last.
    EXPECT_EQ(project_names(list),
              (std::vector<std::string>{"Bet", "Beta", "Zeta", "alpha", "beta", "\xc3\x89tude"}));
    // Managers are ordered the same way: "B" (0x42), then "a" (0x61), then "b" (0x62).
    ASSERT_EQ(list.account_managers.size(), 3u);
    EXPECT_EQ(list.account_managers[0]->name, "B");
    EXPECT_EQ(list.account_managers[1]->name, "a");
    EXPECT_EQ(list.account_managers[2]->name, "b");
}

// This reply has no enclosing projects element, yet both entries are still read.
TEST(ProjectListTest, ClearDeletesEntries) {
    ALL_PROJECTS_LIST list;
    read_list("<project><name>A</name></project><account_manager><name>M</name></account_manager>",
              list);
    ASSERT_EQ(list.projects.size(), 1u);
    ASSERT_EQ(list.account_managers.size(), 1u);
    // After clear, both vectors are empty.
    list.clear();
    EXPECT_TRUE(list.projects.empty());
    EXPECT_TRUE(list.account_managers.empty());
}

}  // namespace
