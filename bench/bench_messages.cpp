// The first poll of a client with a full event log: the messages reply read
// into MESSAGE records, then one message row per record.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "core/tw_rows.h"
#include "rpc/message.h"
#include "rpc/parse.h"
#include "tests/support/fake_client.h"
#include "tests/support/fake_state.h"

namespace {

// Builds each reply body once per message count and keeps it in a function-local map, so both
// benchmarks reuse the same text for the same argument.
const std::string& reply(int messages) {
    static std::map<int, std::string> made;
    auto it = made.find(messages);
    if (it == made.end()) {
        FakeState s = make_fake_state({.messages = messages}, 1.7e9);
        // emplace returns the iterator to the new entry, which the return below then reads.
        it = made.emplace(messages, FakeReply::body(fake_messages_text(s, 0)).bytes).first;
    }
    return it->second;
}

// The MIOFILE reads straight from text's buffer, so text must stay unchanged until parse_messages
// returns.
void read_messages(const std::string& text, MESSAGES& messages) {
    MIOFILE in;
    in.init_buf_read(text.c_str());
    XML_PARSER xp(&in);
    parse_messages(xp, messages);
}

void BM_GetMessagesReply(benchmark::State& run) {
    const std::string& text = reply(int(run.range(0)));
    MESSAGES messages;
    for (auto _ : run) {
        // Each pass starts from an empty set, so records from earlier passes do not pile up.
        messages.clear();
        read_messages(text, messages);
        benchmark::DoNotOptimize(messages.messages.data());
    }
    // Iterations times reply size, so the report shows parsing throughput.
    run.SetBytesProcessed(int64_t(run.iterations()) * int64_t(text.size()));
    // Record count of the last pass, a check that the reply held the requested 2000 messages.
    run.counters["messages"] = double(messages.messages.size());
}

void BM_BuildMessageRows(benchmark::State& run) {
    MESSAGES messages;
    // The reply is parsed once outside the loop, so only row building is timed.
    read_messages(reply(int(run.range(0))), messages);
    const wxString computer = "alpha";
    for (auto _ : run) {
        std::vector<TwMessageRow> rows;
        // Reserving first keeps vector growth out of the timed work.
        rows.reserve(messages.messages.size());
        for (const MESSAGE* m : messages.messages)
            TwBuildMessageRow(rows.emplace_back(), *m, computer);
        benchmark::DoNotOptimize(rows.data());
    }
    run.SetItemsProcessed(int64_t(run.iterations()) * int64_t(messages.messages.size()));
}

}  // namespace

// Arg(2000) is the message count that reply receives through range(0).
BENCHMARK(BM_GetMessagesReply)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildMessageRows)->Arg(2000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
