// tarnwick-fakeclient: serves N fake clients on consecutive loopback ports until
// interrupted, each with a generated client state of its own that its commands change.
// The last --silent N of them accept connections but never answer.
//   tarnwick-fakeclient [--count N] [--base-port P] [--password TEXT] [--silent N]
//                       [--projects N] [--tasks N] [--transfers N] [--old-results N]
//                       [--messages N] [--notices N] [--days N]
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_client.h"
#include "tests/support/fake_commands.h"
#include "tests/support/fake_config.h"
#include "tests/support/fake_prefs.h"
#include "tests/support/fake_state.h"

namespace {

struct Arguments {
    int count = 1;
    int base_port = 31416;
    int silent = 0;
    std::string password;
    FakeStateCounts state;
};

// The options that set the generated state's counts.
int* state_count(FakeStateCounts& counts, const char* option) {
    struct Option {
        const char* name;
        int FakeStateCounts::*count;
    } options[] = {
        {"--projects", &FakeStateCounts::projects},
        {"--tasks", &FakeStateCounts::tasks},
        {"--transfers", &FakeStateCounts::transfers},
        {"--old-results", &FakeStateCounts::old_results},
        {"--messages", &FakeStateCounts::messages},
        {"--notices", &FakeStateCounts::notices},
        {"--days", &FakeStateCounts::days},
    };
    for (const Option& o : options) {
        if (!std::strcmp(option, o.name))
            return &(counts.*o.count);
    }
    return nullptr;
}

bool parse_arguments(int argc, char** argv, Arguments& args) {
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--count")) {
            args.count = std::atoi(argv[i + 1]);
        } else if (!std::strcmp(argv[i], "--base-port")) {
            args.base_port = std::atoi(argv[i + 1]);
        } else if (!std::strcmp(argv[i], "--silent")) {
            args.silent = std::atoi(argv[i + 1]);
        } else if (!std::strcmp(argv[i], "--password")) {
            args.password = argv[i + 1];
        } else if (int* count = state_count(args.state, argv[i])) {
            *count = std::atoi(argv[i + 1]);
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && args.count > 0 && args.silent >= 0 && args.base_port > 0 &&
           args.base_port + args.count - 1 <= 65535;
}

// Many clients need more descriptors than the usual soft limit of 1024.
void raise_open_file_limit() {
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!parse_arguments(argc, argv, args)) {
        std::fprintf(stderr,
                     "usage: %s [--count N] [--base-port P] [--password TEXT] [--silent N]\n"
                     "       [--projects N] [--tasks N] [--transfers N] [--old-results N]\n"
                     "       [--messages N] [--notices N] [--days N]\n",
                     argv[0]);
        return 2;
    }
    raise_open_file_limit();
    // Block the stop signals before the serving thread starts, so only sigwait sees them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    // Declared before the server, which must stop serving them first.
    std::vector<std::unique_ptr<FakeConfig>> configs;
    FakeServer server;
    std::vector<std::unique_ptr<FakePrefs>> prefs;
    for (int i = 0; i < args.count; ++i) {
        FakeClient* client = server.add(args.base_port + i);
        if (!client)
            return 1;
        client->set_password(args.password);
        const std::string host = "fakehost-" + std::to_string(i + 1);
        prefs.push_back(std::make_unique<FakePrefs>(*client));
        prefs.back()->set_host_info(fake_host_info_block(host));
        auto state = std::make_shared<FakeState>(make_fake_state(args.state));
        state->domain_name = host;
        serve_fake_state(*client, state);
        serve_fake_commands(*client, state, std::make_shared<FakeControl>(make_fake_control()));
        configs.push_back(std::make_unique<FakeConfig>());
        serve_config(*client, *configs.back());
        if (i >= args.count - args.silent)
            client->set_mode(FakeMode::silent);
    }
    std::printf("serving %d fake clients on 127.0.0.1:%d-%d\n", args.count, args.base_port,
                args.base_port + args.count - 1);
    std::fflush(stdout);
    int signal_number;
    sigwait(&stop, &signal_number);
    return 0;
}
