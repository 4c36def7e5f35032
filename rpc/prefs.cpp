/*
 * Reads and writes global preferences as XML, together with a mask of which maskable preferences a
 * text set. The FIELDS table gives each maskable preference its element, mask flag, kind, getter,
 * setter and optional acceptance test; parse_element tries the table after a few named elements,
 * and write and write_subset emit through the same table, write in WRITE_ORDER and write_subset in
 * table order. parse_override reads elements outside venues and inside the one chosen venue,
 * resetting to defaults when that venue starts and stopping at its end. TIME_SPAN, WEEK_PREFS and
 * TIME_PREFS decide from the local hour and weekday whether work is suspended, a day's own window
 * overriding the general one.
 */
#include "rpc/prefs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "rpc/error_numbers.h"
#include "rpc/filesys.h"
#include "rpc/str_util.h"
#include "rpc/util.h"

namespace {

using P = GLOBAL_PREFS;
using M = GLOBAL_PREFS_MASK;

// Decides which XML_PARSER reader takes the element and whether it is written with %f or as an
// integer.
enum class Kind { Bool, Int, Real };

// One maskable preference: its element, its flag, how it is read and
// written, and which values it takes (a refused value leaves field and flag
// unchanged; null takes all).
struct PrefField {
    const char* element;
    bool M::*flag;
    Kind kind;
    // get and set work in the units of the XML text, converting and clamping on the way:
    // vm_max_used_pct 75 is stored as fraction 0.75 and written back as 75.000000, max_ncpus_pct
    // 150 is stored as 100, ram_max_used_busy_pct 0 as fraction 1.0, and
    // cpu_scheduling_period_minutes below 0.0001 becomes 60.
    double (*get)(const P&);
    void (*set)(P&, double);
    // Only cpu_usage_limit (above 0, at most 100), daily_xfer_limit_mb and daily_xfer_period_days
    // (not negative) have one.
    bool (*accepts)(double) = nullptr;
};

// In mask order.
const PrefField FIELDS[] = {
    {"run_on_batteries", &M::run_on_batteries, Kind::Bool,
     [](const P& p) -> double { return p.run_on_batteries; },
     [](P& p, double v) { p.run_on_batteries = v != 0; }},
    {"run_if_user_active", &M::run_if_user_active, Kind::Bool,
     [](const P& p) -> double { return p.run_if_user_active; },
     [](P& p, double v) { p.run_if_user_active = v != 0; }},
    {"run_gpu_if_user_active", &M::run_gpu_if_user_active, Kind::Bool,
     [](const P& p) -> double { return p.run_gpu_if_user_active; },
     [](P& p, double v) { p.run_gpu_if_user_active = v != 0; }},
    {"idle_time_to_run", &M::idle_time_to_run, Kind::Real,
     [](const P& p) { return p.idle_time_to_run; }, [](P& p, double v) { p.idle_time_to_run = v; }},
    {"suspend_if_no_recent_input", &M::suspend_if_no_recent_input, Kind::Real,
     [](const P& p) { return p.suspend_if_no_recent_input; },
     [](P& p, double v) { p.suspend_if_no_recent_input = v; }},
    {"suspend_cpu_usage", &M::suspend_cpu_usage, Kind::Real,
     [](const P& p) { return p.suspend_cpu_usage; },
     [](P& p, double v) { p.suspend_cpu_usage = v; }},
    {"start_hour", &M::start_hour, Kind::Real,
     [](const P& p) { return p.compute_window.start_hour; },
     [](P& p, double v) { p.compute_window.start_hour = v; }},
    {"end_hour", &M::end_hour, Kind::Real, [](const P& p) { return p.compute_window.end_hour; },
     [](P& p, double v) { p.compute_window.end_hour = v; }},
    {"net_start_hour", &M::net_start_hour, Kind::Real,
     [](const P& p) { return p.network_window.start_hour; },
     [](P& p, double v) { p.network_window.start_hour = v; }},
    {"net_end_hour", &M::net_end_hour, Kind::Real,
     [](const P& p) { return p.network_window.end_hour; },
     [](P& p, double v) { p.network_window.end_hour = v; }},
    {"leave_apps_in_memory", &M::leave_apps_in_memory, Kind::Bool,
     [](const P& p) -> double { return p.leave_apps_in_memory; },
     [](P& p, double v) { p.leave_apps_in_memory = v != 0; }},
    {"confirm_before_connecting", &M::confirm_before_connecting, Kind::Bool,
     [](const P& p) -> double { return p.confirm_before_connecting; },
     [](P& p, double v) { p.confirm_before_connecting = v != 0; }},
    {"hangup_if_dialed", &M::hangup_if_dialed, Kind::Bool,
     [](const P& p) -> double { return p.hangup_if_dialed; },
     [](P& p, double v) { p.hangup_if_dialed = v != 0; }},
    {"dont_verify_images", &M::dont_verify_images, Kind::Bool,
     [](const P& p) -> double { return p.dont_verify_images; },
     [](P& p, double v) { p.dont_verify_images = v != 0; }},
    {"work_buf_min_days", &M::work_buf_min_days, Kind::Real,
     [](const P& p) { return p.work_buf_min_days; },
     [](P& p, double v) { p.work_buf_min_days = std::max(v, 0.00001); }},
    {"work_buf_additional_days", &M::work_buf_additional_days, Kind::Real,
     [](const P& p) { return p.work_buf_additional_days; },
     [](P& p, double v) { p.work_buf_additional_days = std::max(v, 0.0); }},
    {"max_ncpus_pct", &M::max_ncpus_pct, Kind::Real, [](const P& p) { return p.max_ncpus_pct; },
     [](P& p, double v) { p.max_ncpus_pct = std::clamp(v, 0.0, 100.0); }},
    {"max_cpus", &M::max_cpus, Kind::Int, [](const P& p) -> double { return p.max_cpus; },
     [](P& p, double v) { p.max_cpus = std::max(int(v), 0); }},
    {"cpu_scheduling_period_minutes", &M::cpu_scheduling_period_minutes, Kind::Real,
     [](const P& p) { return p.cpu_scheduling_period_minutes; },
     [](P& p, double v) { p.cpu_scheduling_period_minutes = v < 0.0001 ? 60 : v; }},
    {"disk_interval", &M::disk_interval, Kind::Real, [](const P& p) { return p.disk_interval; },
     [](P& p, double v) { p.disk_interval = std::max(v, 0.0); }},
    {"disk_max_used_gb", &M::disk_max_used_gb, Kind::Real,
     [](const P& p) { return p.disk_max_used_gb; }, [](P& p, double v) { p.disk_max_used_gb = v; }},
    {"disk_max_used_pct", &M::disk_max_used_pct, Kind::Real,
     [](const P& p) { return p.disk_max_used_pct; },
     [](P& p, double v) { p.disk_max_used_pct = v; }},
    {"disk_min_free_gb", &M::disk_min_free_gb, Kind::Real,
     [](const P& p) { return p.disk_min_free_gb; }, [](P& p, double v) { p.disk_min_free_gb = v; }},
    {"vm_max_used_pct", &M::vm_max_used_pct, Kind::Real,
     [](const P& p) { return p.vm_max_used_fraction * 100; },
     [](P& p, double v) { p.vm_max_used_fraction = v / 100; }},
    {"ram_max_used_busy_pct", &M::ram_max_used_busy_pct, Kind::Real,
     [](const P& p) { return p.ram_max_used_busy_fraction * 100; },
     [](P& p, double v) { p.ram_max_used_busy_fraction = (v ? v : 100) / 100; }},
    {"ram_max_used_idle_pct", &M::ram_max_used_idle_pct, Kind::Real,
     [](const P& p) { return p.ram_max_used_idle_fraction * 100; },
     [](P& p, double v) { p.ram_max_used_idle_fraction = (v ? v : 100) / 100; }},
    {"max_bytes_sec_up", &M::max_bytes_sec_up, Kind::Real,
     [](const P& p) { return p.max_bytes_sec_up; },
     [](P& p, double v) { p.max_bytes_sec_up = std::max(v, 0.0); }},
    {"max_bytes_sec_down", &M::max_bytes_sec_down, Kind::Real,
     [](const P& p) { return p.max_bytes_sec_down; },
     [](P& p, double v) { p.max_bytes_sec_down = std::max(v, 0.0); }},
    {"cpu_usage_limit", &M::cpu_usage_limit, Kind::Real,
     [](const P& p) { return p.cpu_usage_limit; }, [](P& p, double v) { p.cpu_usage_limit = v; },
     [](double v) { return v > 0 && v <= 100; }},
    {"daily_xfer_limit_mb", &M::daily_xfer_limit_mb, Kind::Real,
     [](const P& p) { return p.daily_xfer_limit_mb; },
     [](P& p, double v) { p.daily_xfer_limit_mb = v; }, [](double v) { return v >= 0; }},
    {"daily_xfer_period_days", &M::daily_xfer_period_days, Kind::Int,
     [](const P& p) -> double { return p.daily_xfer_period_days; },
     [](P& p, double v) { p.daily_xfer_period_days = int(v); }, [](double v) { return v >= 0; }},
};

// The order of the full text; max_cpus follows them, and only when set.
bool M::*const WRITE_ORDER[] = {
    &M::run_on_batteries,
    &M::run_if_user_active,
    &M::run_gpu_if_user_active,
    &M::suspend_if_no_recent_input,
    &M::suspend_cpu_usage,
    &M::start_hour,
    &M::end_hour,
    &M::net_start_hour,
    &M::net_end_hour,
    &M::leave_apps_in_memory,
    &M::confirm_before_connecting,
    &M::hangup_if_dialed,
    &M::dont_verify_images,
    &M::work_buf_min_days,
    &M::work_buf_additional_days,
    &M::max_ncpus_pct,
    &M::cpu_scheduling_period_minutes,
    &M::disk_interval,
    &M::disk_max_used_gb,
    &M::disk_max_used_pct,
    &M::disk_min_free_gb,
    &M::vm_max_used_pct,
    &M::ram_max_used_busy_pct,
    &M::ram_max_used_idle_pct,
    &M::idle_time_to_run,
    &M::max_bytes_sec_up,
    &M::max_bytes_sec_down,
    &M::cpu_usage_limit,
    &M::daily_xfer_limit_mb,
    &M::daily_xfer_period_days,
};

const PrefField& field_of(bool M::*flag) {
    // Linear search; flag must have an entry, as every WRITE_ORDER flag and max_cpus do, since a
    // miss would dereference the end iterator.
    return *std::find_if(std::begin(FIELDS), std::end(FIELDS),
                         [flag](const PrefField& f) { return f.flag == flag; });
}

void write_field(MIOFILE& out, const P& prefs, const PrefField& f) {
    // Real values use %f with six decimals; Bool and Int values pass through int, so true is
    // written as 1.
    if (f.kind == Kind::Real) {
        out.printf("   <%s>%f</%s>\n", f.element, f.get(prefs), f.element);
    } else {
        out.printf("   <%s>%d</%s>\n", f.element, int(f.get(prefs)), f.element);
    }
}

// The typed read of the field's kind; true when it took the current tag.
bool read_field(XML_PARSER& xp, const PrefField& f, double& value) {
    // A bool becomes 0 or 1, which the setters' v != 0 turns back; value is untouched when the tag
    // is not this field's.
    switch (f.kind) {
        case Kind::Bool: {
            bool b;
            if (!xp.parse_bool(f.element, b))
                return false;
            value = b;
            return true;
        }
        case Kind::Int: {
            int n;
            if (!xp.parse_int(f.element, n))
                return false;
            value = n;
            return true;
        }
        case Kind::Real:
            return xp.parse_double(f.element, value);
    }
    return false;
}

}  // namespace

