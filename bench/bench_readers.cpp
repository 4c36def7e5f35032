// Reads one large generated reply of task records (about 5 MB, one
// element per line) three ways: with the token reader, with the line
// scan, and with libxml2's xmlTextReader as a yardstick. Each reader
// picks the same values out of every record. Prints MB/s for each and,
// at the end, the ratios to libxml2.
#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "rpc/parse.h"
#include "rpc/util.h"

namespace {

// The values a reader takes from one task record.
struct Task {
    // The three text fields are 256 bytes, the size every reader passes when storing into them.
    char name[256];
    char wu_name[256];
    char project_url[256];
    // Numeric fields start at 0, so an element a reader misses adds 0 to the sum.
    int state = 0;
    int exit_status = 0;
    int version_num = 0;
    double final_cpu_time = 0;
    double report_deadline = 0;
    double received_time = 0;
    double estimated_cpu_time_remaining = 0;
    double fraction_done = 0;
    double current_cpu_time = 0;
    double elapsed_time = 0;
    double working_set_size = 0;
};

// What a pass over the reply yields, so no reader's work is optimised away.
struct Totals {
    long tasks = 0;
    double sum = 0;
    // Folds every field and the three string lengths into one double in a fixed order; readers
    // that read the same values therefore give bit-identical sums, which is why main compares them
    // with ==.
    void add(const Task& t) {
        tasks++;
        sum += t.state + t.exit_status + t.version_num + t.final_cpu_time + t.report_deadline +
               t.received_time + t.estimated_cpu_time_remaining + t.fraction_done +
               t.current_cpu_time + t.elapsed_time + t.working_set_size + strlen(t.name) +
               strlen(t.wu_name) + strlen(t.project_url);
    }
};

// Built once, on the first call, into a function-local static shared by all three benchmarks and
// by main.
const std::string& reply() {
    static const std::string text = [] {
        std::string out = "<boinc_gui_rpc_reply>\n<results>\n";
        char record[2048];
        // Size is checked before each record, so the text stops at the first record that takes it
        // past 5,000,000 bytes.
        for (int i = 0; out.size() < 5 * 1000 * 1000; i++) {
            // Each record also carries elements no reader takes (platform, plan_class,
            // final_elapsed_time, slot, pid and others), so every reader pays for skipping them;
            // the 22 arguments feed the 22 conversions in order, e.g. i = 3 gives the name
            // wu_3_task_3_0.
            snprintf(record, sizeof record,
                     "<result>\n"
                     "    <name>wu_%d_task_%d_0</name>\n"
                     "    <wu_name>wu_%d_task_%d</wu_name>\n"
                     "    <platform>x86_64-pc-linux-gnu</platform>\n"
                     "    <version_num>%d</version_num>\n"
                     "    <plan_class>avx2</plan_class>\n"
                     "    <project_url>https://project%d.example.org/</project_url>\n"
                     "    <final_cpu_time>%f</final_cpu_time>\n"
                     "    <final_elapsed_time>%f</final_elapsed_time>\n"
                     "    <exit_status>0</exit_status>\n"
                     "    <state>%d</state>\n"
                     "    <report_deadline>%f</report_deadline>\n"
                     "    <received_time>%f</received_time>\n"
                     "    <estimated_cpu_time_remaining>%f</estimated_cpu_time_remaining>\n"
                     "    <active_task>\n"
                     "        <active_task_state>1</active_task_state>\n"
                     "        <app_version_num>%d</app_version_num>\n"
                     "        <slot>%d</slot>\n"
                     "        <pid>%d</pid>\n"
                     "        <scheduler_state>2</scheduler_state>\n"
                     "        <checkpoint_cpu_time>%f</checkpoint_cpu_time>\n"
                     "        <fraction_done>%f</fraction_done>\n"
                     "        <current_cpu_time>%f</current_cpu_time>\n"
                     "        <elapsed_time>%f</elapsed_time>\n"
                     "        <swap_size>%f</swap_size>\n"
                     "        <working_set_size>%f</working_set_size>\n"
                     "        <working_set_size_smoothed>%f</working_set_size_smoothed>\n"
                     "        <page_fault_rate>0.000000</page_fault_rate>\n"
                     "    </active_task>\n"
                     "</result>\n",
                     i, i % 7, i, i % 7, 800 + i % 9, i % 40, i * 1.5, i * 1.75, i % 6, 1.7e9 + i,
                     1.6e9 + i, 3600.0 + i, 800 + i % 9, i % 64, 10000 + i, i * 1.25,
                     (i % 1000) / 1000.0, i * 1.5, i * 1.6, 1e9 + i, 5e8 + i, 4.9e8 + i);
            out += record;
        }
        // The text ends with a 0x03 byte after the closing root tag; the token and line readers
        // get it as is.
        out += "</results>\n</boinc_gui_rpc_reply>\n\003";
        return out;
    }();
    return text;
}

// ---- Token reader: the usual loop of a record parser.

void read_active_task(XML_PARSER& xp, Task& t) {
    // The loop runs while get_tag returns false; a true return ends it even without the closing
    // tag.
    while (!xp.get_tag()) {
        if (xp.match_tag("/active_task"))
            return;
        // Each parse call checks the current tag; the first that matches stores the value and
        // continue moves on to the next tag.
        if (xp.parse_double("fraction_done", t.fraction_done))
            continue;
        if (xp.parse_double("current_cpu_time", t.current_cpu_time))
            continue;
        if (xp.parse_double("elapsed_time", t.elapsed_time))
            continue;
        if (xp.parse_double("working_set_size", t.working_set_size))
            continue;
        // Every other tag inside active_task, such as slot or pid, is passed to skip_unexpected.
        xp.skip_unexpected();
    }
}

// Ends at /result; read_active_task consumes through /active_task, so that closing tag never
// reaches this loop.
void read_task(XML_PARSER& xp, Task& t) {
    while (!xp.get_tag()) {
        if (xp.match_tag("/result"))
            return;
        if (xp.parse_str("name", t.name, sizeof t.name))
            continue;
        if (xp.parse_str("wu_name", t.wu_name, sizeof t.wu_name))
            continue;
        if (xp.parse_int("version_num", t.version_num))
            continue;
        if (xp.parse_str("project_url", t.project_url, sizeof t.project_url))
            continue;
        if (xp.parse_double("final_cpu_time", t.final_cpu_time))
            continue;
        if (xp.parse_int("exit_status", t.exit_status))
            continue;
        if (xp.parse_int("state", t.state))
            continue;
        if (xp.parse_double("report_deadline", t.report_deadline))
            continue;
        if (xp.parse_double("received_time", t.received_time))
            continue;
        if (xp.parse_double("estimated_cpu_time_remaining", t.estimated_cpu_time_remaining)) {
            continue;
        }
        // The nested record is read by its own loop instead of being skipped, since four taken
        // values live inside it.
        if (xp.match_tag("active_task")) {
            read_active_task(xp, t);
            continue;
        }
        xp.skip_unexpected();
    }
}

// Only result tags start a record; the root, the results wrapper and their closing tags fall
// through to continue.
Totals read_with_tokens(const std::string& text) {
    MIOFILE in;
    in.init_buf_read(text.c_str());
    XML_PARSER xp(&in);
    Totals totals;
    while (!xp.get_tag()) {
        if (!xp.match_tag("result"))
            continue;
        Task t;
        read_task(xp, t);
        totals.add(t);
    }
    return totals;
}

// ---- Line scan: lines of 256 bytes, tags found by substring search.

void scan_task(MIOFILE& in, Task& t) {
    // Every generated line is well under 256 bytes, so fgets never splits an element across two
    // reads.
    char line[256];
    // fgets fails at the end of the buffer, which also ends a record that has no closing tag.
    while (in.fgets(line, sizeof line)) {
        // Each pattern includes its opening bracket, so <state> is not found inside
        // <active_task_state> or <scheduler_state>, nor <elapsed_time> inside
        // <final_elapsed_time>.
        if (match_tag(line, "</result>"))
            return;
        if (parse_str(line, "<name>", t.name, sizeof t.name))
            continue;
        if (parse_str(line, "<wu_name>", t.wu_name, sizeof t.wu_name))
            continue;
        if (parse_int(line, "<version_num>", t.version_num))
            continue;
        if (parse_str(line, "<project_url>", t.project_url, sizeof t.project_url))
            continue;
        if (parse_double(line, "<final_cpu_time>", t.final_cpu_time))
            continue;
        if (parse_int(line, "<exit_status>", t.exit_status))
            continue;
        if (parse_int(line, "<state>", t.state))
            continue;
        if (parse_double(line, "<report_deadline>", t.report_deadline))
            continue;
        if (parse_double(line, "<received_time>", t.received_time))
            continue;
        if (parse_double(line, "<estimated_cpu_time_remaining>", t.estimated_cpu_time_remaining)) {
            continue;
        }
        // Unlike the token reader, the line scan has no nesting: the active_task values are
        // matched in the same flat loop.
        if (parse_double(line, "<fraction_done>", t.fraction_done))
            continue;
        if (parse_double(line, "<current_cpu_time>", t.current_cpu_time))
            continue;
        if (parse_double(line, "<elapsed_time>", t.elapsed_time))
            continue;
        if (parse_double(line, "<working_set_size>", t.working_set_size))
            continue;
    }
}

// <result> is not found in the <results> line, since there an s follows the name instead of the
// bracket.
Totals read_with_lines(const std::string& text) {
    MIOFILE in;
    in.init_buf_read(text.c_str());
    Totals totals;
    char line[256];
    while (in.fgets(line, sizeof line)) {
        if (!match_tag(line, "<result>"))
            continue;
        Task t;
        scan_task(in, t);
        totals.add(t);
    }
    return totals;
}

// ---- libxml2's streaming reader, taking the same values.

void store(Task& t, const std::string& element, const char* value) {
    // Maps each taken element to a slot: 0 to 2 are strings, 3 to 5 ints, 6 to 13 doubles,
    // matching the three arrays below by offset; e.g. state is 5, and 5 minus 3 selects t.state.
    static const std::map<std::string, int> fields = {{"name", 0},
                                                      {"wu_name", 1},
                                                      {"project_url", 2},
                                                      {"version_num", 3},
                                                      {"exit_status", 4},
                                                      {"state", 5},
                                                      {"final_cpu_time", 6},
                                                      {"report_deadline", 7},
                                                      {"received_time", 8},
                                                      {"fraction_done", 9},
                                                      {"current_cpu_time", 10},
                                                      {"elapsed_time", 11},
                                                      {"working_set_size", 12},
                                                      {"estimated_cpu_time_remaining", 13}};
    // Elements outside the map, such as slot or pid, leave the Task unchanged.
    auto it = fields.find(element);
    if (it == fields.end())
        return;
    double* reals[] = {&t.final_cpu_time,   &t.report_deadline,
                       &t.received_time,    &t.fraction_done,
                       &t.current_cpu_time, &t.elapsed_time,
                       &t.working_set_size, &t.estimated_cpu_time_remaining};
    int* ints[] = {&t.version_num, &t.exit_status, &t.state};
    char* texts[] = {t.name, t.wu_name, t.project_url};
    // strtol with base 0 reads a leading 0 as octal, e.g. 010 gives 8; the generated ints carry no
    // leading zeros.
    int k = it->second;
    if (k < 3) {
        // 256 matches the size of the text fields, and snprintf cuts longer values to fit.
        snprintf(texts[k], 256, "%s", value);
    } else if (k < 6) {
        *ints[k - 3] = static_cast<int>(strtol(value, nullptr, 0));
    } else {
        *reals[k - 6] = c_strtod(value, nullptr);
    }
}

// XML_PARSE_NOBLANKS keeps the indentation between elements from arriving as text nodes; since
// element keeps the last opened name after its end tag, the newline after </name> would otherwise
// overwrite name.
Totals read_with_libxml2(const std::string& text) {
    // The closing 0x03 is not XML; libxml2 gets the text before it.
    xmlTextReaderPtr reader = xmlReaderForMemory(text.data(), static_cast<int>(text.size() - 1),
                                                 nullptr, nullptr, XML_PARSE_NOBLANKS);
    Totals totals;
    // One Task is reused for every record and reset at each result start element.
    Task t;
    std::string element;
    while (xmlTextReaderRead(reader) == 1) {
        int type = xmlTextReaderNodeType(reader);
        const char* name = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader));
        if (type == XML_READER_TYPE_ELEMENT) {
            element = name;
            if (element == "result")
                t = Task();
        } else if (type == XML_READER_TYPE_TEXT) {
            // The value belongs to the reader and lasts only until the next read, so store copies
            // it out.
            store(t, element, reinterpret_cast<const char*>(xmlTextReaderConstValue(reader)));
        } else if (type == XML_READER_TYPE_END_ELEMENT && !strcmp(name, "result")) {
            totals.add(t);
        }
    }
    xmlFreeTextReader(reader);
    return totals;
}

