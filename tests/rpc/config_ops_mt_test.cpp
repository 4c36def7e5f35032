// The configuration and proxy operations against the fake client.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "rpc/app_config.h"
#include "rpc/cc_config.h"
#include "rpc/error_numbers.h"
#include "rpc/gui_rpc_client.h"
#include "rpc/proxy_info.h"
#include "tests/rpc/config_text.h"
#include "tests/rpc/reply_reader.h"
#include "tests/rpc/sample_config.h"
#include "tests/support/fake_client.h"
#include "tests/support/fake_config.h"

namespace {

// The server adds one fake client that serves config, and rpc connects to it on the loopback
// address. The declaration order matters because members are destroyed in reverse: rpc goes first,
// then server, then config. That keeps config alive for as long as the server that serves it.
class ConfigOps : public ::testing::Test {
  protected:
    void SetUp() override {
        fake = server.add();
        ASSERT_NE(fake, nullptr);
        // With auth off, each test can send operations without an authorization exchange first.
        fake->set_require_auth(false);
        serve_config(*fake, config);
        ASSERT_EQ(rpc.init("127.0.0.1", fake->port()), 0);
    }

    // Tests compare this count before and after a call to tell whether anything reached the fake.
    size_t request_count() const { return fake->requests().size(); }
    std::string last_request() const { return fake->requests().back().text; }
    // The copy is made inside fake->locked, so it is never taken while the fake is handling a
    // request.
    FakeConfig stored() const {
        return fake->locked([&] { return config; });
    }