// ---- TIME_SPAN, WEEK_PREFS, TIME_PREFS

bool TIME_SPAN::suspended(double hour) const {
    // Hours run 0 to 24. Equal ends or 0 to 24 mean always allowed, 24 to 0 never. A normal window
    // allows start through end inclusive; a wrapping one such as 22 to 6 suspends from 6 up to 22,
    // so hour 12 and hour 6 are suspended while 23 and 5 are not.
    if (start_hour == end_hour)
        return false;
    if (start_hour == 0 && end_hour == 24)
        return false;
    if (start_hour == 24 && end_hour == 0)
        return true;
    if (start_hour < end_hour)
        return hour < start_hour || hour > end_hour;
    return hour >= end_hour && hour < start_hour;
}

int TIME_SPAN::mode() const {
    // Same special cases as suspended, checked in the same order.
    if (start_hour == end_hour || (start_hour == 0 && end_hour == 24))
        return TIME_SPAN_ALWAYS;
    if (start_hour == 24 && end_hour == 0)
        return TIME_SPAN_NEVER;
    return TIME_SPAN_BETWEEN;
}

void WEEK_PREFS::set(int day, double start, double end) {
    // day follows struct tm's tm_wday, 0 being Sunday, since TIME_PREFS::suspended indexes days by
    // it; other values are ignored.
    if (day < 0 || day > 6)
        return;
    days[day].present = true;
    days[day].start_hour = start;
    days[day].end_hour = end;
}

