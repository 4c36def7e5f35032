#pragma once

struct TwSettings;

// The few scalar settings that poller and LAN scan threads read while the
// GUI thread may replace gSettings. They are mirrored in atomics, published
// whenever gSettings is loaded or saved; a reader may act on the values from
// before a change for one more cycle.
struct TwThreadSettings {
    bool cpu_long_average;
    bool warn_deadline;
    int deadline_days;
    double deadline_hours;
    int scan_timeout_ms;
    int scan_slow_timeout_ms;
};

// The latest published values, each read whole; any thread. Before the
// first publication they are the defaults.
TwThreadSettings TwThreadSettingsNow();

// Publishes the scalars of `settings` (GUI thread). TwSettings::Load and
// Save call it for gSettings; call it after changing gSettings without saving.
void TwPublishThreadSettings(const TwSettings& settings);
