// A poller watching one fake client with a generated state, and the
// snapshots it hands over with the time each arrived.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/tw_poller.h"
#include "tests/support/fake_client.h"
#include "tests/support/fake_state.h"

class PollerTest : public ::testing::Test {
  protected:
    using Clock = std::chrono::steady_clock;
    static constexpr const char* kPassword = "secret";

    FakeServer server;
    FakeClient& fake = *server.add();
    std::shared_ptr<FakeState> state;

    void SetUp() override {
        fake.set_password(kPassword);
        state = std::make_shared<FakeState>(make_fake_state(
            {.projects = 2, .tasks = 20, .transfers = 2, .old_results = 3, .messages = 5}));
        serve_fake_state(fake, state);
    }

    void TearDown() override { poller.reset(); }

    // Starts a poller for the fake (or for another loopback `port`).
    void StartPoller(int interval_ms, int offset_ms = 0, int port = 0) {
        poller = std::make_unique<TwPoller>();
        poller->computer.name = wxS("box");
        poller->computer.host = wxS("127.0.0.1");
        poller->computer.port = port ? port : fake.port();
        poller->computer.password = kPassword;
        poller->interval_ms = interval_ms;
        poller->offset_ms = offset_ms;
        poller->callback = [this](std::shared_ptr<TwSnapshot> snapshot) {
            std::lock_guard lock(mutex_);
            snapshots_.push_back(std::move(snapshot));
            arrivals_.push_back(Clock::now());
            arrived_.notify_all();
        };
        started_ = Clock::now();
        poller->Start();
    }

    // Snapshot number `n` (from 1), waiting for it up to `timeout`; null when it
    // did not come.
    std::shared_ptr<TwSnapshot> Snapshot(
        size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, timeout, [&] { return snapshots_.size() >= n; });
        return snapshots_.size() >= n ? snapshots_[n - 1] : nullptr;
    }

    // When snapshot `n` (from 1, already there) arrived.
    Clock::time_point ArrivalOf(size_t n) {
        std::lock_guard lock(mutex_);
        return arrivals_.at(n - 1);
    }

    size_t SnapshotCount() {
        std::lock_guard lock(mutex_);
        return snapshots_.size();
    }

    // Stops the poller and waits for its thread; its members are then safe to read.
    void StopPoller() {
        poller->RequestStop();
        poller->thread.join();
    }

    // The first element of every request the fake has received, in order.
    std::vector<std::string> Requests() {
        std::vector<std::string> elements;
        for (const FakeRequest& request : fake.requests())
            elements.push_back(request.element);
        return elements;
    }

    // Waits until the latest request is `element`, up to `timeout`; false when
    // it did not come (a busy machine may take long to get there).
    bool WaitForRequest(const std::string& element,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto give_up = Clock::now() + timeout;
        while (Clock::now() < give_up) {
            const auto requests = Requests();
            if (!requests.empty() && requests.back() == element)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::unique_ptr<TwPoller> poller;
    Clock::time_point started_;

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::shared_ptr<TwSnapshot>> snapshots_;
    std::vector<Clock::time_point> arrivals_;
};