    FakeConfig config;
    FakeServer server;
    FakeClient* fake = nullptr;
    RPC_CLIENT rpc;
};

// The password holds < and &, which the tests expect escaped as &lt; and &amp;. socks_version only
// shows up in the V6 request text.
GR_PROXY_INFO sample_proxy() {
    GR_PROXY_INFO pi;
    pi.http_server_name = "proxy.lan";
    pi.http_server_port = 3128;
    pi.http_user_name = "me";
    pi.http_user_passwd = "a<b&c";
    pi.socks_server_name = "socks.lan";
    pi.socks_server_port = 1080;
    pi.socks_version = 5;
    pi.socks5_user_name = "su";
    pi.socks5_user_passwd = "sp";
    pi.no_proxy = "localhost,.lan";
    return pi;
}

// name is a fixed char array, so it is filled with snprintf. The GPU usage values are later
// printed with six decimals.
APP_CONFIGS sample_app_configs() {
    APP_CONFIGS configs;
    APP_CONFIG app;
    snprintf(app.name, sizeof(app.name), "einstein");
    app.max_concurrent = 2;
    app.gpu_gpu_usage = 0.5;
    app.gpu_cpu_usage = 1;
    configs.apps.push_back(app);
    configs.project_max_concurrent = 4;
    return configs;
}

TEST_F(ConfigOps, RequestTexts) {
    struct Case {
        const char* name;
        std::function<int(RPC_CLIENT&)> call;
        std::string request;
    };
    // These fields are shared by both proxy setters and come before the point where their texts
    // differ.
    const char kProxyFields[] =
        "        <http_server_name>proxy.lan</http_server_name>\n"
        "        <http_server_port>3128</http_server_port>\n"
        "        <http_user_name>me</http_user_name>\n"
        "        <http_user_passwd>a&lt;b&amp;c</http_user_passwd>\n"
        "        <socks_server_name>socks.lan</socks_server_name>\n"
        "        <socks_server_port>1080</socks_server_port>\n";
    // set_proxy_settings writes no socks_version, so its tail goes straight to the SOCKS5 user
    // fields.
    const std::string proxy_tail = std::string(kProxyFields) +
                                   "        <socks5_user_name>su</socks5_user_name>\n"
                                   "        <socks5_user_passwd>sp</socks5_user_passwd>\n"
                                   "        <no_proxy>localhost,.lan</no_proxy>\n"
                                   "    </proxy_info>\n"
                                   "</set_proxy_settings>\n";
    const Case cases[] = {
        {"read_cc_config", [](RPC_CLIENT& c) { return c.read_cc_config(); }, "<read_cc_config/>"},
        {"get_cc_config",
         [](RPC_CLIENT& c) {
             CC_CONFIG config;
             LOG_FLAGS flags;
             return c.get_cc_config(config, flags);
         },
         "<get_cc_config/>"},
        {"set_cc_config",
         [](RPC_CLIENT& c) {
             // The expected request is kSampleConfigText inside set_cc_config, so sample_config,
             // sample_log_flags and that text must change together.
             CC_CONFIG config = sample_config();
             LOG_FLAGS flags = sample_log_flags();
             return c.set_cc_config(config, flags, 0);
         },
         "<set_cc_config>\n" + std::string(kSampleConfigText) + "</set_cc_config>\n"},
        {"set_cc_config_raw adds nothing after the text",
         [](RPC_CLIENT& c) {
             // The text has no trailing newline, and the closing tag follows it directly, which
             // shows nothing is added.
             std::string text = "<cc_config>\n</cc_config>";
             return c.set_cc_config_raw(&text);
         },
         "<set_cc_config>\n<cc_config>\n</cc_config></set_cc_config>\n"},
        {"get_proxy_settings",
         [](RPC_CLIENT& c) {
             GR_PROXY_INFO pi;
             return c.get_proxy_settings(pi);
         },
         "<get_proxy_settings/>"},
        {"set_proxy_settings without flags",
         [](RPC_CLIENT& c) {
             GR_PROXY_INFO pi = sample_proxy();
             return c.set_proxy_settings(pi);
         },
         "<set_proxy_settings>\n    <proxy_info>\n" + proxy_tail},
        {"set_proxy_settings with every flag",
         [](RPC_CLIENT& c) {
             GR_PROXY_INFO pi = sample_proxy();
             // Set flags are written as empty tags inside proxy_info, ahead of the shared fields.
             pi.use_http_proxy = pi.use_socks_proxy = pi.use_http_auth = true;
             return c.set_proxy_settings(pi);
         },
         "<set_proxy_settings>\n    <proxy_info>\n"
         "        <use_http_proxy/>\n        <use_socks_proxy/>\n        <use_http_auth/>\n" +
             proxy_tail},
        {"set_proxy_settingsV6",
         [](RPC_CLIENT& c) {
             GR_PROXY_INFO pi = sample_proxy();
             // V6 writes the flags before proxy_info with a three-space indent, and adds
             // socks_version 5 after the shared fields.
             pi.use_http_proxy = pi.use_http_auth = true;
             return c.set_proxy_settingsV6(pi);
         },
         "<set_proxy_settings>\n   <use_http_proxy/>\n   <use_http_auth/>\n    <proxy_info>\n" +
             std::string(kProxyFields) +
             "        <socks_version>5</socks_version>\n"
             "        <socks5_user_name>su</socks5_user_name>\n"
             "        <socks5_user_passwd>sp</socks5_user_passwd>\n"
             "        <no_proxy>localhost,.lan</no_proxy>\n"
             "    </proxy_info>\n"
             "</set_proxy_settings>\n"},
        {"get_app_config",
         [](RPC_CLIENT& c) {
             APP_CONFIGS configs;
             // The & in the URL must arrive as &amp;.
             return c.get_app_config("http://x.org/?a=1&b=2", configs);
         },
         "<get_app_config>\n    <url>http://x.org/?a=1&amp;b=2</url>\n</get_app_config>\n"},
        {"get_app_config_raw",
         [](RPC_CLIENT& c) {
             std::string raw;
             return c.get_app_config_raw("http://x.org/", raw);
         },
         "<get_app_config>\n    <url>http://x.org/</url>\n</get_app_config>\n"},
        {"set_app_config",
         [](RPC_CLIENT& c) {
             APP_CONFIGS configs = sample_app_configs();
             // The trailing < is escaped. fraction_done_exact and both report_results_immediately
             // tags are written as 0 even though the sample never sets them.
             return c.set_app_config("http://x.org/<", configs);
         },
         "<set_app_config>\n<url>http://x.org/&lt;</url>\n"
         "   <app_config>\n"
         "       <app>\n"
         "           <name>einstein</name>\n"
         "           <max_concurrent>2</max_concurrent>\n"
         "\t\t\t<gpu_versions>\n"
         "           <gpu_usage>0.500000</gpu_usage>\n"
         "           <cpu_usage>1.000000</cpu_usage>\n"
         "\t\t\t</gpu_versions>\n"
         "           <fraction_done_exact>0</fraction_done_exact>\n"
         "           <report_results_immediately>0</report_results_immediately>\n"
         "       </app>\n"
         "       <project_max_concurrent>4</project_max_concurrent>\n"
         "       <report_results_immediately>0</report_results_immediately>\n"
         "   </app_config>\n"
         "</set_app_config>\n"},
        {"set_app_config_raw adds nothing after the text",
         [](RPC_CLIENT& c) {
             std::string text = "<app_config/>";
             return c.set_app_config_raw("http://x.org/", &text);
         },
         "<set_app_config>\n<url>http://x.org/</url>\n<app_config/></set_app_config>\n"},
    };
    // Each call must send exactly one request. The return value is not checked here; only the text
    // is.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t before = request_count();
        c.call(rpc);
        ASSERT_EQ(request_count(), before + 1);
        EXPECT_EQ(last_request(), c.request);
    }
}

