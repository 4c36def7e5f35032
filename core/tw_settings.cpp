/*
 * Holds the program-wide settings value and moves it to and from the configuration store. Load and
 * Save each open the config and walk every field through one shared key list, with a reader or
 * writer that also handles the status order as a separator-joined text. When they act on
 * gSettings, they pass the values other threads need on to the thread mirror. The default colours
 * come from a fixed table of nine status categories, which also names each category. Status
 * ranking uses the stored order, or a cached default order when none is stored.
 */
#include "core/tw_settings.h"

#include <algorithm>

#include <wx/arrstr.h>

#include "core/tw_config.h"
#include "core/tw_configfields.h"
#include "core/tw_thread_settings.h"

// Holds the defaults from construction until Load replaces every field.
TwSettings gSettings;

namespace {

struct Rgb {
    unsigned char red, green, blue;
};

struct Category {
    const char* name;
    Rgb cpu;
    Rgb gpu;
};

// Row i gives category i's name and its default CPU and GPU colours, so the rows must stay in
// TwStatusCategory's order, Upload / Download at 0 through Suspended at 8.
constexpr Category kCategoryTable[TwSettings::kCategories] = {
    {"Upload / Download", {255, 255, 190}, {255, 255, 190}},
    {"Ready to report", {255, 255, 120}, {255, 255, 120}},
    {"Running", {150, 220, 150}, {120, 255, 120}},
    {"High priority", {110, 190, 110}, {80, 235, 80}},
    {"Abort", {200, 200, 200}, {200, 200, 200}},
    {"Waiting to run", {255, 255, 255}, {255, 255, 255}},
    {"Ready to start", {255, 255, 255}, {255, 255, 255}},
    {"Error", {255, 120, 120}, {255, 120, 120}},
    {"Suspended", {255, 255, 255}, {255, 255, 255}},
};

// StatusRank compares with these texts exactly, so each must match a task's status text letter for
// letter.
constexpr const char* kStatusOrder[] = {
    "Running High P.", "Running",           "Uploading", "Downloading", "Ready to report",
    "Waiting to run",  "Ready to start",    "New",       "Suspended",   "Project suspended",
    "Upload failed",   "Computation error", "Aborted",
};

// The stored order is joined and split on this character, so an entry holding it would come back
// as two entries after the next Load.
constexpr char kStatusSeparator = '|';

// Built once: StatusRank runs inside the task list's sort.
const std::vector<wxString>& CachedDefaultStatusOrder() {
    static const std::vector<wxString> order = TwSettings::DefaultStatusOrder();
    return order;
}

// For example, {"Running", "New"} gives "Running|New", and an empty order gives an empty text,
// which SplitStatusOrder reads back as an empty order.
wxString JoinStatusOrder(const std::vector<wxString>& order) {
    wxString text;
    for (const wxString& entry : order) {
        if (!text.empty()) {
            text += kStatusSeparator;
        }
        text += entry;
    }
    return text;
}

std::vector<wxString> SplitStatusOrder(const wxString& text) {
    std::vector<wxString> order;
    for (const wxString& piece : wxSplit(text, kStatusSeparator, '\0')) {  // no escape character
        // Empty pieces are dropped, so "Running||New" and "|Running|New|" both give {"Running",
        // "New"}, and an empty or missing key gives an empty order.
        if (!piece.empty()) {
            order.push_back(piece);
        }
    }
    return order;
}

// The settings' own kind of field beside the common ones: the status order.
struct FieldReader : TwConfigFieldReader {
    using TwConfigFieldReader::operator();
    void operator()(const wxString& key, std::vector<wxString>& value) const {
        // A missing key reads as empty, so the order stays empty and StatusRank falls back to the
        // default order.
        value = SplitStatusOrder(config.Read(key, wxEmptyString));
    }
};

struct FieldWriter : TwConfigFieldWriter {
    using TwConfigFieldWriter::operator();
    void operator()(const wxString& key, const std::vector<wxString>& value) const {
        config.Write(key, JoinStatusOrder(value));
    }
};

// Every stored field with its key, in the order the file is read and
// written; Load and Save share it so their keys cannot drift apart.
template <class Settings, class Visit>
void VisitFields(Settings& s, const Visit& visit) {
    visit("/Settings/poll_interval_ms", s.poll_interval_ms);
    visit("/History/retention_days", s.retention_days);
    visit("/Settings/message_limit", s.message_limit);
    visit("/Settings/colour_rows", s.colour_rows);
    visit("/Settings/tree_sash", s.tree_sash);
    visit("/General/start_client", s.start_client);
    visit("/General/stop_client_exit", s.stop_client_exit);
    visit("/General/client_delay", s.client_delay);
    visit("/General/hide_at_startup", s.hide_at_startup);
    visit("/View/project_sidebar", s.project_sidebar);
    visit("/View/stripes", s.stripes);
    visit("/View/grid_h", s.grid_h);
    visit("/View/grid_v", s.grid_v);
    visit("/View/pct_rect", s.pct_rect);
    visit("/View/time_days", s.time_days);
    visit("/View/thousands", s.thousands);
    visit("/Tasks/friendly_name", s.friendly_name);
    visit("/Tasks/cpu_digits", s.cpu_digits);
    visit("/Tasks/progress_digits", s.progress_digits);
    visit("/Tasks/deadline_remaining", s.deadline_remaining);
    visit("/Tasks/condense_use", s.condense_use);
    visit("/Tasks/cpu_long_average", s.cpu_long_average);
    visit("/Tasks/status_order", s.status_order);
    visit("/History/logging", s.history_logging);
    visit("/History/long_term_after", s.long_term_after);
    visit("/History/backup", s.history_backup);
    visit("/Combine/computer", s.combine_computer);
    visit("/Combine/project", s.combine_project);
    visit("/Combine/application", s.combine_application);
    visit("/Combine/status", s.combine_status);
    visit("/Warnings/deadline", s.warn_deadline);
    visit("/Warnings/deadline_days", s.deadline_days);
    visit("/Warnings/deadline_hours", s.deadline_hours);
    // There are four keys per slot under /Warnings/slot0/ up to /Warnings/slot3/, so changing
    // kLowWorkSlots changes which keys are read and written.
    for (int i = 0; i < TwSettings::kLowWorkSlots; ++i) {
        const wxString prefix = wxString::Format("/Warnings/slot%d/", i);
        visit(prefix + "computer", s.low_work[i].computer);
        visit(prefix + "project", s.low_work[i].project);
        visit(prefix + "cpu", s.low_work[i].cpu);
        visit(prefix + "gpu", s.low_work[i].gpu);
    }
    visit("/Warnings/colour", s.warning_colour);
    visit("/Scan/timeout_ms", s.scan_timeout_ms);
    visit("/Scan/slow_timeout_ms", s.scan_slow_timeout_ms);
    visit("/Filter/only_active", s.filter_only_active);
    visit("/Filter/cpu", s.filter_cpu);
    visit("/Filter/gpu", s.filter_gpu);
    visit("/Filter/nci", s.filter_nci);
    visit("/Window/width", s.window_width);
    visit("/Window/height", s.window_height);
    visit("/Window/maximized", s.window_maximized);
    // There is one key per category for each kind, cpu_0 to cpu_8 and gpu_0 to gpu_8.
    for (int i = 0; i < TwSettings::kCategories; ++i) {
        visit(wxString::Format("/Colours/cpu_%d", i), s.cpu_colours[i]);
        visit(wxString::Format("/Colours/gpu_%d", i), s.gpu_colours[i]);
    }
    visit("/Settings/colour_nonewwork", s.colour_nonewwork);
}

}  // namespace

