// Records the warnings and criticals that the toolkit and its libraries log
// through GLib while a TwToolkitLog lives; every message still reaches
// standard error as before. The program linking this needs GLib itself.
//
//   TwToolkitLog log;
//   ... build and use windows ...
//   EXPECT_EQ(log.Messages(), std::vector<std::string>());
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

// GLib's own calls, declared as its C interface has them: its headers are
// not part of the build, its library is.
extern "C" {
struct TwGLogField {
    const char* key;
    const void* value;
    long length;  // below 0: a nul-terminated text
};
using TwGLogWriter = int (*)(int level, const TwGLogField* fields, std::size_t count, void* data);
void g_log_set_writer_func(TwGLogWriter writer, void* data, void (*free_data)(void*));
int g_log_writer_default(int level, const TwGLogField* fields, std::size_t count, void* data);
}

class TwToolkitLog {
  public:
    TwToolkitLog() {
        // GLib takes one writer per process: it is set once and stays.
        static std::once_flag installed;
        std::call_once(installed, [] { g_log_set_writer_func(&Write, nullptr, nullptr); });
        std::lock_guard lock(Mutex());
        Active() = this;
    }
    ~TwToolkitLog() {
        std::lock_guard lock(Mutex());
        Active() = nullptr;
    }
    TwToolkitLog(const TwToolkitLog&) = delete;
    TwToolkitLog& operator=(const TwToolkitLog&) = delete;

    // Each recorded message as "domain: text", oldest first.
    std::vector<std::string> Messages() const {
        std::lock_guard lock(Mutex());
        return messages_;
    }

  private:
    static constexpr int kCritical = 1 << 3;
    static constexpr int kWarning = 1 << 4;

    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static TwToolkitLog*& Active() {
        static TwToolkitLog* active = nullptr;
        return active;
    }

    static std::string Field(const TwGLogField* fields, std::size_t count, const std::string& key) {
        for (std::size_t i = 0; i < count; ++i) {
            if (key == fields[i].key) {
                const auto* text = static_cast<const char*>(fields[i].value);
                return fields[i].length < 0 ? std::string(text)
                                            : std::string(text, std::size_t(fields[i].length));
            }
        }
        return {};
    }

    // May run on any thread that logs.
    static int Write(int level, const TwGLogField* fields, std::size_t count, void* data) {
        if ((level & (kCritical | kWarning)) != 0) {
            std::lock_guard lock(Mutex());
            if (TwToolkitLog* log = Active()) {
                log->messages_.push_back(Field(fields, count, "GLIB_DOMAIN") + ": " +
                                         Field(fields, count, "MESSAGE"));
            }
        }
        return g_log_writer_default(level, fields, count, data);
    }

    std::vector<std::string> messages_;
};
