// Reading the state and task-list replies of a large client from memory,
// side by side with libxml2's streaming reader walking the same bytes.
// Bytes per second is the reply size over the time to read it.
#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>

#include <map>
#include <string>

#include "rpc/cc_state.h"
#include "rpc/result.h"
#include "tests/support/fake_client.h"
#include "tests/support/fake_state.h"

namespace {

const int kProjects = 50;

// Replies as a client sends them, envelope and end byte included; made
// once per task count.
struct Replies {
    std::string state, results;
};

const Replies& replies(int tasks) {
    static std::map<int, Replies> made;
    auto it = made.find(tasks);
    if (it == made.end()) {
        FakeState s = make_fake_state({.projects = kProjects, .tasks = tasks}, 1.7e9);
        it = made.emplace(tasks, Replies{FakeReply::body(fake_state_text(s)).bytes,
                                         FakeReply::body(fake_results_text(s, false)).bytes})
                 .first;
    }
    return it->second;
}

void report(benchmark::State& run, const std::string& reply) {
    run.SetBytesProcessed(int64_t(run.iterations()) * int64_t(reply.size()));
    run.counters["reply_MB"] = double(reply.size()) / 1e6;
}

void BM_GetStateReply(benchmark::State& run) {
    const std::string& reply = replies(int(run.range(0))).state;
    CC_STATE state;
    for (auto _ : run) {
        state.clear();
        MIOFILE in;
        in.init_buf_read(reply.c_str());
        XML_PARSER xp(&in);
        if (state.parse(xp) != 0)
            run.SkipWithError("state reply not read");
        benchmark::DoNotOptimize(state.results.data());
    }
    run.counters["tasks"] = double(state.results.size());
    report(run, reply);
}

void BM_GetResultsReply(benchmark::State& run) {
    const std::string& reply = replies(int(run.range(0))).results;
    RESULTS results;
    for (auto _ : run) {
        results.clear();
        MIOFILE in;
        in.init_buf_read(reply.c_str());
        XML_PARSER xp(&in);
        if (parse_results(xp, results) != 0)
            run.SkipWithError("task reply not read");
        benchmark::DoNotOptimize(results.results.data());
    }
    run.counters["tasks"] = double(results.results.size());
    report(run, reply);
}

// libxml2 visits every node and looks at its name and value, without
// building records. The end byte 0x03 is not XML and is left out.
void walk_with_libxml2(benchmark::State& run, const std::string& reply) {
    for (auto _ : run) {
        xmlTextReaderPtr reader =
            xmlReaderForMemory(reply.data(), int(reply.size() - 1), nullptr, nullptr, 0);
        size_t nodes = 0;
        while (xmlTextReaderRead(reader) == 1) {
            benchmark::DoNotOptimize(xmlTextReaderConstName(reader));
            benchmark::DoNotOptimize(xmlTextReaderConstValue(reader));
            nodes++;
        }
        xmlFreeTextReader(reader);
        benchmark::DoNotOptimize(nodes);
    }
    report(run, reply);
}

void BM_GetStateReplyLibxml2(benchmark::State& run) {
    walk_with_libxml2(run, replies(int(run.range(0))).state);
}

void BM_GetResultsReplyLibxml2(benchmark::State& run) {
    walk_with_libxml2(run, replies(int(run.range(0))).results);
}

// The poll joins every task to its project, workunit, application and
// version: four lookups per task, which must not grow with the task count.
void BM_JoinTasks(benchmark::State& run) {
    const Replies& r = replies(int(run.range(0)));
    CC_STATE state;
    RESULTS results;
    for (const std::string* text : {&r.state, &r.results}) {
        MIOFILE in;
        in.init_buf_read(text->c_str());
        XML_PARSER xp(&in);
        text == &r.state ? state.parse(xp) : parse_results(xp, results);
    }
    for (auto _ : run) {
        size_t joined = 0;
        for (const RESULT* t : results.results) {
            PROJECT* p = state.lookup_project(t->project_url);
            WORKUNIT* wu = p ? state.lookup_wu(p, t->wu_name) : nullptr;
            APP* app = wu ? state.lookup_app(p, wu->app_name) : nullptr;
            joined += app && state.lookup_app_version(p, app, t->version_num, t->plan_class);
        }
        benchmark::DoNotOptimize(joined);
    }
    run.SetItemsProcessed(int64_t(run.iterations()) * int64_t(results.results.size()));
}

}  // namespace

BENCHMARK(BM_GetStateReply)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetStateReplyLibxml2)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetResultsReply)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetResultsReplyLibxml2)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinTasks)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