TwSettings::TwSettings() {
    ResetColours();
}

void TwSettings::Load() {
    TwSettings loaded;  // every default, so a missing key keeps it
    {
        TwConfigPtr config = TwOpenConfig();
        // The reader fills the scratch value, so *this changes only by the single whole assignment
        // after reading.
        VisitFields(loaded, FieldReader{{*config}});
    }
    *this = loaded;
    // Only the global instance is mirrored for other threads; loading into any other TwSettings
    // leaves the threads on their current values.
    if (this == &gSettings) {
        TwPublishThreadSettings(*this);
    }
}

void TwSettings::Save() const {
    {
        TwConfigPtr config = TwOpenConfig();
        VisitFields(*this, FieldWriter{{*config}});
        // Flushing comes before publishing, so threads see new values only after they have been
        // written out.
        TwFlushConfig(*config);
    }
    // Every change of gSettings is saved, so this is where threads see it.
    if (this == &gSettings) {
        TwPublishThreadSettings(*this);
    }
}

void TwSettings::ResetColours() {
    for (int i = 0; i < kCategories; ++i) {
        const Rgb& cpu = kCategoryTable[i].cpu;
        const Rgb& gpu = kCategoryTable[i].gpu;
        cpu_colours[i] = wxColour(cpu.red, cpu.green, cpu.blue);
        gpu_colours[i] = wxColour(gpu.red, gpu.green, gpu.blue);
    }
}

const char* TwSettings::StateName(int category) {
    // A negative category, or one of 9 or more, gives an empty text instead of reading past the
    // table.
    if (category < 0 || category >= kCategories) {
        return "";
    }
    return kCategoryTable[category].name;
}

std::vector<wxString> TwSettings::DefaultStatusOrder() {
    // This builds new wxStrings on every call, which is why StatusRank reads the cached copy.
    return std::vector<wxString>(std::begin(kStatusOrder), std::end(kStatusOrder));
}

int TwSettings::StatusRank(const wxString& status) const {
    // A stored order replaces the default as a whole, so statuses it leaves out do not fall back
    // to their default positions.
    const std::vector<wxString>& order =
        status_order.empty() ? CachedDefaultStatusOrder() : status_order;
    // When the status is absent, find returns end, so the rank is the order's size. With the 13
    // default entries, "Running" ranks 1 and an unknown text ranks 13, and all unknown texts tie.
    return static_cast<int>(std::find(order.begin(), order.end(), status) - order.begin());
}
