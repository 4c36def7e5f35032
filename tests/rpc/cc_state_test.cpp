/*
 * Checks how CC_STATE::parse reads a client_state reply and joins its records. Each test builds
 * the reply body from the small string helpers, wraps it with read_state and parses it into a
 * cleared state. The tests then check four things: which project, app, version and workunit each
 * result is linked to, which records are dropped when their parent is missing, the return codes
 * for full, cut-short and refused replies, and how the lookup methods match keys. Order in the
 * body matters, because each record is tied to the most recent project read before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rpc/cc_state.h"
#include "tests/rpc/reply_reader.h"

namespace {

// Gives only a master URL. Apps, versions, workunits and tasks that follow are tied to this
// project until the next one starts.
std::string project(const std::string& url) {
    return "<project>\n<master_url>" + url + "</master_url>\n</project>\n";
}
// The friendly name is always the name plus " app", which the first test checks.
std::string app(const std::string& name) {
    return "<app>\n<name>" + name + "</name>\n<user_friendly_name>" + name +
           " app</user_friendly_name>\n</app>\n";
}
// extra is placed just before the closing tag, so a test can add children such as coproc elements.
std::string version(const std::string& app, int num, const std::string& plan,
                    const std::string& extra = "") {
    return "<app_version>\n<app_name>" + app + "</app_name>\n<version_num>" + std::to_string(num) +
           "</version_num>\n<plan_class>" + plan + "</plan_class>\n" + extra + "</app_version>\n";
}
// Names its app and version number by value; parse has to find the matching records.
std::string workunit(const std::string& name, const std::string& app, int num) {
    return "<workunit>\n<name>" + name + "</name>\n<app_name>" + app +
           "</app_name>\n<version_num>" + std::to_string(num) + "</version_num>\n</workunit>\n";
}
// A result names its workunit by name. A version number of 0 leaves the version to be chosen from
// the workunit.
std::string task(const std::string& name, const std::string& wu, int num, const std::string& plan) {
    return "<result>\n<name>" + name + "</name>\n<wu_name>" + wu + "</wu_name>\n<version_num>" +
           std::to_string(num) + "</version_num>\n<plan_class>" + plan +
           "</plan_class>\n</result>\n";
}

// With ended false, the closing tags and the \003 terminator are left off, which simulates a reply
// cut short. clear runs first so each read starts from an empty record set. In these tests the
// result is 0 for a full reply, -112 for a cut one and -155 for an unauthorized one.
int read_state(CC_STATE& state, const std::string& body, bool ended = true) {
    ReplyReader reply("<boinc_gui_rpc_reply>\n<client_state>\n" + body +
                      (ended ? "</client_state>\n</boinc_gui_rpc_reply>\n\003" : ""));
    state.clear();
    return state.parse(reply.xp);
}

// Keeps stored order, so one comparison shows both which tasks survived and their sequence.
std::vector<std::string> task_names(const CC_STATE& state) {
    std::vector<std::string> names;
    for (const RESULT* r : state.results)
        names.push_back(r->name);
    return names;
}

// Both versions have number 100 and differ only in plan class. The task "no_such_plan" asks for
// avx, which no version has. The task "no_workunit" names wu9, which does not exist. Both are
// expected to vanish.
TEST(StateJoins, TasksNeedWorkunitAndVersion) {
    CC_STATE state;
    ASSERT_EQ(read_state(state, project("http://a/") + app("app1") + version("app1", 100, "sse") +
                                    version("app1", 100, "") + workunit("wu1", "app1", 100) +
                                    task("exact", "wu1", 100, "") +
                                    task("by_workunit", "wu1", 0, "anything") +
                                    task("no_such_plan", "wu1", 100, "avx") +
                                    task("no_workunit", "wu9", 100, "")),
              0);
    EXPECT_EQ(task_names(state), (std::vector<std::string>{"exact", "by_workunit"}));
    const RESULT& exact = *state.results[0];
    ASSERT_EQ(state.app_versions.size(), 2u);
    // The empty plan class picks the second version even though the "sse" one has the same number.
    EXPECT_EQ(exact.app_version, state.app_versions[1]);
    EXPECT_EQ(exact.workunit, state.workunits[0]);
    EXPECT_EQ(exact.app, state.apps[0]);
    EXPECT_EQ(exact.project, state.projects[0]);
    // A task naming no version takes the first with its workunit's number.
    EXPECT_EQ(state.results[1]->app_version, state.app_versions[0]);
    EXPECT_EQ(state.apps[0]->user_friendly_name, "app1 app");
}

// Traced in order: orphan and w0 come before any project. Version "late" comes before its app. The
// a_app version and w1 come after project b starts, although a_app belongs to project a. The last
// project is never closed.
TEST(StateJoins, RecordsWithoutTheirParentAreDropped) {
    CC_STATE state;
    ASSERT_EQ(read_state(state,
                         app("orphan") + workunit("w0", "orphan", 1) +  // no project yet
                             project("http://a/") + version("late", 1, "") + app("late") +
                             app("a_app") + project("http://b/") +
                             version("a_app", 1, "") +  // application of another project
                             workunit("w1", "a_app", 1) + app("b_app") + version("b_app", 2, "") +
                             workunit("w2", "b_app", 2) + task("t2", "w2", 2, "") +
                             "<project>\n<master_url>cut</master_url>\n<hostid>x\n" + app("c_app")),
              -112);  // the broken project swallowed the rest of the reply
    ASSERT_EQ(state.projects.size(), 2u);
    // The three apps are late, a_app and b_app. orphan had no project, and c_app was swallowed by
    // the broken project.
    ASSERT_EQ(state.apps.size(), 3u);
    EXPECT_EQ(state.apps[0]->name, "late");
    EXPECT_EQ(state.apps[2]->project, state.projects[1]);
    // Only b_app's version survives. The other two are dropped: one came before its app, and one
    // named an app from another project.
    ASSERT_EQ(state.app_versions.size(), 1u);
    EXPECT_EQ(state.app_versions[0]->app_name, "b_app");
    ASSERT_EQ(state.workunits.size(), 1u);
    EXPECT_EQ(state.workunits[0]->name, "w2");
    EXPECT_EQ(task_names(state), std::vector<std::string>{"t2"});
}

TEST(StateRead, VerdictsAndTopLevelLines) {
    CC_STATE state;
    // The body holds only the refusal element, and that alone yields -155.
    EXPECT_EQ(read_state(state, "<unauthorized/>\n"), -155);

    const std::string body =
        project("http://a/") + "<platform>x86_64-pc-linux-gnu</platform>\n" +
        "<platform>i686-pc-linux-gnu</platform>\n" +
        "<host_info>\n<domain_name>box</domain_name>\n<host_cpid>cpid1</host_cpid>\n"
        "</host_info>\n" +
        "<time_stats>\n<on_frac>0.5</on_frac>\n<previous_uptime>99</previous_uptime>\n"
        "</time_stats>\n" +
        "<global_preferences>\n<max_ncpus_pct>50</max_ncpus_pct>\n</global_preferences>\n" +
        "<executing_as_daemon>1</executing_as_daemon>\n<have_cuda/>\n<have_ati>0</have_ati>\n";
    // Cut short: what was read stays, but the reply is not taken as complete.
    EXPECT_EQ(read_state(state, body, false), -112);
    // The project read before the cut is kept.
    EXPECT_EQ(state.projects.size(), 1u);

    ASSERT_EQ(read_state(state, body), 0);
    // Repeated platform lines collect in document order.
    EXPECT_EQ(state.platforms,
              (std::vector<std::string>{"x86_64-pc-linux-gnu", "i686-pc-linux-gnu"}));
    EXPECT_STREQ(state.host_info.domain_name, "box");
    EXPECT_EQ(state.time_stats.on_frac, 0.5);
    EXPECT_EQ(state.time_stats.previous_uptime, 99);
    EXPECT_EQ(state.global_prefs.max_ncpus_pct, 50);
    EXPECT_TRUE(state.executing_as_daemon);
    // An empty have_cuda tag counts as true, while have_ati with 0 stays false.
    EXPECT_TRUE(state.have_cuda);
    EXPECT_FALSE(state.have_ati);

    // A second read replaces the records; host fields it lacks stay.
    ASSERT_EQ(read_state(state, project("http://b/") +
                                    "<host_info>\n<host_cpid>cpid2</host_cpid>\n</host_info>\n"),
              0);
    ASSERT_EQ(state.projects.size(), 1u);
    EXPECT_EQ(state.projects[0]->master_url, "http://b/");
    // clear resets platforms and the daemon flag, because the new body carries neither.
    EXPECT_TRUE(state.platforms.empty());
    EXPECT_FALSE(state.executing_as_daemon);
    EXPECT_STREQ(state.host_info.domain_name, "box");
    EXPECT_STREQ(state.host_info.host_cpid, "cpid2");
    // time_stats was absent from the second body, so the earlier value stays.
    EXPECT_EQ(state.time_stats.on_frac, 0.5);
    EXPECT_EQ(state.lookup_project("http://a/"), nullptr);
}

// "CUDA" sets cuda_count and "ATI" sets ati_count. "NVIDIA" matches neither type, so both counts
// on the third version stay 0.
TEST(StateRead, CoprocessorCountsByExactType) {
    auto coproc = [](const char* type, double count) {
        return "<coproc>\n<type>" + std::string(type) + "</type>\n<count>" + std::to_string(count) +
               "</count>\n</coproc>\n";
    };
    CC_STATE state;
    ASSERT_EQ(read_state(state, project("http://a/") + app("g") +
                                    version("g", 1, "cuda", coproc("CUDA", 1)) +
                                    version("g", 2, "ati", coproc("ATI", 0.5)) +
                                    version("g", 3, "nv", coproc("NVIDIA", 1))),
              0);
    ASSERT_EQ(state.app_versions.size(), 3u);
    EXPECT_EQ(state.app_versions[0]->cuda_count, 1);
    EXPECT_EQ(state.app_versions[1]->ati_count, 0.5);
    EXPECT_EQ(state.app_versions[2]->cuda_count, 0);
    EXPECT_EQ(state.app_versions[2]->ati_count, 0);
}

// The body is two identical copies of the same records, so every lookup shows which copy wins.
TEST(StateLookups, FirstMatchExactKeys) {
    CC_STATE state;
    ASSERT_EQ(read_state(state, project("http://a/") + app("x") + version("x", 1, "") +
                                    workunit("w", "x", 1) + task("t", "w", 1, "") +
                                    project("http://a/") + app("x") + version("x", 1, "") +
                                    workunit("w", "x", 1) + task("t", "w", 1, "")),
              0);
    PROJECT* first = state.projects[0];
    PROJECT* second = state.projects[1];
    EXPECT_EQ(state.lookup_project("http://a/"), first);
    // URLs are compared as exact strings. A missing trailing slash or a change of case does not
    // match.
    EXPECT_EQ(state.lookup_project("http://a"), nullptr);
    EXPECT_EQ(state.lookup_project("HTTP://A/"), nullptr);
    // Passing the second project limits the search to its records, so the second copy is returned.
    EXPECT_EQ(state.lookup_app(second, "x"), state.apps[1]);
    EXPECT_EQ(state.lookup_wu(second, "w"), state.workunits[1]);
    EXPECT_EQ(state.lookup_app_version(second, state.apps[1], 1, ""), state.app_versions[1]);
    // The app pointer must match too. The first copy's app under the second project finds nothing.
    EXPECT_EQ(state.lookup_app_version(second, state.apps[0], 1, ""), nullptr);
    // This lookup takes no plan class and matches on project, app and number.
    EXPECT_EQ(state.lookup_app_version_old(first, state.apps[0], 1), state.app_versions[0]);
    EXPECT_EQ(state.lookup_result(second, "t"), state.results[1]);
    // Searching by URL uses the first project with that URL, so the result comes from the first
    // copy.
    EXPECT_EQ(state.lookup_result("http://a/", "t"), state.results[0]);
    EXPECT_EQ(state.lookup_result("http://a/", "u"), nullptr);

    // Records added by hand are found too, after the ones already there.
    PROJECT* added = new PROJECT;
    added->master_url = "http://c/";
    state.projects.push_back(added);
    EXPECT_EQ(state.lookup_project("http://c/"), added);
    // clear empties projects, so the hand-added entry is no longer found.
    state.clear();
    EXPECT_EQ(state.lookup_project("http://c/"), nullptr);
}

}  // namespace
