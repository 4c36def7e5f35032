/*
 * Keeps a fake client's host description and global preferences in a State that the FakePrefs
 * object and the handlers its constructor registers both point to. Stored texts are served as they
 * were set. The working preferences are derived: they are rebuilt by parsing the file and then the
 * override with GLOBAL_PREFS, and writing the result back out as text. A rebuild happens only on
 * construction, on a new file, on install_override and on a served read_global_prefs_override, so
 * set_override alone leaves the working text as it was until the client re-reads it. Setters and
 * getters take the fake's lock, since the handlers run under it on the serving thread.
 */
#include "tests/support/fake_prefs.h"

#include "rpc/prefs.h"

// The starting preferences file; its values stand in the working text wherever an override leaves
// them untouched.
const char FAKE_PREFS_FILE[] =
    "<global_preferences>\n"
    "   <source_project>http://project.example/</source_project>\n"
    "   <mod_time>1700000000.000000</mod_time>\n"
    "   <run_on_batteries>0</run_on_batteries>\n"
    "   <run_if_user_active>1</run_if_user_active>\n"
    "   <run_gpu_if_user_active>0</run_gpu_if_user_active>\n"
    "   <idle_time_to_run>3.000000</idle_time_to_run>\n"
    "   <suspend_cpu_usage>25.000000</suspend_cpu_usage>\n"
    "   <start_hour>0.000000</start_hour>\n"
    "   <end_hour>0.000000</end_hour>\n"
    "   <work_buf_min_days>0.100000</work_buf_min_days>\n"
    "   <work_buf_additional_days>0.500000</work_buf_additional_days>\n"
    "   <max_ncpus_pct>100.000000</max_ncpus_pct>\n"
    "   <cpu_usage_limit>100.000000</cpu_usage_limit>\n"
    "   <disk_max_used_gb>100.000000</disk_max_used_gb>\n"
    "   <vm_max_used_pct>75.000000</vm_max_used_pct>\n"
    "   <ram_max_used_busy_pct>50.000000</ram_max_used_busy_pct>\n"
    "   <ram_max_used_idle_pct>90.000000</ram_max_used_idle_pct>\n"
    "</global_preferences>\n";

// Only the domain name varies; every other field is a fixed literal.
std::string fake_host_info_block(const std::string& domain_name) {
    return "<host_info>\n"
           "    <timezone>3600</timezone>\n"
           "    <domain_name>" +
           domain_name +
           "</domain_name>\n"
           "    <ip_addr>127.0.0.1</ip_addr>\n"
           "    <host_cpid>4c1a2b3c4d5e6f708192a3b4c5d6e7f8</host_cpid>\n"
           "    <p_ncpus>8</p_ncpus>\n"
           "    <p_vendor>GenuineIntel</p_vendor>\n"
           "    <p_model>Fake CPU @ 3.00GHz</p_model>\n"
           "    <p_features>fpu sse sse2 avx2</p_features>\n"
           "    <p_fpops>4500000000.000000</p_fpops>\n"
           "    <p_iops>15000000000.000000</p_iops>\n"
           "    <p_membw>1000000000.000000</p_membw>\n"
           "    <p_calculated>1700000000.000000</p_calculated>\n"
           "    <m_nbytes>17179869184.000000</m_nbytes>\n"
           "    <m_cache>8388608.000000</m_cache>\n"
           "    <m_swap>2147483648.000000</m_swap>\n"
           "    <d_total>500000000000.000000</d_total>\n"
           "    <d_free>250000000000.000000</d_free>\n"
           "    <os_name>Linux Debian</os_name>\n"
           "    <os_version>Debian GNU/Linux 12 [6.1.0]</os_version>\n"
           "    <coprocs>\n"
           "<coproc_cuda>\n"
           "   <count>1</count>\n"
           "   <name>Fake GeForce</name>\n"
           "   <available_ram>8589934592.000000</available_ram>\n"
           "   <have_cuda>1</have_cuda>\n"
           "   <have_opencl>0</have_opencl>\n"
           "   <cudaVersion>12020</cudaVersion>\n"
           "   <drvVersion>53510</drvVersion>\n"
           "   <totalGlobalMem>8589934592.000000</totalGlobalMem>\n"
           "   <clockRate>1800000</clockRate>\n"
           "   <major>8</major>\n"
           "   <minor>6</minor>\n"
           "   <multiProcessorCount>28</multiProcessorCount>\n"
           "</coproc_cuda>\n"
           "    </coprocs>\n"
           "</host_info>\n";
}

