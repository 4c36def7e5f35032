// Runs a window manager (openbox) on the test display while a
// TwWindowManager lives, so windows are framed, placed, maximised and
// resized as on a desktop: without one, the X server applies every request
// as it comes and hides what a user sees. Windowed tests hold the display
// one at a time, so no other test meets this manager.
//
//   TwWindowManager manager;
//   if (!manager.Running()) GTEST_SKIP() << "openbox is not installed";
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

extern char** environ;

class TwWindowManager {
  public:
    TwWindowManager() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-wm-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        folder_ = pattern;
        // The manager runs this once it manages the screen.
        const std::string ready = "touch " + (folder_ / "ready").string();
        const char* argv[] = {"openbox", "--sm-disable", "--startup", ready.c_str(), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        if (::posix_spawnp(&pid_, "openbox", &quiet, nullptr, const_cast<char**>(argv), environ) !=
            0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&quiet);
        if (pid_ > 0 && !AwaitReady()) {
            Stop();
        }
    }
    ~TwWindowManager() {
        Stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TwWindowManager(const TwWindowManager&) = delete;
    TwWindowManager& operator=(const TwWindowManager&) = delete;

    bool Running() const { return pid_ > 0; }

  private:
    bool AwaitReady() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(folder_ / "ready")) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;  // ended before it was ready
                return false;
            }
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // The manager hands its windows back to the screen as it ends.
    void Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

    std::filesystem::path folder_;
    pid_t pid_ = -1;
};
