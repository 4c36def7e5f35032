#include "rpc/cc_state.h"

#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "rpc/error_numbers.h"
#include "rpc/owned_records.h"
#include "rpc/parse.h"

int TIME_STATS::parse(XML_PARSER& xp) {
    *this = TIME_STATS();
    while (!xp.get_tag()) {
        if (xp.match_tag("/time_stats"))
            return 0;
        if (xp.parse_double("now", now))
            continue;
        if (xp.parse_double("on_frac", on_frac))
            continue;
        if (xp.parse_double("connected_frac", connected_frac))
            continue;
        if (xp.parse_double("cpu_and_network_available_frac", cpu_and_network_available_frac)) {
            continue;
        }
        if (xp.parse_double("active_frac", active_frac))
            continue;
        if (xp.parse_double("gpu_active_frac", gpu_active_frac))
            continue;
        if (xp.parse_double("client_start_time", client_start_time))
            continue;
        xp.parse_double("previous_uptime", previous_uptime);
    }
    return ERR_XML_PARSE;
}

// ---- Lookup indexes

namespace {

// The key fields of one lookup; each index uses the ones it needs.
struct KEY {
    const void* owner = nullptr;
    const void* app = nullptr;
    int number = 0;
    std::string_view text;
    std::string_view text2;

    bool operator==(const KEY&) const = default;
};

// A record of owner (project) with that name.
KEY name_key(const void* owner, std::string_view name) {
    KEY key;
    key.owner = owner;
    key.text = name;
    return key;
}

// A version of an application; the plan class is empty for the index
// that ignores it.
KEY version_key(const void* project, const void* app, int number, std::string_view plan = {}) {
    KEY key;
    key.owner = project;
    key.app = app;
    key.number = number;
    key.text = plan;
    return key;
}

// A record found by a master URL, and for a task its name.
KEY url_key(std::string_view url, std::string_view name = {}) {
    KEY key;
    key.text = url;
    key.text2 = name;
    return key;
}

struct KEY_HASH {
    size_t operator()(const KEY& key) const {
        size_t h = std::hash<std::string_view>{}(key.text);
        auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
        mix(std::hash<const void*>{}(key.owner));
        mix(std::hash<const void*>{}(key.app));
        mix(std::hash<int>{}(key.number));
        mix(std::hash<std::string_view>{}(key.text2));
        return h;
    }
};

// First record per key: a later record with the same key never replaces it.
template <class T>
class FIRST_INDEX {
  public:
    void add(const KEY& key, T* record) { map_.try_emplace(key, record); }
    T* find(const KEY& key) const {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : it->second;
    }
    void clear() { map_.clear(); }

  private:
    std::unordered_map<KEY, T*, KEY_HASH> map_;
};

// Indexes the records appended to a vector since the last call; starts
// over when the vector shrank. The keys are views of the records' own
// strings, read once when a record is indexed.
template <class T, class ADD>
void follow(const std::vector<T*>& records, size_t& indexed, ADD add, auto&... indexes) {
    if (records.size() < indexed) {
        (indexes.clear(), ...);
        indexed = 0;
    }
    for (; indexed < records.size(); indexed++)
        add(records[indexed]);
}

}  // namespace

struct CC_STATE::INDEX {
    size_t projects = 0, apps = 0, app_versions = 0, workunits = 0, results = 0;
    FIRST_INDEX<PROJECT> project_by_url;
    FIRST_INDEX<APP> app_by_name;
    FIRST_INDEX<APP_VERSION> version_by_plan;
    FIRST_INDEX<APP_VERSION> version_by_number;
    FIRST_INDEX<WORKUNIT> wu_by_name;
    FIRST_INDEX<RESULT> result_by_project;
    FIRST_INDEX<RESULT> result_by_url;

    void follow_all(const CC_STATE& s) {
        follow(
            s.projects, projects,
            [this](PROJECT* p) { project_by_url.add(url_key(p->master_url), p); }, project_by_url);
        follow(
            s.apps, apps, [this](APP* a) { app_by_name.add(name_key(a->project, a->name), a); },
            app_by_name);
        follow(
            s.app_versions, app_versions,
            [this](APP_VERSION* v) {
                version_by_number.add(version_key(v->project, v->app, v->version_num), v);
                version_by_plan.add(version_key(v->project, v->app, v->version_num, v->plan_class),
                                    v);
            },
            version_by_plan, version_by_number);
        follow(
            s.workunits, workunits,
            [this](WORKUNIT* w) { wu_by_name.add(name_key(w->project, w->name), w); }, wu_by_name);
        follow(
            s.results, results,
            [this](RESULT* r) {
                result_by_project.add(name_key(r->project, r->name), r);
                if (r->project)
                    result_by_url.add(url_key(r->project->master_url, r->name), r);
            },
            result_by_project, result_by_url);
    }
};

CC_STATE::CC_STATE() = default;

CC_STATE::~CC_STATE() {
    clear();
}

