// Stand-ins for the platform commands the program runs (the service
// manager, the client program), so no test ever runs the real ones. While a
// TwStandInCommands lives, PATH names its folder alone: a command finds its
// stand-in script or is missing, never falls through to the real program.
// Each script appends one line, its name and its arguments, to a log shared
// by all of them and exits with the code it was given.
//
//   TwStandInCommands commands;
//   commands.Add("systemctl", 1);
//   ... code that runs "systemctl start boinc-client" ...
//   EXPECT_EQ(commands.Calls(), (std::vector<std::string>{"systemctl start boinc-client"}));
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class TwStandInCommands {
  public:
    TwStandInCommands() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tw-commands-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            folder_ = pattern;
        log_ = folder_ / "calls.log";
        if (const char* path = std::getenv("PATH"))
            old_path_ = path;
        ::setenv("PATH", folder_.c_str(), 1);
    }
    ~TwStandInCommands() {
        if (old_path_)
            ::setenv("PATH", old_path_->c_str(), 1);
        else
            ::unsetenv("PATH");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TwStandInCommands(const TwStandInCommands&) = delete;
    TwStandInCommands& operator=(const TwStandInCommands&) = delete;

    // A stand-in for `name` that logs its call and exits with `exit_code`;
    // replaces an earlier one of that name.
    void Add(const std::string& name, int exit_code) {
        const std::filesystem::path script = folder_ / name;
        {
            // Built-ins only: PATH holds nothing else to run.
            std::ofstream out(script, std::ios::trunc);
            out << "#!/bin/sh\nprintf '%s\\n' \"" << name << " $*\" >> '" << log_.string()
                << "'\nexit " << exit_code << "\n";
        }
        ::chmod(script.c_str(), 0755);
    }

    // The calls so far, oldest first, each as "name arguments".
    std::vector<std::string> Calls() const {
        std::vector<std::string> calls;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);)
            calls.push_back(line);
        return calls;
    }

    // Whether `count` calls have come within `timeout`.
    bool AwaitCalls(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (Calls().size() < count && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Calls().size() >= count;
    }

  private:
    std::filesystem::path folder_;
    std::filesystem::path log_;
    std::optional<std::string> old_path_;
};
