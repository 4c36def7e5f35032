/*
 * Tests the settings record against the config store. Save writes every field under a fixed key
 * and leaves other keys alone. Load reads them back, using each field's default where a key is
 * missing or unreadable. The fixture's WriteConfig seeds the store with INI text, and Stored and
 * StoredEntries read keys back. Further tests cover status ranking and colour parsing, and check
 * that loading or saving gSettings publishes the scalars that other threads read through
 * TwThreadSettingsNow.
 */
#include "core/tw_settings.h"

#include "tests/core/config_fixture.h"

namespace {

using Entries = std::map<std::string, std::string>;
using SettingsTest = ConfigTest;

// Every key Save writes, with the text a default record stores.
Entries DefaultEntries() {
    // Booleans are stored as "0" or "1", and colours as "#RRGGBB" in upper case.
    Entries entries = {
        {"/Settings/poll_interval_ms", "0"},
        {"/Settings/message_limit", "2000"},
        {"/Settings/colour_rows", "1"},
        {"/Settings/tree_sash", "0"},
        {"/Settings/colour_nonewwork", "#FFF0B4"},
        {"/General/start_client", "0"},
        {"/General/stop_client_exit", "0"},
        {"/General/client_delay", "5"},
        {"/General/hide_at_startup", "0"},
        {"/View/project_sidebar", "0"},
        {"/View/stripes", "0"},
        {"/View/grid_h", "1"},
        {"/View/grid_v", "0"},
        {"/View/pct_rect", "1"},
        {"/View/time_days", "1"},
        {"/View/thousands", "1"},
        {"/Tasks/friendly_name", "1"},
        {"/Tasks/cpu_digits", "2"},
        {"/Tasks/progress_digits", "3"},
        {"/Tasks/deadline_remaining", "0"},
        {"/Tasks/condense_use", "1"},
        {"/Tasks/cpu_long_average", "1"},
        {"/Tasks/status_order", ""},
        {"/History/retention_days", "7"},
        {"/History/logging", "1"},
        {"/History/long_term_after", "0"},
        {"/History/backup", "0"},
        {"/Combine/computer", "1"},
        {"/Combine/project", "1"},
        {"/Combine/application", "1"},
        {"/Combine/status", "1"},
        {"/Warnings/deadline", "0"},
        {"/Warnings/deadline_days", "0"},
        {"/Warnings/deadline_hours", "12"},
        {"/Warnings/colour", "#FF5050"},
        {"/Scan/timeout_ms", "700"},
        {"/Scan/slow_timeout_ms", "4000"},
        {"/Filter/only_active", "0"},
        {"/Filter/cpu", "1"},
        {"/Filter/gpu", "1"},
        {"/Filter/nci", "1"},
        {"/Window/width", "0"},
        {"/Window/height", "0"},
        {"/Window/maximized", "0"},
    };
    // Four low-work slots, each with computer, project, cpu and gpu keys. This must equal
    // TwSettings::kLowWorkSlots, or the stored key set would differ.
    for (int i = 0; i < 4; ++i) {
        const std::string slot = "/Warnings/slot" + std::to_string(i) + "/";
        entries[slot + "computer"] = "";
        entries[slot + "project"] = "";
        entries[slot + "cpu"] = "0";
        entries[slot + "gpu"] = "0";
    }
    const char* cpu[] = {"#FFFFBE", "#FFFF78", "#96DC96", "#6EBE6E", "#C8C8C8",
                         "#FFFFFF", "#FFFFFF", "#FF7878", "#FFFFFF"};
    const char* gpu[] = {"#FFFFBE", "#FFFF78", "#78FF78", "#50EB50", "#C8C8C8",
                         "#FFFFFF", "#FFFFFF", "#FF7878", "#FFFFFF"};
    // Nine colours each for CPU and GPU, indexed 0 to 8. This must equal kCategories for the key
    // sets to match.
    for (int i = 0; i < 9; ++i) {
        entries["/Colours/cpu_" + std::to_string(i)] = cpu[i];
        entries["/Colours/gpu_" + std::to_string(i)] = gpu[i];
    }
    return entries;
}

// A record in which every field differs from its default.
TwSettings EveryFieldChanged() {
    TwSettings s;
    s.poll_interval_ms = 60000;
    s.retention_days = 0;
    s.message_limit = 500;
    s.colour_rows = false;
    s.tree_sash = 240;
    s.start_client = true;
    s.stop_client_exit = true;
    s.client_delay = 30;
    s.hide_at_startup = true;
    s.project_sidebar = true;
    s.stripes = true;
    s.grid_h = false;
    s.grid_v = true;
    s.pct_rect = false;
    s.time_days = false;
    s.thousands = false;
    s.friendly_name = false;
    // An out-of-range value such as -1 is kept as written, not clamped.
    s.cpu_digits = -1;
    s.progress_digits = 5;
    s.deadline_remaining = true;
    s.condense_use = false;
    s.cpu_long_average = false;
    // The padded and repeated entries show that the order is saved as written.
    s.status_order = {"New", " Running ", "New"};
    s.history_logging = false;
    s.long_term_after = 90;
    s.history_backup = true;
    s.combine_computer = false;
    s.combine_project = false;
    s.combine_application = false;
    s.combine_status = false;
    s.warn_deadline = true;
    s.deadline_days = 2;
    s.deadline_hours = 0.25;
    s.warning_colour = wxColour(1, 2, 3);
    for (int i = 0; i < TwSettings::kLowWorkSlots; ++i) {
        // Slot i gets cpu count i + 1 and gpu count 10 * i + 7, so every slot differs from the
        // zero defaults.
        s.low_work[i] = {wxString::Format("epyc%d", i), wxString::Format("Proj %d", i), i + 1,
                         10 * i + 7};
    }
    s.scan_timeout_ms = 100;
    s.scan_slow_timeout_ms = 9000;
    s.filter_only_active = true;
    s.filter_cpu = false;
    s.filter_gpu = false;
    s.filter_nci = false;
    s.window_width = 1600;
    s.window_height = 900;
    s.window_maximized = true;
    for (int i = 0; i < TwSettings::kCategories; ++i) {
        // gpu_8 becomes (108, 118, 128), which is the "#6C7680" checked after the round trip.
        s.cpu_colours[i] = wxColour(i, 10 + i, 20 + i);
        s.gpu_colours[i] = wxColour(100 + i, 110 + i, 120 + i);
    }
    s.colour_nonewwork = wxColour(0xAB, 0xCD, 0xEF);
    return s;
}

TEST_F(SettingsTest, DefaultRecordStoresEveryKeyWithItsDefault) {
    // A default record must store exactly these keys and texts, nothing more.
    TwSettings().Save();
    EXPECT_EQ(StoredEntries(), DefaultEntries());
}

TEST_F(SettingsTest, MissingFileLoadsTheDefaults) {
    // Loading with no file overwrites every changed field. A missing key takes its default rather
    // than keeping the current value.
    TwSettings loaded = EveryFieldChanged();
    loaded.Load();
    EXPECT_EQ(loaded, TwSettings());
    EXPECT_EQ(loaded.deadline_hours, 12.0);
    EXPECT_EQ(loaded.cpu_colours[2], wxColour(150, 220, 150));
    EXPECT_EQ(loaded.gpu_colours[3], wxColour(80, 235, 80));
}

TEST_F(SettingsTest, EveryFieldRoundTrips) {
    const TwSettings changed = EveryFieldChanged();
    ASSERT_NE(changed, TwSettings());
    changed.Save();
    TwSettings loaded;
    loaded.Load();
    EXPECT_EQ(loaded, changed);
    EXPECT_EQ(Stored("/Colours/gpu_8"), "#6C7680");
    // The double is stored in its short form, "0.25".
    EXPECT_EQ(Stored("/Warnings/deadline_hours"), "0.25");
}

TEST_F(SettingsTest, SaveLeavesOtherKeysAlone) {
    // Sections the record does not own must survive a Save unchanged.
    WriteConfig("[Columns/tasks]\n0=1\n[Computers]\ncount=0\n");
    TwSettings().Save();
    EXPECT_EQ(Stored("/Columns/tasks/0"), "1");
    EXPECT_EQ(Stored("/Computers/count"), "0");
}

TEST_F(SettingsTest, StoredNumbersAreTakenAsTheyStand) {
    // A negative value is kept, a too-large one becomes INT_MAX, and padding spaces are ignored. A
    // double accepts an exponent, text that is not a number gives the default, and width 150 is
    // not raised to any minimum.
    WriteConfig(
        "[Settings]\npoll_interval_ms=-5\ntree_sash=99999999999\nmessage_limit=  42 \n"
        "[Warnings]\ndeadline_hours=1.5e2\ndeadline_days=x\n"
        "[Window]\nwidth=150\nheight=900\n");
    TwSettings loaded;
    loaded.Load();
    EXPECT_EQ(loaded.poll_interval_ms, -5);
    EXPECT_EQ(loaded.tree_sash, INT_MAX);  // beyond an int: the nearest int
    EXPECT_EQ(loaded.message_limit, 42);
    EXPECT_EQ(loaded.deadline_hours, 150.0);
    EXPECT_EQ(loaded.deadline_days, 0);  // unreadable: the default
    EXPECT_EQ(loaded.window_width, 150);
    EXPECT_EQ(loaded.window_height, 900);
}

// The order is kept as one "|"-joined text. Empty pieces are dropped on load, while spaces and
// repeats stay. Save joins the pieces again, so "|" comes back as "".
TEST_F(SettingsTest, StatusOrderIsStoredAsOneTextOfNonEmptyPieces) {
    struct Case {
        const char* stored;
        std::vector<wxString> loaded;
        const char* saved;
    };
    const Case cases[] = {
        {"Running||New|", {"Running", "New"}, "Running|New"},
        {"|", {}, ""},
        {"", {}, ""},
        {" Running |New|New", {" Running ", "New", "New"}, " Running |New|New"},
        {"Running High P.", {"Running High P."}, "Running High P."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteConfig(std::string("[Tasks]\nstatus_order=\"") + c.stored + "\"\n");
        TwSettings settings;
        settings.Load();
        EXPECT_EQ(settings.status_order, c.loaded);
        settings.Save();
        EXPECT_EQ(Stored("/Tasks/status_order"), c.saved);
    }
}

// The rank is the index of the first exact, case-sensitive match in status_order. Any other text
// ranks at the list's size: 13 for the defaults, 3 for the custom list, where the repeated "New"
// still ranks 0.
TEST_F(SettingsTest, StatusRankFollowsTheOrderAndRanksUnknownTextsLast) {
    TwSettings settings;
    const std::pair<const char*, int> defaults[] = {
        {"Running High P.", 0},
        {"Running", 1},
        {"Aborted", 12},
        {"Uploaded", 13},
        {"Running, Deadline warning", 13},
        {"running", 13},
        {"", 13},
    };
    for (const auto& [status, rank] : defaults) {
        EXPECT_EQ(settings.StatusRank(status), rank) << status;
    }

    settings.status_order = {"New", "Running", "New"};
    const std::pair<const char*, int> custom[] = {
        {"New", 0}, {"Running", 1}, {"Running High P.", 3}, {"Aborted", 3}};
    for (const auto& [status, rank] : custom) {
        EXPECT_EQ(settings.StatusRank(status), rank) << status;
    }
}

TEST_F(SettingsTest, DefaultStatusOrderAndStateNames) {
    const std::vector<wxString> order = TwSettings::DefaultStatusOrder();
    const std::vector<wxString> expected = {
        "Running High P.", "Running",           "Uploading", "Downloading", "Ready to report",
        "Waiting to run",  "Ready to start",    "New",       "Suspended",   "Project suspended",
        "Upload failed",   "Computation error", "Aborted"};
    EXPECT_EQ(order, expected);

    const char* names[] = {"Upload / Download", "Ready to report", "Running",
                           "High priority",     "Abort",           "Waiting to run",
                           "Ready to start",    "Error",           "Suspended"};
    for (int i = 0; i < 9; ++i) {
        EXPECT_STREQ(TwSettings::StateName(i), names[i]);
    }
    // An index outside 0 to 8 gives an empty name.
    for (int outside : {-1, 9, 1000}) {
        EXPECT_STREQ(TwSettings::StateName(outside), "") << outside;
    }
}

TEST_F(SettingsTest, UnreadableColoursFallBackToTheirDefaults) {
    // Anything but "#" and six hex digits falls back to that field's own default. Lower-case hex
    // is accepted and saved again in upper case.
    const std::pair<const char*, const char*> cases[] = {
        {"notacolour", "#FF7878"}, {"#12345", "#FF7878"},  {"#GGHHII", "#FF7878"},
        {"\"\"", "#FF7878"},       {"#102030", "#102030"}, {"#a0b0c0", "#A0B0C0"},
    };
    for (const auto& [stored, saved] : cases) {
        SCOPED_TRACE(stored);
        WriteConfig(std::string("[Colours]\ncpu_7=") + stored + "\ngpu_7=" + stored +
                    "\n[Warnings]\ncolour=" + stored + "\n[Settings]\ncolour_nonewwork=" + stored +
                    "\n");
        TwSettings settings;
        settings.Load();
        settings.Save();
        EXPECT_EQ(Stored("/Colours/cpu_7"), saved);
        EXPECT_EQ(Stored("/Colours/gpu_7"), saved);
        // cpu_7 and gpu_7 both default to #FF7878, while the warning and no-new-work colours have
        // their own defaults.
        const bool fallback = std::string(saved) == "#FF7878";
        EXPECT_EQ(Stored("/Warnings/colour"), fallback ? "#FF5050" : saved);
        EXPECT_EQ(Stored("/Settings/colour_nonewwork"), fallback ? "#FFF0B4" : saved);
    }
}

TEST_F(SettingsTest, ResetColoursRestoresOnlyTheCategoryColours) {
    // ResetColours restores only the CPU and GPU category arrays. The warning and no-new-work
    // colours keep their changed values.
    TwSettings settings = EveryFieldChanged();
    settings.ResetColours();
    TwSettings expected = EveryFieldChanged();
    expected.cpu_colours = TwSettings().cpu_colours;
    expected.gpu_colours = TwSettings().gpu_colours;
    EXPECT_EQ(settings, expected);
}

TEST_F(SettingsTest, LoadingAndSavingTheGlobalRecordPublishesItsThreadScalars) {
    TwSettings other = EveryFieldChanged();
    other.Save();
    // Save and Load on a record other than gSettings must leave the published thread scalars at
    // their defaults.
    other.Load();  // a copy: threads keep seeing the defaults
    EXPECT_TRUE(TwThreadSettingsNow().cpu_long_average);
    EXPECT_EQ(TwThreadSettingsNow().scan_timeout_ms, 700);

    // gSettings reads the file just saved from other, so the published values now follow it.
    gSettings.Load();
    TwThreadSettings seen = TwThreadSettingsNow();
    EXPECT_FALSE(seen.cpu_long_average);
    EXPECT_TRUE(seen.warn_deadline);
    EXPECT_EQ(seen.deadline_days, 2);
    EXPECT_EQ(seen.deadline_hours, 0.25);
    EXPECT_EQ(seen.scan_timeout_ms, 100);
    EXPECT_EQ(seen.scan_slow_timeout_ms, 9000);

    // The check comes after Save, which publishes the defaults again.
    gSettings = TwSettings();  // replaced as the settings dialog does, then saved
    gSettings.Save();
    seen = TwThreadSettingsNow();
    EXPECT_TRUE(seen.cpu_long_average);
    EXPECT_FALSE(seen.warn_deadline);
    EXPECT_EQ(seen.deadline_days, 0);
    EXPECT_EQ(seen.deadline_hours, 12.0);
    EXPECT_EQ(seen.scan_timeout_ms, 700);
    EXPECT_EQ(seen.scan_slow_timeout_ms, 4000);
}

}  // namespace
