/*
 * Tests GLOBAL_PREFS parsing, writing and masking, plus the rules for the TIME_SPAN, WEEK_PREFS
 * and TIME_PREFS windows. read_prefs runs text through an XML_PARSER over an in-memory MIOFILE
 * into either parse or parse_override, and returns the record, mask, venue flag and return code
 * together. Each mask flag marks a preference that the text named with an accepted value.
 * flag_count counts those flags by reading the mask as raw bools. The write tests compare output
 * against DEFAULT_TEXT, the full text of a default record, and check that written text reads back
 * to identical output.
 */
#include "rpc/prefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "rpc/error_numbers.h"
#include "rpc/util.h"
#include "tests/rpc/config_text.h"

namespace {

using M = GLOBAL_PREFS_MASK;

// Everything one parse yields, kept together so a test can still inspect the record after a failed
// parse.
struct Parsed {
    int retval = 0;
    bool found_venue = false;
    GLOBAL_PREFS prefs;
    GLOBAL_PREFS_MASK mask;
};

// Reads text with parse (from the defaults) or parse_override (on top of prefs).
Parsed read_prefs(const std::string& text, const char* venue = "", bool override = false,
                  const GLOBAL_PREFS& start = GLOBAL_PREFS()) {
    Parsed r;
    // Only parse_override keeps what it is not told to change, so the start record matters only on
    // that path. Callers of parse get a default record.
    r.prefs = start;
    MIOFILE in;
    // The parser reads straight from text's buffer, which lives until this function returns.
    in.init_buf_read(text.c_str());
    XML_PARSER xp(&in);
    r.retval = override ? r.prefs.parse_override(xp, venue, r.found_venue, r.mask)
                        : r.prefs.parse(xp, venue, r.found_venue, r.mask);
    return r;
}

std::string prefs_text(const std::string& body) {
    return "<global_preferences>\n" + body + "</global_preferences>\n";
}

// Counts set flags by viewing the mask as 31 consecutive bools. The static_assert stops the build
// if the mask's size changes, so the count cannot silently go stale.
int flag_count(const GLOBAL_PREFS_MASK& mask) {
    const bool* flags = reinterpret_cast<const bool*>(&mask);
    static_assert(sizeof(GLOBAL_PREFS_MASK) == 31);
    int n = 0;
    for (int i = 0; i < 31; i++)
        n += flags[i];
    return n;
}

TEST(GlobalPrefsParse, TextNamingOnePreferenceLeavesTheRestAtDefaultsButClearsTheBools) {
    // Naming one preference marks only that one. The expected values show numeric fields keeping
    // their defaults, while the other bools end up false.
    Parsed r = read_prefs(prefs_text("   <run_if_user_active>0</run_if_user_active>\n"));
    EXPECT_EQ(r.retval, 0);
    EXPECT_FALSE(r.prefs.run_if_user_active);
    EXPECT_FALSE(r.prefs.run_on_batteries);           // default true, cleared by parse
    EXPECT_FALSE(r.prefs.confirm_before_connecting);  // likewise
    EXPECT_EQ(r.prefs.idle_time_to_run, 3);
    EXPECT_EQ(r.prefs.suspend_cpu_usage, 25);
    EXPECT_EQ(r.prefs.cpu_usage_limit, 100);
    // 0.75 is the default 75 per cent held as a fraction.
    EXPECT_DOUBLE_EQ(r.prefs.vm_max_used_fraction, 0.75);
    EXPECT_TRUE(r.mask.run_if_user_active);
    EXPECT_EQ(flag_count(r.mask), 1);
}

// One single-line case: the element and the text to parse, a reader that returns the resulting
// field as a double, its expected value, and the mask flag with whether it should end set.
struct ValueCase {
    const char* element;
    const char* value;
    std::function<double(const GLOBAL_PREFS&)> field;
    double expected;
    // A member pointer, so one loop can check any flag in the mask.
    bool M::*flag;
    bool flag_set;
};

TEST(GlobalPrefsParse, ValuesAreClampedConvertedOrRefusedAsEachPreferenceRequires) {
    // Clamped values still set the flag. For example, work_buf_min_days 0 becomes 0.00001,
    // max_ncpus_pct 150 becomes 100, and cpu_scheduling_period_minutes 0 becomes 60.
    const ValueCase cases[] = {
        {"work_buf_min_days", "0", [](auto& p) { return p.work_buf_min_days; }, 0.00001,
         &M::work_buf_min_days, true},
        {"work_buf_additional_days", "-1", [](auto& p) { return p.work_buf_additional_days; }, 0,
         &M::work_buf_additional_days, true},
        {"max_ncpus_pct", "150", [](auto& p) { return p.max_ncpus_pct; }, 100, &M::max_ncpus_pct,
         true},
        {"max_ncpus_pct", "-5", [](auto& p) { return p.max_ncpus_pct; }, 0, &M::max_ncpus_pct,
         true},
        {"max_cpus", "-2", [](auto& p) { return p.max_cpus; }, 0, &M::max_cpus, true},
        {"max_cpus", "6", [](auto& p) { return p.max_cpus; }, 6, &M::max_cpus, true},
        {"cpu_scheduling_period_minutes", "0",
         [](auto& p) { return p.cpu_scheduling_period_minutes; }, 60,
         &M::cpu_scheduling_period_minutes, true},
        {"disk_interval", "-3", [](auto& p) { return p.disk_interval; }, 0, &M::disk_interval,
         true},
        {"max_bytes_sec_up", "-1", [](auto& p) { return p.max_bytes_sec_up; }, 0,
         &M::max_bytes_sec_up, true},
        {"max_bytes_sec_down", "2048", [](auto& p) { return p.max_bytes_sec_down; }, 2048,
         &M::max_bytes_sec_down, true},
        // Per cent on the wire, fractions in the record; 0 counts as 100 for the RAM limits.
        {"vm_max_used_pct", "50", [](auto& p) { return p.vm_max_used_fraction; }, 0.5,
         &M::vm_max_used_pct, true},
        {"ram_max_used_busy_pct", "0", [](auto& p) { return p.ram_max_used_busy_fraction; }, 1.0,
         &M::ram_max_used_busy_pct, true},
        {"ram_max_used_busy_pct", "40", [](auto& p) { return p.ram_max_used_busy_fraction; }, 0.4,
         &M::ram_max_used_busy_pct, true},
        {"ram_max_used_idle_pct", "0", [](auto& p) { return p.ram_max_used_idle_fraction; }, 1.0,
         &M::ram_max_used_idle_pct, true},
        // Refused values leave field and flag as they were.
        {"cpu_usage_limit", "0", [](auto& p) { return p.cpu_usage_limit; }, 100,
         &M::cpu_usage_limit, false},
        {"cpu_usage_limit", "150", [](auto& p) { return p.cpu_usage_limit; }, 100,
         &M::cpu_usage_limit, false},
        {"cpu_usage_limit", "100", [](auto& p) { return p.cpu_usage_limit; }, 100,
         &M::cpu_usage_limit, true},
        {"cpu_usage_limit", "40", [](auto& p) { return p.cpu_usage_limit; }, 40,
         &M::cpu_usage_limit, true},
        {"daily_xfer_limit_mb", "-1", [](auto& p) { return p.daily_xfer_limit_mb; }, 0,
         &M::daily_xfer_limit_mb, false},
        {"daily_xfer_limit_mb", "0", [](auto& p) { return p.daily_xfer_limit_mb; }, 0,
         &M::daily_xfer_limit_mb, true},
        {"daily_xfer_period_days", "-1", [](auto& p) { return p.daily_xfer_period_days; }, 0,
         &M::daily_xfer_period_days, false},
        {"daily_xfer_period_days", "7", [](auto& p) { return p.daily_xfer_period_days; }, 7,
         &M::daily_xfer_period_days, true},
        // The daily windows and the plain values.
        {"start_hour", "8.5", [](auto& p) { return p.compute_window.start_hour; }, 8.5,
         &M::start_hour, true},
        {"end_hour", "17", [](auto& p) { return p.compute_window.end_hour; }, 17, &M::end_hour,
         true},
        {"net_start_hour", "22", [](auto& p) { return p.network_window.start_hour; }, 22,
         &M::net_start_hour, true},
        {"net_end_hour", "6", [](auto& p) { return p.network_window.end_hour; }, 6,
         &M::net_end_hour, true},
        {"idle_time_to_run", "10", [](auto& p) { return p.idle_time_to_run; }, 10,
         &M::idle_time_to_run, true},
        {"suspend_cpu_usage", "0", [](auto& p) { return p.suspend_cpu_usage; }, 0,
         &M::suspend_cpu_usage, true},
        {"disk_max_used_gb", "0", [](auto& p) { return p.disk_max_used_gb; }, 0,
         &M::disk_max_used_gb, true},
        {"run_gpu_if_user_active", "1", [](auto& p) { return p.run_gpu_if_user_active; }, 1,
         &M::run_gpu_if_user_active, true},
    };
    for (const ValueCase& c : cases) {
        // Builds a line such as <max_cpus>6</max_cpus>, which prefs_text then wraps in the
        // preferences element.
        std::string line = std::string("<") + c.element + ">" + c.value + "</" + c.element + ">\n";
        Parsed r = read_prefs(prefs_text(line));
        // Names the line in any failure below.
        SCOPED_TRACE(line);
        EXPECT_EQ(r.retval, 0);
        EXPECT_DOUBLE_EQ(c.field(r.prefs), c.expected);
        EXPECT_EQ(r.mask.*c.flag, c.flag_set);
        // Exactly one flag is set, or none for a refused value, so the line marked no other
        // preference.
        EXPECT_EQ(flag_count(r.mask), c.flag_set ? 1 : 0);
    }
}

TEST(GlobalPrefsParse, EmptyElementSetsABoolAndTheTextValuesAreKept) {
    Parsed r = read_prefs(
        prefs_text("<run_on_batteries/>\n<leave_apps_in_memory>1</leave_apps_in_memory>\n"
                   "<source_project>http://a.example/</source_project>\n"
                   "<source_scheduler>http://a.example/cgi</source_scheduler>\n"
                   "<host_specific>1</host_specific>\n"));
    // An empty element such as <run_on_batteries/> reads as true.
    EXPECT_TRUE(r.prefs.run_on_batteries);
    EXPECT_TRUE(r.prefs.leave_apps_in_memory);
    EXPECT_STREQ(r.prefs.source_project, "http://a.example/");
    EXPECT_STREQ(r.prefs.source_scheduler, "http://a.example/cgi");
    EXPECT_TRUE(r.prefs.host_specific);
    // Only the two bools are counted. The source fields and host_specific are kept but have no
    // mask flag.
    EXPECT_EQ(flag_count(r.mask), 2);
}

TEST(GlobalPrefsParse, OverrideChangesOnlyWhatTheTextNames) {
    GLOBAL_PREFS start;
    start.cpu_usage_limit = 42;
    start.max_cpus = 3;
    start.run_on_batteries = true;
    Parsed r =
        read_prefs(prefs_text("<max_cpus>5</max_cpus>\n<cpu_usage_limit>0</cpu_usage_limit>\n"), "",
                   true, start);
    EXPECT_EQ(r.retval, 0);
    EXPECT_EQ(r.prefs.max_cpus, 5);
    EXPECT_EQ(r.prefs.cpu_usage_limit, 42);  // refused, kept
    // run_on_batteries stays true, whereas parse clears bools the text does not name.
    EXPECT_TRUE(r.prefs.run_on_batteries);
    EXPECT_TRUE(r.mask.max_cpus);
    EXPECT_EQ(flag_count(r.mask), 1);
}

TEST(GlobalPrefsParse, ModTimeInTheFutureBecomesNow) {
    double now = dtime();
    Parsed future =
        read_prefs(prefs_text("<mod_time>" + std::to_string(now + 86400) + "</mod_time>\n"));
    EXPECT_GE(future.prefs.mod_time, now);
    EXPECT_LT(future.prefs.mod_time, now + 60);
    Parsed past = read_prefs(prefs_text("<mod_time>1000</mod_time>\n"));
    EXPECT_EQ(past.prefs.mod_time, 1000);
    // mod_time is taken as given when it lies in the past, and it never sets a flag.
    EXPECT_EQ(flag_count(past.mask), 0);
}

TEST(GlobalPrefsParse, UnknownElementsAreSkippedWithWhatTheyHold) {
    // The 9 inside the unknown element is skipped along with everything that element holds,
    // nesting and all. Only the later 2 counts.
    Parsed r =
        read_prefs(prefs_text("<unknown><max_cpus>9</max_cpus><deeper><x>1</x></deeper></unknown>\n"
                              "<max_cpus>2</max_cpus>\n"));
    EXPECT_EQ(r.retval, 0);
    EXPECT_EQ(r.prefs.max_cpus, 2);
    EXPECT_EQ(flag_count(r.mask), 1);
}

TEST(GlobalPrefsParse, TextEndingBeforeItsEndTagIsMalformedButKeepsWhatWasRead) {
    // max_cpus is already stored by the time the missing end tag is noticed.
    Parsed r = read_prefs("<global_preferences>\n<max_cpus>2</max_cpus>\n");
    EXPECT_EQ(r.retval, ERR_XML_PARSE);
    EXPECT_EQ(r.prefs.max_cpus, 2);
    // Empty text is malformed too.
    EXPECT_EQ(read_prefs("").retval, ERR_XML_PARSE);
}

TEST(GlobalPrefsParse, DayWindowsFillTheirWeekOnly) {
    // Day 2 names only a network start, and day 5 names both windows. Day 7 lies outside 0 to 6,
    // and the last block names no day at all.
    Parsed r = read_prefs(prefs_text(
        "<day_prefs><day_of_week>2</day_of_week><net_start_hour>8</net_start_hour></day_prefs>\n"
        "<day_prefs><day_of_week>5</day_of_week><start_hour>9</start_hour>"
        "<end_hour>17.25</end_hour><net_start_hour>1</net_start_hour>"
        "<net_end_hour>2</net_end_hour></day_prefs>\n"
        "<day_prefs><day_of_week>7</day_of_week><start_hour>1</start_hour></day_prefs>\n"
        "<day_prefs><start_hour>1</start_hour></day_prefs>\n"
        "<max_cpus>1</max_cpus>\n"));
    EXPECT_EQ(r.retval, 0);
    const WEEK_PREFS& compute = r.prefs.compute_window.week;
    const WEEK_PREFS& network = r.prefs.network_window.week;
    // Tuesday: network only, 8 to 0 since the end was not named.
    EXPECT_TRUE(network.days[2].present);
    EXPECT_EQ(network.days[2].start_hour, 8);
    EXPECT_EQ(network.days[2].end_hour, 0);
    EXPECT_FALSE(compute.days[2].present);
    // Friday: both.
    EXPECT_TRUE(compute.days[5].present);
    EXPECT_EQ(compute.days[5].start_hour, 9);
    EXPECT_EQ(compute.days[5].end_hour, 17.25);
    EXPECT_TRUE(network.days[5].present);
    EXPECT_EQ(network.days[5].end_hour, 2);
    // Day 7 and a day without a number change nothing; the daily window is untouched.
    for (int d : {0, 1, 3, 4, 6}) {
        EXPECT_FALSE(compute.days[d].present) << d;
        EXPECT_FALSE(network.days[d].present) << d;
    }
    // The daily compute start stays 0, even though the day blocks name start_hour.
    EXPECT_EQ(r.prefs.compute_window.start_hour, 0);
    EXPECT_EQ(r.prefs.max_cpus, 1);
    EXPECT_EQ(flag_count(r.mask), 1);  // day windows have no flag
}

TEST(GlobalPrefsParse, VenuesOtherThanTheChosenOneAreIgnored) {
    std::string text = prefs_text(
        "<max_cpus>2</max_cpus>\n"
        "<venue name=\"home\">\n<max_cpus>7</max_cpus>\n<idle_time_to_run>9</idle_time_to_run>\n"
        "</venue>\n"
        "<disk_interval>30</disk_interval>\n");
    // With no venue chosen, the venue block and its contents are skipped, and reading continues
    // after it, so two flags are set.
    Parsed none = read_prefs(text);
    EXPECT_EQ(none.retval, 0);
    EXPECT_FALSE(none.found_venue);
    EXPECT_EQ(none.prefs.max_cpus, 2);
    EXPECT_EQ(none.prefs.idle_time_to_run, 3);
    EXPECT_EQ(none.prefs.disk_interval, 30);
    EXPECT_EQ(flag_count(none.mask), 2);

    // The chosen venue resets the preferences and the mask, and ends the read.
    GLOBAL_PREFS start;
    start.cpu_usage_limit = 42;
    // Override from a start record whose cpu_usage_limit is 42. Finding the venue resets the
    // record to defaults, so the limit reads 100 afterwards.
    Parsed home = read_prefs(text, "home", true, start);
    EXPECT_EQ(home.retval, 0);
    EXPECT_TRUE(home.found_venue);
    EXPECT_EQ(home.prefs.max_cpus, 7);
    EXPECT_EQ(home.prefs.idle_time_to_run, 9);
    EXPECT_EQ(home.prefs.cpu_usage_limit, 100);
    // run_on_batteries is false after the reset, just as after parse.
    EXPECT_FALSE(home.prefs.run_on_batteries);
    EXPECT_EQ(home.prefs.disk_interval, 60);  // after the venue: not read
    EXPECT_TRUE(home.mask.max_cpus);
    EXPECT_TRUE(home.mask.idle_time_to_run);
    EXPECT_EQ(flag_count(home.mask), 2);
}

TEST(GlobalPrefsParse, AVenueWithoutANameIsTheOneChosenByTheEmptyName) {
    Parsed r = read_prefs(
        prefs_text("<max_cpus>2</max_cpus>\n<venue>\n<disk_interval>5</disk_interval>\n</venue>\n"
                   "<max_cpus>3</max_cpus>\n"));
    EXPECT_EQ(r.retval, 0);
    EXPECT_TRUE(r.found_venue);
    // The unnamed venue matches the empty name. The 2 read before it is reset to 0, disk_interval
    // 5 is read, and the 3 after the venue is never reached.
    EXPECT_EQ(r.prefs.max_cpus, 0);
    EXPECT_EQ(r.prefs.disk_interval, 5);
    EXPECT_EQ(flag_count(r.mask), 1);
    // A chosen venue that never closes is malformed.
    EXPECT_EQ(
        read_prefs("<global_preferences><venue name=\"x\"><max_cpus>1</max_cpus>", "x").retval,
        ERR_XML_PARSE);
}

// Full output of a default record, in write order. max_cpus is absent at its default of 0, and no
// day block appears while no day is present.
const char DEFAULT_TEXT[] =
    "<global_preferences>\n"
    "   <source_project></source_project>\n"
    "   <mod_time>0.000000</mod_time>\n"
    "   <run_on_batteries>1</run_on_batteries>\n"
    "   <run_if_user_active>1</run_if_user_active>\n"
    "   <run_gpu_if_user_active>0</run_gpu_if_user_active>\n"
    "   <suspend_if_no_recent_input>0.000000</suspend_if_no_recent_input>\n"
    "   <suspend_cpu_usage>25.000000</suspend_cpu_usage>\n"
    "   <start_hour>0.000000</start_hour>\n"
    "   <end_hour>0.000000</end_hour>\n"
    "   <net_start_hour>0.000000</net_start_hour>\n"
    "   <net_end_hour>0.000000</net_end_hour>\n"
    "   <leave_apps_in_memory>0</leave_apps_in_memory>\n"
    "   <confirm_before_connecting>1</confirm_before_connecting>\n"
    "   <hangup_if_dialed>0</hangup_if_dialed>\n"
    "   <dont_verify_images>0</dont_verify_images>\n"
    "   <work_buf_min_days>0.100000</work_buf_min_days>\n"
    "   <work_buf_additional_days>0.250000</work_buf_additional_days>\n"
    "   <max_ncpus_pct>0.000000</max_ncpus_pct>\n"
    "   <cpu_scheduling_period_minutes>60.000000</cpu_scheduling_period_minutes>\n"
    "   <disk_interval>60.000000</disk_interval>\n"
    "   <disk_max_used_gb>10.000000</disk_max_used_gb>\n"
    "   <disk_max_used_pct>50.000000</disk_max_used_pct>\n"
    "   <disk_min_free_gb>0.100000</disk_min_free_gb>\n"
    "   <vm_max_used_pct>75.000000</vm_max_used_pct>\n"
    "   <ram_max_used_busy_pct>50.000000</ram_max_used_busy_pct>\n"
    "   <ram_max_used_idle_pct>90.000000</ram_max_used_idle_pct>\n"
    "   <idle_time_to_run>3.000000</idle_time_to_run>\n"
    "   <max_bytes_sec_up>0.000000</max_bytes_sec_up>\n"
    "   <max_bytes_sec_down>0.000000</max_bytes_sec_down>\n"
    "   <cpu_usage_limit>100.000000</cpu_usage_limit>\n"
    "   <daily_xfer_limit_mb>0.000000</daily_xfer_limit_mb>\n"
    "   <daily_xfer_period_days>0</daily_xfer_period_days>\n"
    "</global_preferences>\n";

TEST(GlobalPrefsWrite, DefaultsAreWrittenInFullWithoutMaxCpus) {
    GLOBAL_PREFS prefs;
    // written returns, as a string, what the lambda writes to its MIOFILE.
    EXPECT_EQ(written([&](MIOFILE& out) { prefs.write(out); }), DEFAULT_TEXT);
}

TEST(GlobalPrefsWrite, FullTextCarriesMaxCpusAndDayWindowsLast) {
    GLOBAL_PREFS prefs;
    prefs.max_cpus = 4;
    strcpy(prefs.source_project, "http://p.example/");
    prefs.mod_time = 1700000000.5;
    prefs.compute_window.week.set(1, 8, 17.5);
    prefs.network_window.week.set(1, 0, 6);
    prefs.network_window.week.set(6, 23.25, 1);
    std::string text = written([&](MIOFILE& out) { prefs.write(out); });
    std::string expected = DEFAULT_TEXT;
    // Patches DEFAULT_TEXT in place. The 18 characters "<source_project></" become the value
    // followed by "</". The 8-character "0.000000" of mod_time becomes the time that was set.
    expected.replace(expected.find("<source_project></"), 18,
                     "<source_project>http://p.example/</");
    expected.replace(expected.find("0.000000</mod_time>"), 8, "1700000000.500000");
    // The end tag is replaced by the max_cpus line, then the day blocks in day order, then the end
    // tag again. Day 1 holds both windows in one block, day 6 only its network hours, and every
    // day hour is written with two decimals.
    expected.replace(expected.find("</global_preferences>"), std::string::npos,
                     "   <max_cpus>4</max_cpus>\n"
                     "   <day_prefs>\n"
                     "      <day_of_week>1</day_of_week>\n"
                     "      <start_hour>8.00</start_hour>\n"
                     "      <end_hour>17.50</end_hour>\n"
                     "      <net_start_hour>0.00</net_start_hour>\n"
                     "      <net_end_hour>6.00</net_end_hour>\n"
                     "   </day_prefs>\n"
                     "   <day_prefs>\n"
                     "      <day_of_week>6</day_of_week>\n"
                     "      <net_start_hour>23.25</net_start_hour>\n"
                     "      <net_end_hour>1.00</net_end_hour>\n"
                     "   </day_prefs>\n"
                     "</global_preferences>\n");
    EXPECT_EQ(text, expected);
}

TEST(GlobalPrefsWrite, FullTextReadsBackToTheSameRecord) {
    GLOBAL_PREFS prefs;
    prefs.run_gpu_if_user_active = true;
    prefs.confirm_before_connecting = false;
    prefs.idle_time_to_run = 7;
    prefs.max_cpus = 3;
    prefs.vm_max_used_fraction = 0.33;
    prefs.ram_max_used_idle_fraction = 0.8;
    prefs.cpu_usage_limit = 55;
    prefs.daily_xfer_period_days = 4;
    prefs.compute_window.start_hour = 22;
    prefs.network_window.end_hour = 5;
    prefs.compute_window.week.set(3, 1, 2);
    std::string text = written([&](MIOFILE& out) { prefs.write(out); });
    // Every written field is read back and marked. Writing the parsed record therefore yields
    // identical text, and all 31 flags end up set.
    Parsed r = read_prefs(text);
    ASSERT_EQ(r.retval, 0);
    EXPECT_EQ(written([&](MIOFILE& out) { r.prefs.write(out); }), text);
    EXPECT_EQ(flag_count(r.mask), 31);
}

TEST(GlobalPrefsWrite, SubsetHoldsTheMaskedLinesInMaskOrderAndEveryDayWindow) {
    GLOBAL_PREFS prefs;
    prefs.vm_max_used_fraction = 0.5;
    prefs.network_window.week.set(0, 1, 2);
    GLOBAL_PREFS_MASK mask;
    mask.vm_max_used_pct = true;
    mask.run_on_batteries = true;
    mask.max_cpus = true;  // written although 0
    // Masked lines come in mask order, not the order they were set above. max_cpus is written even
    // at 0, and the present day window needs no flag.
    EXPECT_EQ(written([&](MIOFILE& out) { prefs.write_subset(out, mask); }),
              "<global_preferences>\n"
              "   <run_on_batteries>1</run_on_batteries>\n"
              "   <max_cpus>0</max_cpus>\n"
              "   <vm_max_used_pct>50.000000</vm_max_used_pct>\n"
              "   <day_prefs>\n"
              "      <day_of_week>0</day_of_week>\n"
              "      <net_start_hour>1.00</net_start_hour>\n"
              "      <net_end_hour>2.00</net_end_hour>\n"
              "   </day_prefs>\n"
              "</global_preferences>\n");
    // An empty mask writes nothing at all, day windows or not.
    EXPECT_EQ(written([&](MIOFILE& out) { prefs.write_subset(out, GLOBAL_PREFS_MASK()); }), "");
}

TEST(GlobalPrefsWrite, FullMaskSubsetIsTheFullTextLessItsHeaderLines) {
    GLOBAL_PREFS prefs;
    GLOBAL_PREFS_MASK mask;
    // set_all leaves suspend_cpu_usage false, so it is set by hand to reach all 31 flags.
    mask.set_all();
    mask.suspend_cpu_usage = true;
    std::string subset = written([&](MIOFILE& out) { prefs.write_subset(out, mask); });
    Parsed r = read_prefs(subset);
    EXPECT_EQ(r.retval, 0);
    EXPECT_EQ(flag_count(r.mask), 31);
    // Even with every flag set, the subset holds no mod_time or source_project line.
    EXPECT_EQ(subset.find("mod_time"), std::string::npos);
    EXPECT_EQ(subset.find("source_project"), std::string::npos);
}

TEST(GlobalPrefsMask, SetAllAndTheTwoQuestions) {
    GLOBAL_PREFS_MASK mask;
    EXPECT_FALSE(mask.are_prefs_set());
    mask.set_all();
    // The count is 30 because set_all skips suspend_cpu_usage.
    EXPECT_EQ(flag_count(mask), 30);
    EXPECT_FALSE(mask.suspend_cpu_usage);
    mask.clear();
    EXPECT_EQ(flag_count(mask), 0);

    mask.leave_apps_in_memory = true;
    EXPECT_TRUE(mask.are_prefs_set());
    // leave_apps_in_memory counts as set but not as simple. Each flag in the list below counts as
    // simple on its own.
    EXPECT_FALSE(mask.are_simple_prefs_set());
    for (bool M::*simple : {&M::start_hour, &M::net_end_hour, &M::disk_max_used_gb,
                            &M::cpu_usage_limit, &M::idle_time_to_run}) {
        GLOBAL_PREFS_MASK m;
        m.*simple = true;
        EXPECT_TRUE(m.are_simple_prefs_set());
    }
}

TEST(GlobalPrefs, DefaultsKeepTheRecordsIdentity) {
    GLOBAL_PREFS prefs;
    prefs.mod_time = 5;
    strcpy(prefs.source_project, "p");
    strcpy(prefs.source_scheduler, "s");
    prefs.host_specific = true;
    prefs.max_cpus = 9;
    prefs.compute_window.week.set(2, 1, 2);
    // defaults() resets the preference values and day windows but keeps mod_time, the source
    // fields and host_specific. init() also resets those.
    prefs.defaults();
    EXPECT_EQ(prefs.mod_time, 5);
    EXPECT_STREQ(prefs.source_project, "p");
    EXPECT_STREQ(prefs.source_scheduler, "s");
    EXPECT_TRUE(prefs.host_specific);
    EXPECT_EQ(prefs.max_cpus, 0);
    EXPECT_FALSE(prefs.compute_window.week.days[2].present);
    prefs.init();
    EXPECT_EQ(prefs.mod_time, 0);
    EXPECT_STREQ(prefs.source_project, "");
    EXPECT_FALSE(prefs.host_specific);
}

TEST(GlobalPrefs, ParseFileReadsTheChosenVenueAndReportsAMissingFile) {
    char path[] = "/tmp/prefs_test_XXXXXX";
    // mkstemp replaces the X's with a unique name and returns a descriptor open on the new file.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* f = fdopen(fd, "w");
    fputs(
        prefs_text("<max_cpus>2</max_cpus>\n<venue name=\"work\"><max_cpus>8</max_cpus></venue>\n")
            .c_str(),
        f);
    fclose(f);
    GLOBAL_PREFS prefs;
    bool found = false;
    EXPECT_EQ(prefs.parse_file(path, "work", found), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(prefs.max_cpus, 8);
    // Reading the same file with no venue gives the top-level value, and found ends false.
    EXPECT_EQ(prefs.parse_file(path, "", found), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(prefs.max_cpus, 2);
    // Once the file is unlinked the path no longer exists, so parse_file returns ERR_FOPEN.
    unlink(path);
    EXPECT_EQ(prefs.parse_file(path, "", found), ERR_FOPEN);
}

TEST(WeekPrefs, SetAndUnsetIgnoreDaysOutsideTheWeek) {
    WEEK_PREFS week;
    // Days 7 and -1 lie outside 0 to 6, and neither set nor unset changes anything for them.
    week.set(7, 8, 17);
    week.set(-1, 8, 17);
    week.unset(-1);
    week.unset(7);
    for (const TIME_SPAN& d : week.days)
        EXPECT_FALSE(d.present);

    TIME_SPAN window{false, 9, 18};
    // The pointer form copies the hours and marks the day present, even though window.present is
    // false.
    week.set(3, &window);
    EXPECT_TRUE(week.days[3].present);
    EXPECT_EQ(week.days[3].start_hour, 9);
    week.unset(3);
    EXPECT_FALSE(week.days[3].present);
    EXPECT_EQ(week.days[3].end_hour, 18);  // hours kept

    GLOBAL_PREFS prefs;
    prefs.compute_window.week = week;
    GLOBAL_PREFS_MASK mask;
    mask.max_cpus = true;
    // Day 3 was unset, so no day is present and the subset contains no day block.
    EXPECT_EQ(written([&](MIOFILE& out) { prefs.write_subset(out, mask); }).find("day_prefs"),
              std::string::npos);
}

TEST(TimeSpan, SuspendedAndModeByWindow) {
    struct Case {
        double start, end, hour;
        bool suspended;
        int mode;
    } cases[] = {
        {22, 6, 12, true, TIME_SPAN_BETWEEN},   {22, 6, 23, false, TIME_SPAN_BETWEEN},
        {22, 6, 5, false, TIME_SPAN_BETWEEN},   {22, 6, 6, true, TIME_SPAN_BETWEEN},
        {8, 17, 7.5, true, TIME_SPAN_BETWEEN},  {8, 17, 17, false, TIME_SPAN_BETWEEN},
        {8, 17, 17.5, true, TIME_SPAN_BETWEEN}, {8, 8, 3, false, TIME_SPAN_ALWAYS},
        {0, 24, 3, false, TIME_SPAN_ALWAYS},    {24, 0, 3, true, TIME_SPAN_NEVER},
    };
    // Worked cases: 22 to 6 wraps past midnight, so 23 and 5 are allowed while 12 is suspended.
    // The hour 6 is suspended for 22 to 6, but 17 is still allowed for 8 to 17. Equal hours and 0
    // to 24 mean always allowed, and 24 to 0 means never.
    for (const Case& c : cases) {
        TIME_SPAN span{false, c.start, c.end};
        EXPECT_EQ(span.suspended(c.hour), c.suspended) << c.start << "-" << c.end << " @" << c.hour;
        EXPECT_EQ(span.mode(), c.mode) << c.start << "-" << c.end;
    }
}

TEST(TimePrefs, TheDayWindowOverridesTheDailyOne) {
    TIME_PREFS prefs;
    EXPECT_FALSE(prefs.suspended());  // 0 to 0: always allowed
    for (int d = 0; d < 7; d++)
        prefs.week.set(d, 24, 0);
    EXPECT_TRUE(prefs.suspended());
    // clear drops the day windows, so the daily 24 to 0 window set next decides on its own.
    prefs.clear();
    EXPECT_FALSE(prefs.week.days[0].present);
    prefs.start_hour = 24;
    prefs.end_hour = 0;
    EXPECT_TRUE(prefs.suspended());
    for (int d = 0; d < 7; d++)
        prefs.week.set(d, 0, 24);
    EXPECT_FALSE(prefs.suspended());
}

}  // namespace