namespace {

// Reads text over prefs: from the defaults as a preferences file, or on top
// of what prefs holds as an override.
void read_prefs(GLOBAL_PREFS& prefs, const std::string& text, bool as_override) {
    // The text is read from memory through MIOFILE, and the XML parser over it feeds parse or
    // parse_override.
    MIOFILE in;
    in.init_buf_read(text.c_str());
    XML_PARSER xp(&in);
    GLOBAL_PREFS_MASK mask;
    bool found_venue;
    // The mask of fields seen and the venue flag are discarded; only the values filled into prefs
    // matter.
    if (as_override) {
        prefs.parse_override(xp, "", found_venue, mask);
    } else {
        prefs.parse(xp, "", found_venue, mask);
    }
}

// A stored text, or the client's error when it has none.
FakeReply text_or_error(const std::string& text, const char* error) {
    // An empty stored text counts as no file, so the reply is the error element, not an empty
    // body.
    return FakeReply::body(text.empty() ? std::string("<error>") + error + "</error>\n" : text);
}

// The text between the request's start line and its end tag.
std::string override_body(const std::string& request) {
    // The open tag includes its line feed and the close tag includes the line feed before it.
    // rfind takes the last close tag.
    const std::string open = "<set_global_prefs_override>\n";
    const std::string close = "\n</set_global_prefs_override>";
    size_t start = request.find(open);
    size_t end = request.rfind(close);
    // For "<set_global_prefs_override>\n</set_global_prefs_override>", the close tag's line feed
    // is the open tag's own, so end is one less than start plus the open size and the result is
    // empty.
    if (start == std::string::npos || end == std::string::npos || end < start + open.size()) {
        return {};
    }
    start += open.size();
    return request.substr(start, end - start);
}

}  // namespace

struct FakePrefs::State {
    std::string host_info = fake_host_info_block("fakehost");
    std::string file = FAKE_PREFS_FILE;
    std::string override_text;
    std::string working;
    int override_reads = 0;

    // The working preferences: the file, then the override on top.
    void rebuild_working() {
        // Starts from a fresh GLOBAL_PREFS, so no value from an earlier rebuild carries over.
        GLOBAL_PREFS prefs;
        if (!file.empty())
            read_prefs(prefs, file, false);
        if (!override_text.empty())
            read_prefs(prefs, override_text, true);
        // prefs.write fills a zero-filled 64 KiB buffer, and c_str stops at the first zero, so
        // working holds just what was written.
        std::string buffer(65536, '\0');
        MIOFILE out;
        out.init_buf_write(buffer.data(), int(buffer.size()));
        prefs.write(out);
        working = buffer.c_str();
    }
};

FakePrefs::FakePrefs(FakeClient& fake) : fake_(fake), state_(std::make_shared<State>()) {
    // Built before any handler is registered, so the first get_global_prefs_working already has
    // content.
    state_->rebuild_working();
    // Handlers hold their own shared_ptr to State rather than this, so they keep working after
    // this FakePrefs is destroyed.
    std::shared_ptr<State> s = state_;
    fake.handle("get_host_info", [s](const FakeRequest&) { return FakeReply::body(s->host_info); });
    fake.handle("get_global_prefs_file",
                [s](const FakeRequest&) { return text_or_error(s->file, "no prefs file"); });
    fake.handle("get_global_prefs_working",
                [s](const FakeRequest&) { return FakeReply::body(s->working); });
    fake.handle("get_global_prefs_override", [s](const FakeRequest&) {
        return text_or_error(s->override_text, "no prefs override file");
    });
    fake.handle("set_global_prefs_override", [s](const FakeRequest& r) {
        // Stored without a rebuild: the working preferences change only when
        // read_global_prefs_override follows.
        s->override_text = override_body(r.text);
        return FakeReply::body("<success/>\n");
    });
    fake.handle("read_global_prefs_override", [s](const FakeRequest&) {
        s->override_reads++;
        s->rebuild_working();
        return FakeReply::body("<success/>\n");
    });
}

void FakePrefs::set_host_info(std::string block) {
    // Under the fake's lock, since the handlers read the same State on the serving thread.
    fake_.locked([&] { state_->host_info = std::move(block); });
}

void FakePrefs::set_prefs_file(std::string text) {
    fake_.locked([&] {
        state_->file = std::move(text);
        state_->rebuild_working();
    });
}

void FakePrefs::set_override(std::string text) {
    // Unlike install_override, leaves the working text as it was.
    fake_.locked([&] { state_->override_text = std::move(text); });
}

void FakePrefs::install_override(std::string text) {
    fake_.locked([&] {
        state_->override_text = std::move(text);
        state_->rebuild_working();
    });
}

std::string FakePrefs::override_text() const {
    return fake_.locked([&] { return state_->override_text; });
}

std::string FakePrefs::working_text() const {
    return fake_.locked([&] { return state_->working; });
}

int FakePrefs::override_reads() const {
    return fake_.locked([&] { return state_->override_reads; });
}
