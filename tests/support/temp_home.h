#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// A fresh, empty HOME for one test, with the common file-creation mask 022.
// Restores HOME and the mask and removes the folder on destruction.
class TwTempHome {
  public:
    TwTempHome() : oldMask_(::umask(022)) {
        if (const char* home = std::getenv("HOME")) {
            oldHome_ = home;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-home-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
        ::setenv("HOME", path_.c_str(), 1);
    }
    ~TwTempHome() {
        if (oldHome_) {
            ::setenv("HOME", oldHome_->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
        ::umask(oldMask_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TwTempHome(const TwTempHome&) = delete;
    TwTempHome& operator=(const TwTempHome&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    mode_t oldMask_;
    std::optional<std::string> oldHome_;
    std::filesystem::path path_;
};