CC_STATE::INDEX& CC_STATE::index() const {
    if (!index_)
        index_ = std::make_unique<INDEX>();
    index_->follow_all(*this);
    return *index_;
}

PROJECT* CC_STATE::lookup_project(const std::string& master_url) const {
    return index().project_by_url.find(url_key(master_url));
}

APP* CC_STATE::lookup_app(PROJECT* project, const std::string& name) const {
    return index().app_by_name.find(name_key(project, name));
}

APP_VERSION* CC_STATE::lookup_app_version(PROJECT* project, APP* app, int version_num,
                                          const std::string& plan_class) const {
    return index().version_by_plan.find(version_key(project, app, version_num, plan_class));
}

APP_VERSION* CC_STATE::lookup_app_version_old(PROJECT* project, APP* app, int version_num) const {
    return index().version_by_number.find(version_key(project, app, version_num));
}

WORKUNIT* CC_STATE::lookup_wu(PROJECT* project, const std::string& name) const {
    return index().wu_by_name.find(name_key(project, name));
}

RESULT* CC_STATE::lookup_result(PROJECT* project, const std::string& name) const {
    return index().result_by_project.find(name_key(project, name));
}

RESULT* CC_STATE::lookup_result(const std::string& master_url, const std::string& name) const {
    return index().result_by_url.find(url_key(master_url, name));
}

// ---- Reading

void CC_STATE::clear() {
    delete_records(projects);
    delete_records(apps);
    delete_records(app_versions);
    delete_records(workunits);
    delete_records(results);
    platforms.clear();
    executing_as_daemon = false;
    have_cuda = false;
    have_ati = false;
    index_.reset();
}

namespace {

// A record is kept only when its reader succeeded and its parent exists;
// otherwise it is deleted.
template <class T>
T* keep_if(T* record, bool keep) {
    if (keep)
        return record;
    delete record;
    return nullptr;
}

}  // namespace

int CC_STATE::parse(XML_PARSER& xp) {
    MIOFILE& in = *xp.f;
    PROJECT* project = nullptr;  // the project the records that follow belong to
    std::string platform;
    char line[256];
    while (in.fgets(line, sizeof line)) {
        if (strstr(line, "<unauthorized"))
            return ERR_AUTHENTICATOR;
        if (strstr(line, "</client_state>"))
            return 0;
        if (parse_bool(line, "executing_as_daemon", executing_as_daemon))
            continue;
        if (strstr(line, "<project>")) {
            project = new PROJECT;
            project = keep_if(project, project->parse(xp) == 0);
            if (project)
                projects.push_back(project);
        } else if (strstr(line, "<app>")) {
            APP* app = new APP;
            if (keep_if(app, app->parse(xp) == 0 && project)) {
                app->project = project;
                apps.push_back(app);
            }
        } else if (strstr(line, "<app_version>")) {
            APP_VERSION* version = new APP_VERSION;
            bool ok = version->parse(xp) == 0 && project;
            APP* app = ok ? lookup_app(project, version->app_name) : nullptr;
            if (keep_if(version, app != nullptr)) {
                version->project = project;
                version->app = app;
                app_versions.push_back(version);
            }
        } else if (strstr(line, "<workunit>")) {
            WORKUNIT* wu = new WORKUNIT;
            bool ok = wu->parse(xp) == 0 && project;
            APP* app = ok ? lookup_app(project, wu->app_name) : nullptr;
            if (keep_if(wu, app != nullptr)) {
                wu->project = project;
                wu->app = app;
                workunits.push_back(wu);
            }
        } else if (strstr(line, "<result>")) {
            RESULT* result = new RESULT;
            if (keep_if(result, result->parse(xp) == 0 && project && join(*result, project))) {
                results.push_back(result);
            }
        } else if (strstr(line, "<global_preferences>")) {
            GLOBAL_PREFS_MASK mask;
            bool found_venue;
            global_prefs.parse(xp, "", found_venue, mask);
        } else if (parse_str(line, "<platform>", platform)) {
            platforms.push_back(platform);
        } else if (strstr(line, "host_info")) {
            host_info.parse(xp, false);
        } else if (strstr(line, "time_stats")) {
            time_stats.parse(xp);
        } else if (!parse_bool(line, "have_cuda", have_cuda)) {
            parse_bool(line, "have_ati", have_ati);
        }
    }
    return ERR_XML_PARSE;
}

// Links a task to its workunit, application and version in project; false
// when one of them is missing.
bool CC_STATE::join(RESULT& result, PROJECT* project) const {
    WORKUNIT* wu = lookup_wu(project, result.wu_name);
    if (!wu)
        return false;
    APP_VERSION* version =
        result.version_num
            ? lookup_app_version(project, wu->app, result.version_num, result.plan_class)
            : lookup_app_version_old(project, wu->app, wu->version_num);
    if (!version)
        return false;
    result.project = project;
    result.workunit = wu;
    result.app = wu->app;
    result.app_version = version;
    return true;
}
