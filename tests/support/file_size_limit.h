#pragma once

#include <sys/resource.h>

#include <csignal>

// While it lives, no file this process writes may grow past `bytes`: a
// longer write fails (EFBIG) as it would on a full disk. The tests run as
// root, so a read-only folder cannot make a write fail. The signal the
// kernel sends with the failure is ignored meanwhile.
class TwFileSizeLimit {
  public:
    explicit TwFileSizeLimit(rlim_t bytes) : oldSignal_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~TwFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    TwFileSizeLimit(const TwFileSizeLimit&) = delete;
    TwFileSizeLimit& operator=(const TwFileSizeLimit&) = delete;

  private:
    void (*oldSignal_)(int);
    rlimit old_{};
};
