// Reply text in, records out: the client state and every list reader.
// Besides memory errors it checks two things that would otherwise fail
// silently: the indexed lookups agree with a first-match walk of the
// vectors, and the line readers that skip fields by a line's shape read
// exactly what trying every field on every line reads.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "rpc/cc_state.h"
#include "rpc/file_transfer.h"
#include "rpc/message.h"
#include "rpc/notice.h"
#include "rpc/old_result.h"
#include "rpc/project.h"
#include "rpc/result.h"

namespace {

// Aborts on failure so the fuzzer records the input as a crash.
void check(bool condition) {
    if (!condition)
        abort();
}

struct Reader {
    MIOFILE in;
    // xp holds the address of in, which is declared first. The constructor body then points in at
    // the text.
    XML_PARSER xp{&in};
    explicit Reader(const std::string& text) { in.init_buf_read(text.c_str()); }
};

// A linear walk that returns the first match or nullptr. It is the reference the indexed lookups
// must equal, so with duplicate keys the earliest record must win.
template <class T, class MATCH>
T* first(const std::vector<T*>& records, MATCH match) {
    for (T* record : records) {
        if (match(*record))
            return record;
    }
    return nullptr;
}

// For every parsed result, requires the linked records to be set and consistent with each other.
// Each lookup must then return the same pointer as a first-match walk.
void check_lookups(const CC_STATE& s) {
    for (const RESULT* r : s.results) {
        check(r->project && r->workunit && r->app && r->app_version);
        check(r->workunit->project == r->project && r->app == r->workunit->app);
        check(r->app_version->app == r->app);
        PROJECT* p = r->project;
        check(s.lookup_project(p->master_url) ==
              first(s.projects, [&](const PROJECT& x) { return x.master_url == p->master_url; }));
        check(s.lookup_wu(p, r->wu_name) == first(s.workunits, [&](const WORKUNIT& w) {
                  return w.project == p && w.name == r->wu_name;
              }));
        check(s.lookup_app(p, r->app->name) == first(s.apps, [&](const APP& a) {
                  return a.project == p && a.name == r->app->name;
              }));
        check(s.lookup_app_version(p, r->app, r->version_num, r->plan_class) ==
              first(s.app_versions, [&](const APP_VERSION& v) {
                  return v.project == p && v.app == r->app && v.version_num == r->version_num &&
                         v.plan_class == r->plan_class;
              }));
        check(s.lookup_result(p, r->name) == first(s.results, [&](const RESULT& x) {
                  return x.project == p && x.name == r->name;
              }));
        // The walk skips results with no project, because the lookup by URL cannot match them.
        check(s.lookup_result(p->master_url, r->name) == first(s.results, [&](const RESULT& x) {
                  return x.project && x.project->master_url == p->master_url && x.name == r->name;
              }));
    }
}

// std::tie builds a tuple of references, so == compares every listed member in one expression.
// Members not listed are not compared.
auto fields(const RESULT& r) {
    return std::tie(r.name, r.wu_name, r.project_url, r.version_num, r.plan_class,
                    r.report_deadline, r.received_time, r.ready_to_report, r.got_server_ack,
                    r.final_cpu_time, r.final_elapsed_time, r.state, r.scheduler_state,
                    r.exit_status, r.signal, r.suspended_via_gui, r.project_suspended_via_gui,
                    r.coproc_missing, r.gpu_mem_wait, r.active_task, r.active_task_state,
                    r.app_version_num, r.slot, r.pid, r.checkpoint_cpu_time, r.current_cpu_time,
                    r.fraction_done, r.elapsed_time, r.swap_size, r.working_set_size_smoothed,
                    r.estimated_cpu_time_remaining, r.supports_graphics, r.graphics_mode_acked,
                    r.too_large, r.needs_shmem, r.edf_scheduled, r.graphics_exec_path, r.slot_path,
                    r.resources, r.scheduler_wait, r.scheduler_wait_reason);
}

auto fields(const FILE_TRANSFER& t) {
    return std::tie(t.name, t.project_url, t.project_name, t.nbytes, t.uploaded, t.is_upload,
                    t.generated_locally, t.upload_when_present, t.sticky, t.persistent_active,
                    t.transfer_active, t.num_retries, t.first_request_time, t.next_request_time,
                    t.status, t.time_so_far, t.last_bytes_xferred, t.file_offset, t.xfer_speed,
                    t.hostname, t.project_backoff);
}

auto fields(const WORKUNIT& w) {
    return std::tie(w.name, w.app_name, w.version_num, w.rsc_fpops_est, w.rsc_fpops_bound,
                    w.rsc_memory_bound, w.rsc_disk_bound);
}

auto fields(const APP_VERSION& v) {
    return std::tie(v.app_name, v.version_num, v.platform, v.plan_class, v.avg_ncpus, v.cuda_count,
                    v.ati_count, v.gpu_ram, v.flops);
}

// Requires the same count and, position by position, equal fields. Order matters.
template <class T>
void check_same(const std::vector<T*>& a, const std::vector<T*>& b) {
    check(a.size() == b.size());
    for (size_t i = 0; i < a.size(); i++)
        check(fields(*a[i]) == fields(*b[i]));
}

// The same text with every line that stays whole behind a byte that no
// tag holds: no line then has the one-element shape, so every field is
// tried on it, and what the line readers read is unchanged. (Readers by
// tokens would see the byte in multi-line texts, so they are not compared.)
std::string without_shapes(const std::string& text) {
    // Each line that ends in a newline and is under 255 bytes gets a 0x01 byte in front. For
    // example, "<n>1</n>\n" (9 bytes) becomes 10 bytes and still fits a 256-byte line buffer. A
    // final line with no newline is left as it is.
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end != std::string::npos && next - start < 255)
            out += '\x01';
        out.append(text, start, next - start);
        start = next;
    }
    return out;
}