// Some writes return 0 whenever the exchange succeeds, whatever the reply says. Others judge the
// reply: an error element gives ERR_GENERIC and a status element gives its number. on_error
// separates the two groups.
TEST_F(ConfigOps, WritesReportTheTransportOrTheClientsAnswerAsEachShould) {
    struct Case {
        const char* name;
        std::function<int(RPC_CLIENT&)> call;
        int on_error;
    };
    const Case cases[] = {
        {"read_cc_config: transport only", [](RPC_CLIENT& c) { return c.read_cc_config(); }, 0},
        {"set_cc_config: transport only",
         [](RPC_CLIENT& c) {
             CC_CONFIG config;
             LOG_FLAGS flags;
             return c.set_cc_config(config, flags, 0);
         },
         0},
        {"set_proxy_settings: transport only",
         [](RPC_CLIENT& c) {
             GR_PROXY_INFO pi;
             return c.set_proxy_settings(pi);
         },
         0},
        {"set_proxy_settingsV6: transport only",
         [](RPC_CLIENT& c) {
             GR_PROXY_INFO pi;
             return c.set_proxy_settingsV6(pi);
         },
         0},
        {"set_cc_config_raw: judged",
         [](RPC_CLIENT& c) {
             std::string text = "<cc_config/>";
             return c.set_cc_config_raw(&text);
         },
         ERR_GENERIC},
        {"set_app_config: judged",
         [](RPC_CLIENT& c) {
             APP_CONFIGS configs;
             return c.set_app_config("http://x.org/", configs);
         },
         ERR_GENERIC},
        {"set_app_config_raw: judged",
         [](RPC_CLIENT& c) {
             std::string text = "<app_config/>";
             return c.set_app_config_raw("http://x.org/", &text);
         },
         ERR_GENERIC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This matcher takes any request, so the next call gets the error reply whatever it sends.
        fake->expect([](const FakeRequest&) { return true; },
                     FakeReply::body("<error>refused</error>\n"));
        EXPECT_EQ(c.call(rpc), c.on_error);
        fake->expect([](const FakeRequest&) { return true; },
                     FakeReply::body("<status>7</status>\n"));
        // With status 7, the transport-only calls still return 0, while the judged ones return 7.
        EXPECT_EQ(c.call(rpc), c.on_error ? 7 : 0);
    }
}

TEST_F(ConfigOps, CcConfigRoundTripKeepsEveryOption) {
    CC_CONFIG sent = sample_config();
    LOG_FLAGS sent_flags = sample_log_flags();
    ASSERT_EQ(rpc.set_cc_config(sent, sent_flags, 0), 0);
    ASSERT_EQ(rpc.read_cc_config(), 0);
    // read_cc_config has to reach the fake and make it reread once.
    EXPECT_EQ(stored().reread_count, 1);

    CC_CONFIG got;
    LOG_FLAGS got_flags;
    ASSERT_EQ(rpc.get_cc_config(got, got_flags), 0);
    auto text = [](const CC_CONFIG& c, const LOG_FLAGS& f) {
        return written([&](MIOFILE& out) { c.write(out, f); });
    };
    // Comparing the written text covers every option at once. The later checks spell out fields
    // where a loss would matter most.
    EXPECT_EQ(text(got, got_flags), text(sent, sent_flags));
    EXPECT_EQ(got.exclusive_apps, sent.exclusive_apps);
    EXPECT_EQ(got.rec_half_life, sent.rec_half_life);
    // The escaped password must come back unescaped.
    EXPECT_STREQ(got.proxy_info.http_user_passwd, "p<w&d");
}

TEST_F(ConfigOps, RawConfigIsTheReplyInsideItsEnvelope) {
    const std::string element = "<cc_config>\n<options><ncpus>3</ncpus></options>\n</cc_config>";
    fake->expect("<get_cc_config/>", FakeReply::raw("<boinc_gui_rpc_reply>\n" + element +
                                                    "\n</boinc_gui_rpc_reply>\n\003"));
    CC_CONFIG config;
    LOG_FLAGS flags;
    std::string raw = "old";
    ASSERT_EQ(rpc.get_cc_config_raw(config, flags, raw), 0);
    // raw gets everything between the envelope tags, including the newlines around the element.
    EXPECT_EQ(raw, "\n" + element + "\n");
    EXPECT_EQ(config.ncpus, 3);

    fake->expect("<get_cc_config/>",
                 FakeReply::raw("<boinc_gui_rpc_reply>\n" + element + "\n\003"));
    CC_CONFIG cut;
    raw = "old";
    EXPECT_EQ(rpc.get_cc_config_raw(cut, flags, raw), ERR_GENERIC);
    EXPECT_EQ(raw, "old");
    EXPECT_EQ(cut.ncpus, 3);

    RPC_CLIENT unconnected;
    // With no connection, ERR_CONNECT comes back before raw is touched.
    EXPECT_EQ(unconnected.get_cc_config_raw(cut, flags, raw), ERR_CONNECT);
    EXPECT_EQ(raw, "old");
}

TEST_F(ConfigOps, AppConfigRoundTripAndErrors) {
    APP_CONFIGS sent = sample_app_configs();
    ASSERT_EQ(rpc.set_app_config("http://x.org/", sent), 0);
    APP_CONFIGS got;
    ASSERT_EQ(rpc.get_app_config("http://x.org/", got), 0);
    ASSERT_EQ(got.apps.size(), 1u);
    EXPECT_STREQ(got.apps[0].name, "einstein");
    EXPECT_EQ(got.apps[0].max_concurrent, 2);
    EXPECT_EQ(got.apps[0].gpu_gpu_usage, 0.5);
    EXPECT_EQ(got.project_max_concurrent, 4);

    std::string raw = "old";
    ASSERT_EQ(rpc.get_app_config_raw("http://x.org/", raw), 0);
    // The raw text is what the fake stored, with one leading newline.
    EXPECT_EQ(raw, "\n" + stored().app_configs["http://x.org/"]);

    // The fake has nothing for this URL, and the call reports ERR_GENERIC.
    EXPECT_EQ(rpc.get_app_config("http://none.org/", got), ERR_GENERIC);
    fake->expect([](const FakeRequest&) { return true; }, FakeReply::body("<nothing/>\n"));
    // A reply with no app_config element gives ERR_XML_PARSE.
    EXPECT_EQ(rpc.get_app_config("http://x.org/", got), ERR_XML_PARSE);
    fake->expect([](const FakeRequest&) { return true; },
                 FakeReply::raw("<boinc_gui_rpc_reply>\n<app_config/>\n\003"));
    raw = "old";
    // Unlike get_cc_config_raw, a cut reply here empties raw instead of leaving it as it was.
    EXPECT_EQ(rpc.get_app_config_raw("http://x.org/", raw), ERR_GENERIC);
    EXPECT_EQ(raw, "");
    // Parsing sets this global flag, so it is reset to stop it leaking into HaveMaxConcurrent.
    have_max_concurrent = false;
}

TEST_F(ConfigOps, ProxyRoundTripKeepsALongNoProxyList) {
    GR_PROXY_INFO sent = sample_proxy();
    sent.use_http_proxy = true;
    sent.no_proxy.clear();
    while (sent.no_proxy.size() < 1000)
        sent.no_proxy += "h" + std::to_string(sent.no_proxy.size()) + ".lan,";
    ASSERT_EQ(rpc.set_proxy_settings(sent), 0);
    const std::string first = last_request();

    GR_PROXY_INFO got;
    ASSERT_EQ(rpc.get_proxy_settings(got), 0);
    EXPECT_TRUE(got.use_http_proxy);
    EXPECT_FALSE(got.use_socks_proxy);
    EXPECT_EQ(got.http_user_passwd, "a<b&c");
    EXPECT_EQ(got.no_proxy, sent.no_proxy);
    EXPECT_EQ(got.socks_server_port, 1080);

    // Writing back what was read sends the same settings again.
    ASSERT_EQ(rpc.set_proxy_settings(got), 0);
    // Byte-for-byte equality shows every field, the long list included, survived the read.
    EXPECT_EQ(last_request(), first);
}

// Each case overflows a fixed request buffer. The call must fail with ERR_GENERIC and send
// nothing.
TEST_F(ConfigOps, RequestsThatDoNotFitAreNotSent) {
    struct Case {
        const char* name;
        std::function<int(RPC_CLIENT&)> call;
    };
    const Case cases[] = {
        {"proxy settings beyond their buffer",
         [](RPC_CLIENT& c) {
             GR_PROXY_INFO pi;
             pi.no_proxy = std::string(1400, 'n');
             return c.set_proxy_settings(pi);
         }},
        {"proxy texts that only overflow once escaped",
         [](RPC_CLIENT& c) {
             GR_PROXY_INFO pi;
             // The raw 300 bytes fit, but each & becomes the 5-byte &amp;, giving 1500 bytes.
             pi.http_user_passwd = std::string(300, '&');
             return c.set_proxy_settingsV6(pi);
         }},
        {"an app_config URL one byte too long",
         [](RPC_CLIENT& c) {
             APP_CONFIGS configs;
             // The boundary sits exactly here: 973 bytes fail, while 972 bytes are sent at the end
             // of this test.
             return c.get_app_config(std::string(973, 'u').c_str(), configs);
         }},
        {"an app_config URL that is too long once escaped",
         [](RPC_CLIENT& c) {
             std::string raw;
             // Each < becomes the 4-byte &lt;, so 300 bytes grow to 1200.
             return c.get_app_config_raw(std::string(300, '<').c_str(), raw);
         }},
        {"a configuration beyond its buffer",
         [](RPC_CLIENT& c) {
             CC_CONFIG config;
             LOG_FLAGS flags;
             // 1000 names of 60 bytes each make about 60,000 bytes of text.
             config.exclusive_apps.assign(1000, std::string(60, 'a'));
             return c.set_cc_config(config, flags, 0);
         }},
        {"an app configuration beyond its buffer",
         [](RPC_CLIENT& c) {
             APP_CONFIGS configs;
             // 200 default apps, each written with its full set of fields.
             configs.apps.resize(200);
             return c.set_app_config("http://x.org/", configs);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t before = request_count();
        EXPECT_EQ(c.call(rpc), ERR_GENERIC);
        EXPECT_EQ(request_count(), before);
    }
    // The longest URL that fits is sent.
    std::string raw;
    rpc.get_app_config_raw(std::string(972, 'u').c_str(), raw);
    // No case before this sent anything, so a count of 1 means this request went out.
    EXPECT_EQ(request_count(), 1u);
}

// Raw texts hit a separate limit and report ERR_BUFFER_OVERFLOW, not ERR_GENERIC. Even so, nothing
// is sent.
TEST_F(ConfigOps, RawTextsBeyondTheFramingLimitAreNotSent) {
    std::string text(100000, 'x');
    EXPECT_EQ(rpc.set_cc_config_raw(&text), ERR_BUFFER_OVERFLOW);
    EXPECT_EQ(rpc.set_app_config_raw("http://x.org/", &text), ERR_BUFFER_OVERFLOW);
    EXPECT_EQ(request_count(), 0u);
}

// Two threads each parse 200 replies, and every parse sets the global have_max_concurrent.
TEST(HaveMaxConcurrent, IsSafeToSetFromSeveralThreads) {
    auto parse_many = [] {
        for (int i = 0; i < 200; i++) {
            APP_CONFIGS configs;
            std::vector<std::string> messages;
            // Reading starts inside app_config, so the text ends with that element's closing tag.
            ReplyReader reader("<project_max_concurrent>1</project_max_concurrent></app_config>");
            configs.parse(reader.xp, messages, LOG_FLAGS());
        }
    };
    std::thread a(parse_many), b(parse_many);
    a.join();
    b.join();
    EXPECT_TRUE(have_max_concurrent);
    // Reset so later tests start with the flag false.
    have_max_concurrent = false;
}

}  // namespace
