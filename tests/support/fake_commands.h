// Commands for the fake client, acting on its simulated state: task, project
// and transfer commands, run, GPU and network modes with their durations,
// benchmarks, quit, the all-projects list, and account look-up, project
// attach and account-manager requests whose polls answer -204 a scripted
// number of times before their result.
//
//   auto state = std::make_shared<FakeState>(make_fake_state({}));
//   auto control = std::make_shared<FakeControl>(make_fake_control());
//   serve_fake_state(fake, state);
//   serve_fake_commands(fake, state, control);
//
// Handlers run on the serving thread under the fake's lock: read or change
// state and control from elsewhere inside fake.locked().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FakeClient;
struct FakeState;

// One of the client's three modes: 1 always, 2 by preferences, 3 never.
struct FakeRunMode {
    int perm = 2;
    int temp = 0;      // a mode set for a while; 0 when none
    double until = 0;  // when temp ends (seconds since 1970)

    // The mode in force at now, and the seconds its temporary setting has left.
    int current(double now) const;
    double delay(double now) const;
};

// An account the fake's projects and account managers know.
struct FakeAccount {
    std::string url;    // of the project or account manager
    std::string email;  // lower case, as the client sends it
    std::string user_name;
    std::string password;
    std::string authenticator;
};

struct FakeListedProject {
    std::string name, url, general_area, specific_area, description, home, image;
    std::vector<std::string> platforms;
};

struct FakeListedManager {
    std::string name, url, description, image;
};

// A job a request started in the client; its poll answers -204 while
// polls_left is above 0, then the result.
struct FakeJob {
    bool started = false;
    int polls_left = 0;
    int error_num = 0;  // the result: 0 done, or the client's error
    std::string error_msg;
    std::string authenticator;  // of a look-up
    std::vector<std::string> messages;
    std::function<void()> on_done;  // the job's effect, run once when it reports done
};

// The -204 replies each kind of job gives before its result.
struct FakePollRounds {
    int lookup = 2;
    int attach = 2;
    int acct_mgr = 2;
};

struct FakeControl {
    FakeRunMode run, gpu, network;
    int benchmarks_run = 0;
    bool quit_requested = false;
    std::vector<FakeListedProject> listed_projects;  // as the client sends them: unsorted
    std::vector<FakeListedManager> listed_managers;
    std::vector<FakeAccount> accounts;
    FakePollRounds poll_rounds;
    std::string acct_mgr_name, acct_mgr_url;  // the manager the client has joined
    FakeJob lookup, attach, acct_mgr;
};

// Listed projects in mixed letter case and order, two account managers,
// and an account on the first listed project and on the first manager.
FakeControl make_fake_control();

// The reply texts, without the reply envelope.
std::string fake_cc_status_text(const FakeControl& control, double now);
std::string fake_all_projects_text(const FakeControl& control);

// Registers the command handlers on fake.
void serve_fake_commands(FakeClient& fake, std::shared_ptr<FakeState> state,
                         std::shared_ptr<FakeControl> control);
