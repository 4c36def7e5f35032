/*
 * Serves the client's configuration requests from a FakeConfig. Each set handler pulls a fragment
 * out of the request text with plain string searches, stores it as sent and answers with a success
 * element. Each get handler returns the stored text unchanged. The handlers that serve_config
 * registers capture config by reference, so the test and the serving thread share one object.
 * read_cc_config changes nothing but its counter.
 */
#include "tests/support/fake_config.h"

namespace {

// The reply body for every successful set or re-read.
const char kSuccess[] = "<success/>\n";

// The text between the first open and the next close after it; empty when
// either is missing.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
    // For text "<url>a</url>" with open "<url>" and close "</url>", start moves past the open tag
    // to 5, end is found at 6, and the result is "a".
    size_t start = text.find(open);
    if (start == std::string::npos)
        return "";
    start += open.size();
    size_t end = text.find(close, start);
    if (end == std::string::npos)
        return "";
    return text.substr(start, end - start);
}

// The whole element name opens, through its end tag and one line feed.
std::string element(const std::string& text, const std::string& name) {
    // The end tag is only found with its line feed. When the open tag is missing, start is npos,
    // the search for the close from there finds nothing, and the result is empty.
    std::string close = "</" + name + ">\n";
    size_t start = text.find("<" + name + ">");
    size_t end = text.find(close, start);
    if (start == std::string::npos || end == std::string::npos)
        return "";
    return text.substr(start, end + close.size() - start);
}

FakeReply store_cc_config(FakeConfig& config, const FakeRequest& request) {
    std::string text = between(request.text, "<set_cc_config>\n", "</set_cc_config>\n");
    // The whole set_cc_config body is stored, not just the element, but only when it holds a
    // complete cc_config element.
    if (element(text, "cc_config").empty()) {
        return FakeReply::body("<error>Missing cc_config</error>\n");
    }
    config.cc_config = text;
    return FakeReply::body(kSuccess);
}

FakeReply store_proxy(FakeConfig& config, const FakeRequest& request) {
    std::string proxy = element(request.text, "proxy_info");
    if (proxy.empty())
        return FakeReply::body("<error>Missing proxy_info</error>\n");
    config.proxy_info = proxy;
    return FakeReply::body(kSuccess);
}

FakeReply serve_app_config(FakeConfig& config, const FakeRequest& request) {
    // A request without a url looks up an empty key, which store_app_config never stores.
    auto found = config.app_configs.find(between(request.text, "<url>", "</url>"));
    if (found == config.app_configs.end()) {
        return FakeReply::body("<error>app_config.xml not found</error>\n");
    }
    return FakeReply::body(found->second);
}

FakeReply store_app_config(FakeConfig& config, const FakeRequest& request) {
    std::string url = between(request.text, "<url>", "</url>");
    if (url.empty())
        return FakeReply::body("<error>Missing URL</error>\n");
    // Everything after the url's end-tag line up to the closing request tag; empty when that tag
    // is missing, and it replaces any earlier text for the same URL.
    config.app_configs[url] = between(request.text, "</url>\n", "</set_app_config>\n");
    return FakeReply::body(kSuccess);
}

}  // namespace

void serve_config(FakeClient& fake, FakeConfig& config) {
    fake.handle("get_cc_config",
                [&](const FakeRequest&) { return FakeReply::body(config.cc_config); });
    fake.handle("set_cc_config",
                [&](const FakeRequest& request) { return store_cc_config(config, request); });
    fake.handle("read_cc_config", [&](const FakeRequest&) {
        // Only counted: the stored cc_config is not parsed or applied.
        config.reread_count++;
        return FakeReply::body(kSuccess);
    });
    fake.handle("get_proxy_settings",
                [&](const FakeRequest&) { return FakeReply::body(config.proxy_info); });
    fake.handle("set_proxy_settings",
                [&](const FakeRequest& request) { return store_proxy(config, request); });
    fake.handle("get_app_config",
                [&](const FakeRequest& request) { return serve_app_config(config, request); });
    fake.handle("set_app_config",
                [&](const FakeRequest& request) { return store_app_config(config, request); });
}
