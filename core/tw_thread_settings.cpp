#include "core/tw_thread_settings.h"

#include <atomic>

#include "core/tw_settings.h"

namespace {

// Relaxed order suffices: each value stands alone, and a reader needs no
// other memory published together with it.
constexpr auto kRelaxed = std::memory_order_relaxed;

struct Mirror {
    std::atomic<bool> cpu_long_average;
    std::atomic<bool> warn_deadline;
    std::atomic<int> deadline_days;
    std::atomic<double> deadline_hours;
    std::atomic<int> scan_timeout_ms;
    std::atomic<int> scan_slow_timeout_ms;

    explicit Mirror(const TwSettings& settings) { Store(settings); }

    void Store(const TwSettings& s) {
        cpu_long_average.store(s.cpu_long_average, kRelaxed);
        warn_deadline.store(s.warn_deadline, kRelaxed);
        deadline_days.store(s.deadline_days, kRelaxed);
        deadline_hours.store(s.deadline_hours, kRelaxed);
        scan_timeout_ms.store(s.scan_timeout_ms, kRelaxed);
        scan_slow_timeout_ms.store(s.scan_slow_timeout_ms, kRelaxed);
    }
};

// Built on first use from the defaults, so it is ready whichever static
// initialiser or thread reaches it first.
Mirror& TheMirror() {
    static Mirror mirror{TwSettings()};
    return mirror;
}

}  // namespace

TwThreadSettings TwThreadSettingsNow() {
    const Mirror& m = TheMirror();
    return {m.cpu_long_average.load(kRelaxed), m.warn_deadline.load(kRelaxed),
            m.deadline_days.load(kRelaxed),    m.deadline_hours.load(kRelaxed),
            m.scan_timeout_ms.load(kRelaxed),  m.scan_slow_timeout_ms.load(kRelaxed)};
}

void TwPublishThreadSettings(const TwSettings& settings) {
    TheMirror().Store(settings);
}
