// Fake clients standing in for named computers, each with its own generated
// state and command handling, for tests of commands on many computers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <wx/string.h>

#include "tests/support/fake_client.h"
#include "tests/support/fake_commands.h"
#include "tests/support/fake_config.h"
#include "tests/support/fake_prefs.h"
#include "tests/support/fake_state.h"

struct FakeComputer {
    FakeClient* fake = nullptr;
    std::shared_ptr<FakeState> state;
    std::shared_ptr<FakeControl> control;
    std::unique_ptr<FakePrefs> prefs;
    // Touch only inside fake->locked() while the client serves.
    std::unique_ptr<FakeConfig> config;

    // How many requests with this first element the client has received.
    size_t Received(const std::string& element) const {
        const std::vector<FakeRequest> requests = fake->requests();
        return std::count_if(requests.begin(), requests.end(),
                             [&](const FakeRequest& r) { return r.element == element; });
    }

    // Whether `count` such requests came within `timeout`.
    bool AwaitCount(const std::string& element, size_t count,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (Received(element) < count && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Received(element) >= count;
    }

    // The last such request's text; empty when none came within `timeout`.
    std::string AwaitRequest(const std::string& element,
                             std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        do {
            const std::vector<FakeRequest> requests = fake->requests();
            for (auto r = requests.rbegin(); r != requests.rend(); ++r)
                if (r->element == element)
                    return r->text;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < end);
        return {};
    }
};

class FakeComputers {
  public:
    static constexpr const char* kPassword = "secret";

    // A serving fake client for `name`: two projects, each with two tasks of
    // every kind, preferences and a client configuration.
    FakeComputer& Add(const wxString& name) {
        FakeComputer& computer = computers_[name];
        computer.fake = server_.add();
        computer.fake->set_password(kPassword);
        computer.state = std::make_shared<FakeState>(make_fake_state({.projects = 2,
                                                                      .tasks = 4 * kFakeTaskKinds,
                                                                      .transfers = 8,
                                                                      .old_results = 2,
                                                                      .messages = 3}));
        computer.control = std::make_shared<FakeControl>(make_fake_control());
        serve_fake_state(*computer.fake, computer.state);
        serve_fake_commands(*computer.fake, computer.state, computer.control);
        computer.prefs = std::make_unique<FakePrefs>(*computer.fake);
        computer.config = std::make_unique<FakeConfig>();
        serve_config(*computer.fake, *computer.config);
        return computer;
    }

    // A fake client for `name` that accepts connections and never answers.
    FakeComputer& AddSilent(const wxString& name) {
        FakeComputer& computer = Add(name);
        computer.fake->set_mode(FakeMode::silent);
        return computer;
    }

    FakeComputer& operator[](const wxString& name) { return computers_.at(name); }

  private:
    // Declared first so the server, stopped first, never serves a
    // configuration that is gone.
    std::map<wxString, FakeComputer> computers_;
    FakeServer server_;
};
