/*
 * Stresses TwThreadSettingsNow against concurrent saves. Four reader threads take snapshots in a
 * loop while the main thread assigns gSettings alternately from two TwSettings and calls Save, 40
 * times in all. A snapshot counts as torn if any checked field holds a value from neither set.
 * Fields are checked one by one, so a snapshot mixing the two sets still passes.
 */
#include "core/tw_thread_settings.h"

#include <atomic>
#include <thread>
#include <vector>

#include "core/tw_settings.h"
#include "tests/core/config_fixture.h"

namespace {

using ThreadSettingsTest = ConfigTest;

// The GUI thread saves gSettings over and over, flipping between two sets of
// values, while reader threads poll the mirror as pollers and scan workers do.
TEST_F(ThreadSettingsTest, ReadersSeeWholeValuesWhileTheGuiThreadSaves) {
    TwSettings first;
    TwSettings second;
    second.cpu_long_average = false;
    second.warn_deadline = true;
    second.deadline_days = 3;
    second.deadline_hours = 0.5;
    second.scan_timeout_ms = 900;
    second.scan_slow_timeout_ms = 8000;

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&] {
            while (!done.load()) {
                const TwThreadSettings s = TwThreadSettingsNow();
                const bool known =
                    (s.deadline_hours == 12.0 || s.deadline_hours == 0.5) &&
                    (s.scan_timeout_ms == 700 || s.scan_timeout_ms == 900) &&
                    (s.deadline_days == 0 || s.deadline_days == 3) &&
                    (s.scan_slow_timeout_ms == 4000 || s.scan_slow_timeout_ms == 8000);
                if (!known) {
                    torn.fetch_add(1);
                }
            }
        });
    }
    // Even rounds save `second` and odd rounds save `first`, so the last round, 39, leaves
    // `first`.
    for (int round = 0; round < 40; ++round) {
        gSettings = (round % 2 == 0) ? second : first;
        gSettings.Save();
    }
    // Set only after every save, so the readers poll for the whole saving period.
    done = true;
    for (std::thread& reader : readers) {
        reader.join();
    }

    EXPECT_EQ(torn.load(), 0);
    const TwThreadSettings last = TwThreadSettingsNow();  // round 39 saved `first`
    EXPECT_TRUE(last.cpu_long_average);
    EXPECT_EQ(last.deadline_hours, 12.0);
    EXPECT_EQ(last.scan_slow_timeout_ms, 4000);
}

}  // namespace
