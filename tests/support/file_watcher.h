#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

// Looks at one file again and again on a thread of its own, as another
// program reading it would, while a test rewrites it; Stop() tells what it
// found. Besides the file it looks at every other file in its folder, a
// writer's temporary file included.
class TwFileWatcher {
  public:
    struct Seen {
        int reads = 0;           // times the file was opened and read
        int missing = 0;         // times it could not be opened
        int empty = 0;           // reads that found no byte
        int partial = 0;         // reads of a text that `whole` refused
        int open_to_others = 0;  // looks at a file readable by others than its owner
    };

    TwFileWatcher(std::filesystem::path file, std::function<bool(const std::string&)> whole)
        : file_(std::move(file)), whole_(std::move(whole)), thread_([this] {
              while (!done_.load()) {
                  LookAtFolder();
                  LookAtFile();
              }
          }) {}
    ~TwFileWatcher() { Stop(); }
    TwFileWatcher(const TwFileWatcher&) = delete;
    TwFileWatcher& operator=(const TwFileWatcher&) = delete;

    Seen Stop() {
        done_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        return seen_;
    }

  private:
    static bool OwnerOnly(mode_t mode) { return (mode & 077) == 0; }

    void LookAtFolder() {
        std::error_code error;
        for (std::filesystem::directory_iterator it(file_.parent_path(), error), end;
             !error && it != end; it.increment(error)) {
            struct stat st {};
            if (::lstat(it->path().c_str(), &st) == 0 && !OwnerOnly(st.st_mode)) {
                ++seen_.open_to_others;
            }
        }
    }

    void LookAtFile() {
        const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            ++seen_.missing;
            return;
        }
        struct stat st {};
        if (::fstat(fd, &st) == 0 && !OwnerOnly(st.st_mode)) {
            ++seen_.open_to_others;
        }
        std::string text;
        char buffer[65536];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<size_t>(n));
        }
        ::close(fd);
        ++seen_.reads;
        if (text.empty()) {
            ++seen_.empty;
        } else if (!whole_(text)) {
            ++seen_.partial;
        }
    }

    const std::filesystem::path file_;
    const std::function<bool(const std::string&)> whole_;
    std::atomic<bool> done_{false};
    Seen seen_;  // the watcher's own until Stop() joins it
    std::thread thread_;
};

// True when `text` ends with `tail`.
inline bool TwEndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