// The reader is a template argument, so each registration below is its own benchmark calling the
// function directly.
template <Totals (*Read)(const std::string&)>
void BM_Read(benchmark::State& state) {
    const std::string& text = reply();
    Totals totals;
    for (auto _ : state) {
        // The totals of the last pass are kept for the tasks counter.
        totals = Read(text);
        benchmark::DoNotOptimize(totals);
    }
    // Bytes include the trailing 0x03, the same count for all three readers.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
    state.counters["tasks"] = static_cast<double>(totals.tasks);
}

// These names are the keys that main later looks up in mb_per_s.
BENCHMARK(BM_Read<read_with_tokens>)->Name("token_reader")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read<read_with_lines>)->Name("line_scan")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read<read_with_libxml2>)->Name("libxml2_text_reader")->Unit(benchmark::kMillisecond);

// Keeps each benchmark's throughput for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Keyed by benchmark name; std::map prints the rates in name order.
    std::map<std::string, double> mb_per_s;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            // bytes_per_second is the counter Google Benchmark derives from SetBytesProcessed;
            // runs without it are left out.
            auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end())
                mb_per_s[run.benchmark_name()] = it->second / 1e6;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each reader runs once more outside timing, so their results can be compared.
    Totals tokens = read_with_tokens(reply());
    Totals lines = read_with_lines(reply());
    Totals yard = read_with_libxml2(reply());
    // Exact equality holds only if all three found the same records and read every field to the
    // same value.
    bool agree = tokens.tasks == lines.tasks && tokens.tasks == yard.tasks &&
                 tokens.sum == lines.sum && tokens.sum == yard.sum;
    printf("\nreply: %.2f MB, %ld tasks, readers %s\n", reply().size() / 1e6, tokens.tasks,
           agree ? "agree" : "DISAGREE");
    for (const auto& [name, rate] : reporter.mb_per_s)
        printf("%-22s %8.1f MB/s\n", name.c_str(), rate);
    // operator[] yields 0 for a benchmark filtered out by the command line, and the check then
    // skips all ratios.
    double yardstick = reporter.mb_per_s["libxml2_text_reader"];
    if (yardstick > 0) {
        for (const char* name : {"token_reader", "line_scan"}) {
            // A reader that was filtered out reads 0 here and prints no ratio.
            double rate = reporter.mb_per_s[name];
            if (rate > 0)
                printf("%s / libxml2: %.2f\n", name, rate / yardstick);
        }
    }
    benchmark::Shutdown();
    return 0;
}
