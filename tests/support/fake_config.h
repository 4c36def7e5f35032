// Configuration requests of the fake client: "cc_config.xml", proxy
// settings and per-project "app_config.xml", kept as the texts a client
// was sent and served back the way a client answers.
#pragma once

#include <map>
#include <string>

#include "tests/support/fake_client.h"

struct FakeConfig {
    // The "cc_config" element, as set_cc_config last stored it.
    std::string cc_config = "<cc_config>\n</cc_config>\n";
    // The "proxy_info" element, as set_proxy_settings last stored it.
    std::string proxy_info = "<proxy_info>\n</proxy_info>\n";
    // The "app_config" texts by project URL (both as sent).
    std::map<std::string, std::string> app_configs;
    int reread_count = 0;  // read_cc_config requests served
};

// Serves get/set_cc_config, read_cc_config, get/set_proxy_settings and
// get/set_app_config from config, which must outlive the fake's server.
// Touch config from other threads only inside fake.locked().
void serve_config(FakeClient& fake, FakeConfig& config);