void WEEK_PREFS::set(int day, TIME_SPAN* window) {
    // A null window leaves the day unchanged.
    if (window)
        set(day, window->start_hour, window->end_hour);
}

void WEEK_PREFS::unset(int day) {
    if (day < 0 || day > 6)
        return;
    days[day].present = false;
}

void TIME_PREFS::clear() {
    // Equal ends make the general window never suspend.
    start_hour = 0;
    end_hour = 0;
    week = WEEK_PREFS();
}

bool TIME_PREFS::suspended() const {
    // Uses local time; 13:30:00 gives hour 13.5. A day with its own window uses it, other days
    // fall back to the window this object holds itself.
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    double hour = (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 3600.0;
    const TIME_SPAN& day = week.days[local.tm_wday];
    return day.present ? day.suspended(hour) : TIME_SPAN::suspended(hour);
}

// ---- GLOBAL_PREFS_MASK

void GLOBAL_PREFS_MASK::set_all() {
    // Every maskable flag except suspend_cpu_usage ends up set.
    for (const PrefField& f : FIELDS)
        this->*f.flag = true;
    suspend_cpu_usage = false;
}

bool GLOBAL_PREFS_MASK::are_prefs_set() const {
    return std::any_of(std::begin(FIELDS), std::end(FIELDS),
                       [this](const PrefField& f) { return this->*f.flag; });
}

bool GLOBAL_PREFS_MASK::are_simple_prefs_set() const {
    // Only these nine flags count, unlike are_prefs_set, which looks at every FIELDS flag.
    return start_hour || end_hour || net_start_hour || net_end_hour || disk_max_used_gb ||
           cpu_usage_limit || run_on_batteries || run_if_user_active || idle_time_to_run;
}

// ---- GLOBAL_PREFS

void GLOBAL_PREFS::defaults() {
    // Resets every value to a fresh object's but keeps mod_time, source_project, source_scheduler
    // and host_specific; parse_override calls it on entering the chosen venue, so values read
    // before that venue are dropped.
    GLOBAL_PREFS fresh;
    fresh.mod_time = mod_time;
    memcpy(fresh.source_project, source_project, sizeof source_project);
    memcpy(fresh.source_scheduler, source_scheduler, sizeof source_scheduler);
    fresh.host_specific = host_specific;
    *this = fresh;
}

void GLOBAL_PREFS::clear_bools() {
    // Run after init or defaults, so a bool element missing from the text reads as false.
    run_on_batteries = false;
    run_if_user_active = false;
    leave_apps_in_memory = false;
    confirm_before_connecting = false;
    hangup_if_dialed = false;
    dont_verify_images = false;
}

int GLOBAL_PREFS::parse_day(XML_PARSER& xp) {
    // Hours may come before day_of_week, as nothing is stored until the end tag, and a window
    // counts as given when either of its hours appears. A day outside 0 to 6, or input ending
    // first, gives ERR_XML_PARSE with nothing stored; parse_element ignores that result.
    int day = -1;
    TIME_SPAN compute, network;
    bool has_compute = false, has_network = false;
    while (!xp.get_tag()) {
        if (!xp.is_tag)
            continue;
        if (xp.match_tag("/day_prefs")) {
            if (day < 0 || day > 6)
                return ERR_XML_PARSE;
            if (has_compute)
                compute_window.week.set(day, &compute);
            if (has_network)
                network_window.week.set(day, &network);
            return 0;
        }
        if (xp.parse_int("day_of_week", day))
            continue;
        if (xp.parse_double("start_hour", compute.start_hour) ||
            xp.parse_double("end_hour", compute.end_hour)) {
            has_compute = true;
        } else if (xp.parse_double("net_start_hour", network.start_hour) ||
                   xp.parse_double("net_end_hour", network.end_hour)) {
            has_network = true;
        } else {
            xp.skip_unexpected(true, "GLOBAL_PREFS::parse_day");
        }
    }
    return ERR_XML_PARSE;
}

// One element of a preferences text, outside venues or in the chosen one.
static void parse_element(XML_PARSER& xp, GLOBAL_PREFS& prefs, GLOBAL_PREFS_MASK& mask) {
    // Named elements are tried before the table. Once a table field takes the tag no other is
    // tried, even when its value is refused; unknown tags are skipped.
    if (xp.parse_str("source_project", prefs.source_project, sizeof prefs.source_project))
        return;
    if (xp.parse_str("source_scheduler", prefs.source_scheduler, sizeof prefs.source_scheduler)) {
        return;
    }
    if (xp.parse_double("mod_time", prefs.mod_time)) {
        // A clock ahead of ours must not make these preferences win for ever.
        prefs.mod_time = std::min(prefs.mod_time, dtime());
        return;
    }
    if (xp.match_tag("day_prefs")) {
        prefs.parse_day(xp);
        return;
    }
    if (xp.parse_bool("host_specific", prefs.host_specific))
        return;
    for (const PrefField& f : FIELDS) {
        double value;
        if (read_field(xp, f, value)) {
            if (!f.accepts || f.accepts(value)) {
                f.set(prefs, value);
                mask.*f.flag = true;
            }
            return;
        }
    }
    xp.skip_unexpected(false, "GLOBAL_PREFS::parse_override");
}

int GLOBAL_PREFS::parse_override(XML_PARSER& xp, const char* venue, bool& found_venue,
                                 GLOBAL_PREFS_MASK& mask) {
    // Values absent from the text keep what this object already held; only mask starts empty. A
    // null venue is treated as an empty name.
    found_venue = false;
    mask.clear();
    if (!venue)
        venue = "";
    bool in_venue = false, in_chosen_venue = false;
    char attrs[256] = "";
    while (!xp.get_tag(attrs, sizeof attrs)) {
        if (!xp.is_tag)
            continue;
        if (xp.match_tag("global_preferences"))
            continue;
        if (xp.match_tag("/global_preferences"))
            return 0;
        // Inside a venue that is not the chosen one every tag is passed over; the end of the
        // chosen venue ends parsing, so elements after it are not read.
        if (in_venue) {
            if (xp.match_tag("/venue")) {
                if (in_chosen_venue)
                    return 0;
                in_venue = false;
                continue;
            }
            if (!in_chosen_venue)
                continue;
        } else if (strstr(xp.parsed_tag, "venue")) {
            char name[256] = "";
            parse_attr(attrs, "name", name, sizeof name);
            in_venue = true;
            in_chosen_venue = !strcmp(name, venue);
            // Example: with venue home, a <run_on_batteries>1</run_on_batteries> before <venue
            // name="home"><max_cpus>2</max_cpus></venue> is reset and cleared here, so the result
            // has run_on_batteries false and only max_cpus in mask; with venue work the venue is
            // passed over and run_on_batteries stays set.
            if (in_chosen_venue) {
                defaults();
                clear_bools();
                mask.clear();
                found_venue = true;
            }
            continue;
        }
        parse_element(xp, *this, mask);
    }
    return ERR_XML_PARSE;
}

int GLOBAL_PREFS::parse(XML_PARSER& xp, const char* venue, bool& found_venue,
                        GLOBAL_PREFS_MASK& mask) {
    // Starts from init and cleared bools, so values missing from the text come from init, not from
    // earlier contents.
    init();
    clear_bools();
    return parse_override(xp, venue, found_venue, mask);
}

int GLOBAL_PREFS::parse_file(const char* path, const char* venue, bool& found_venue) {
    // Same sequence as parse, over a file, with the mask discarded; once opened, the file is
    // closed on every path.
    FILE* f = boinc_fopen(path, "r");
    if (!f)
        return ERR_FOPEN;
    MIOFILE in;
    in.init_file(f);
    XML_PARSER xp(&in);
    init();
    clear_bools();
    GLOBAL_PREFS_MASK mask;
    int retval = parse_override(xp, venue, found_venue, mask);
    fclose(f);
    return retval;
}

void GLOBAL_PREFS::write_day_prefs(MIOFILE& out) const {
    // Only days with a compute or network window are written, hours with two decimals: day 1 with
    // 8 to 17 gives start_hour 8.00 and end_hour 17.00.
    for (int day = 0; day < 7; day++) {
        const TIME_SPAN& compute = compute_window.week.days[day];
        const TIME_SPAN& network = network_window.week.days[day];
        if (!compute.present && !network.present)
            continue;
        out.printf("   <day_prefs>\n      <day_of_week>%d</day_of_week>\n", day);
        if (compute.present) {
            out.printf("      <start_hour>%.02f</start_hour>\n      <end_hour>%.02f</end_hour>\n",
                       compute.start_hour, compute.end_hour);
        }
        if (network.present) {
            out.printf(
                "      <net_start_hour>%.02f</net_start_hour>\n"
                "      <net_end_hour>%.02f</net_end_hour>\n",
                network.start_hour, network.end_hour);
        }
        out.printf("   </day_prefs>\n");
    }
}

int GLOBAL_PREFS::write(MIOFILE& out) const {
    // Every WRITE_ORDER field is written whatever the mask, then max_cpus only when nonzero, then
    // the per-day windows; source_scheduler and host_specific are not written.
    out.printf(
        "<global_preferences>\n"
        "   <source_project>%s</source_project>\n"
        "   <mod_time>%f</mod_time>\n",
        source_project, mod_time);
    for (bool M::*flag : WRITE_ORDER)
        write_field(out, *this, field_of(flag));
    if (max_cpus)
        write_field(out, *this, field_of(&M::max_cpus));
    write_day_prefs(out);
    out.printf("</global_preferences>\n");
    return 0;
}

int GLOBAL_PREFS::write_subset(MIOFILE& out, const GLOBAL_PREFS_MASK& mask) const {
    // Writes nothing, not even per-day windows, when no maskable flag is set; otherwise the masked
    // fields in FIELDS order, without source_project or mod_time.
    if (!mask.are_prefs_set())
        return 0;
    out.printf("<global_preferences>\n");
    for (const PrefField& f : FIELDS) {
        if (mask.*f.flag)
            write_field(out, *this, f);
    }
    write_day_prefs(out);
    out.printf("</global_preferences>\n");
    return 0;
}
