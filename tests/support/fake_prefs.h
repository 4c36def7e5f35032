// Host description and computing preferences of a fake client, kept as a
// real client keeps them: a preferences file, an override file, and the
// working preferences made of the two when the override is (re-)read.
//
//   FakePrefs prefs(fake);               // installs the handlers below on fake
//   prefs.set_override("");              // the client has no override
//   rpc.set_global_prefs_override_struct(p, mask);   // stored as the override text
//   rpc.read_global_prefs_override();    // working = file + override
//
// Handled requests: "get_host_info", "get_global_prefs_file",
// "get_global_prefs_working", "get_global_prefs_override",
// "set_global_prefs_override", "read_global_prefs_override".
#pragma once

#include <memory>
#include <string>

#include "tests/support/fake_client.h"

// A "<host_info>" block with one NVIDIA device, for replies that carry one.
std::string fake_host_info_block(const std::string& domain_name);

// The preferences file a fake client starts with.
extern const char FAKE_PREFS_FILE[];

class FakePrefs {
  public:
    // fake must outlive this object's use; the handlers keep their own state.
    explicit FakePrefs(FakeClient& fake);

    void set_host_info(std::string block);
    // An empty text means the client has no such file.
    void set_prefs_file(std::string text);  // also rebuilds the working preferences
    void set_override(std::string text);    // as "set_global_prefs_override" stores it
    // An override the client has already read: the working preferences follow it.
    void install_override(std::string text);
    std::string override_text() const;
    std::string working_text() const;
    int override_reads() const;  // "read_global_prefs_override" requests served

  private:
    struct State;
    FakeClient& fake_;
    std::shared_ptr<State> state_;
};
