// A kill at the moment a program writes: the action runs in a child process
// that the kernel ends (SIGXFSZ) at its first write past a size, as a kill
// or a power cut would end it there.
//
//   EXPECT_TRUE(TwKilledAtWrite(4096, [] { TwSettings().Save(); }));
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

// Runs `action` in a child in which no file may grow past `bytes`. True when
// the child was killed at such a write; false when the action ran to its end.
inline bool TwKilledAtWrite(rlim_t bytes, const std::function<void()>& action) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        action();
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGXFSZ;
}