// Messages write "bad tag" lines for every line they do not expect.
void read_messages_quietly(const std::string& text) {
    // Saves descriptor 2, points it at /dev/null for the parse, then restores it. Both extra
    // descriptors are then closed.
    int saved = dup(2);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    Reader r(text);
    MESSAGES messages;
    parse_messages(r.xp, messages);
    dup2(saved, 2);
    close(null);
    close(saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Built once and shared by every comparison below.
    const std::string plain = without_shapes(text);
    {
        Reader r(text);
        CC_STATE state;
        state.parse(r.xp);
        check_lookups(state);
    }
    {
        Reader a(text), b(plain);
        WORKUNIT wa, wb;
        // The return value and the fields must both agree.
        check(wa.parse(a.xp) == wb.parse(b.xp));
        check(fields(wa) == fields(wb));
    }
    {
        Reader a(text), b(plain);
        APP_VERSION va, vb;
        check(va.parse(a.xp) == vb.parse(b.xp));
        check(fields(va) == fields(vb));
    }
    {
        Reader a(text), b(plain);
        RESULTS ra, rb;
        check(parse_results(a.xp, ra) == parse_results(b.xp, rb));
        check_same(ra.results, rb.results);
    }
    {
        Reader a(text), b(plain);
        FILE_TRANSFERS ta, tb;
        // Return values are not compared here; only the records read are.
        parse_file_transfers(a.xp, ta);
        parse_file_transfers(b.xp, tb);
        check_same(ta.file_transfers, tb.file_transfers);
    }
    {
        // These readers run only to expose memory errors. Nothing is compared.
        Reader r(text);
        PROJECTS projects;
        parse_project_status(r.xp, projects);
    }
    {
        Reader r(text);
        PROJECTS projects;
        parse_statistics(r.xp, projects);
    }
    {
        Reader r(text);
        std::vector<OLD_RESULT> old;
        parse_old_results(r.xp, old);
    }
    {
        Reader r(text);
        NOTICES notices;
        parse_notices(r.in, notices);
        // The second call reads on from wherever the first stopped in the same buffer, adding to
        // the same list.
        parse_notices(r.in, notices);
    }
    read_messages_quietly(text);
    return 0;
}
