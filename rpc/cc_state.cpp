#include "rpc/cc_state.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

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

size_t hash_key(const KEY& key) {
    size_t h = std::hash<std::string_view>{}(key.text);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<const void*>{}(key.owner));
    mix(std::hash<const void*>{}(key.app));
    mix(std::hash<int>{}(key.number));
    if (!key.text2.empty())
        mix(std::hash<std::string_view>{}(key.text2));
    return h;
}

template <class T>
bool every(const T*) {
    return true;
}

// The first record of a vector per key: a later record with the same key
// is not added. The index follows the records appended to the vector since
// its last use and starts over when the vector shrank. Keys are taken from
// the records whenever they are compared, so it never holds a view of a
// string that may have changed. Open addressing over a flat table: no
// allocation per record.
template <class T, KEY (*key_of)(const T&), bool (*indexed_if)(const T*) = every<T>>
class FIRST_INDEX {
  public:
    T* find(const std::vector<T*>& records, const KEY& key) {
        follow(records);
        if (slots_.empty())
            return nullptr;
        const size_t hash = hash_key(key);
        for (size_t i = hash & mask();; i = (i + 1) & mask()) {
            const SLOT& s = slots_[i];
            if (!s.record)
                return nullptr;
            if (s.hash == hash && key_of(*s.record) == key)
                return s.record;
        }
    }

  private:
    struct SLOT {
        size_t hash = 0;
        T* record = nullptr;
    };
    std::vector<SLOT> slots_;  // a power of two in size, at most half full
    size_t used_ = 0;
    size_t indexed_ = 0;

    size_t mask() const { return slots_.size() - 1; }

    void follow(const std::vector<T*>& records) {
        if (records.size() < indexed_) {
            slots_.clear();
            used_ = 0;
            indexed_ = 0;
        }
        for (; indexed_ < records.size(); indexed_++) {
            if (indexed_if(records[indexed_]))
                insert(records[indexed_]);
        }
    }

    // Keeps the first record of a key.
    void insert(T* record) {
        if (2 * (used_ + 1) > slots_.size())
            grow();
        const KEY key = key_of(*record);
        const size_t hash = hash_key(key);
        for (size_t i = hash & mask();; i = (i + 1) & mask()) {
            SLOT& s = slots_[i];
            if (!s.record) {
                s = {hash, record};
                used_++;
                return;
            }
            if (s.hash == hash && key_of(*s.record) == key)
                return;
        }
    }

    void grow() {
        std::vector<SLOT> old(std::max<size_t>(16, 2 * slots_.size()));
        old.swap(slots_);
        for (const SLOT& s : old) {
            if (!s.record)
                continue;
            size_t i = s.hash & mask();
            while (slots_[i].record)
                i = (i + 1) & mask();
            slots_[i] = s;
        }
    }
};

KEY project_url(const PROJECT& p) {
    return url_key(p.master_url);
}
KEY app_name(const APP& a) {
    return name_key(a.project, a.name);
}
KEY version_plan(const APP_VERSION& v) {
    return version_key(v.project, v.app, v.version_num, v.plan_class);
}
KEY version_number(const APP_VERSION& v) {
    return version_key(v.project, v.app, v.version_num);
}
KEY wu_name(const WORKUNIT& w) {
    return name_key(w.project, w.name);
}
KEY result_name(const RESULT& r) {
    return name_key(r.project, r.name);
}
KEY result_url(const RESULT& r) {
    return url_key(r.project->master_url, r.name);
}
bool has_project(const RESULT* r) {
    return r->project != nullptr;
}

}  // namespace

// Each index is brought up to date by the lookups that use it, so a poll
// that never looks tasks up never indexes them.
struct CC_STATE::INDEX {
    FIRST_INDEX<PROJECT, project_url> project_by_url;
    FIRST_INDEX<APP, app_name> app_by_name;
    FIRST_INDEX<APP_VERSION, version_plan> version_by_plan;
    FIRST_INDEX<APP_VERSION, version_number> version_by_number;
    FIRST_INDEX<WORKUNIT, wu_name> wu_by_name;
    FIRST_INDEX<RESULT, result_name> result_by_project;
    FIRST_INDEX<RESULT, result_url, has_project> result_by_url;
};

CC_STATE::CC_STATE() = default;

CC_STATE::~CC_STATE() {
    clear();
}

CC_STATE::INDEX& CC_STATE::index() const {
    if (!index_)
        index_ = std::make_unique<INDEX>();
    return *index_;
}

PROJECT* CC_STATE::lookup_project(const std::string& master_url) const {
    return index().project_by_url.find(projects, url_key(master_url));
}

APP* CC_STATE::lookup_app(PROJECT* project, const std::string& name) const {
    return index().app_by_name.find(apps, name_key(project, name));
}

APP_VERSION* CC_STATE::lookup_app_version(PROJECT* project, APP* app, int version_num,
                                          const std::string& plan_class) const {
    return index().version_by_plan.find(app_versions,
                                        version_key(project, app, version_num, plan_class));
}

APP_VERSION* CC_STATE::lookup_app_version_old(PROJECT* project, APP* app, int version_num) const {
    return index().version_by_number.find(app_versions, version_key(project, app, version_num));
}

WORKUNIT* CC_STATE::lookup_wu(PROJECT* project, const std::string& name) const {
    return index().wu_by_name.find(workunits, name_key(project, name));
}

RESULT* CC_STATE::lookup_result(PROJECT* project, const std::string& name) const {
    return index().result_by_project.find(results, name_key(project, name));
}

RESULT* CC_STATE::lookup_result(const std::string& master_url, const std::string& name) const {
    return index().result_by_url.find(results, url_key(master_url, name));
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
