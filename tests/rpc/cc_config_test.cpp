/*
 * Tests CC_CONFIG and LOG_FLAGS: writing the full configuration, reading it back, restoring
 * defaults and the rules parse applies to each option. Text goes in through ReplyReader, via
 * read_config or straight to parse_options, and comes out through written. sample_config and
 * kSampleConfigText give a configuration and the exact text it must write, which the round-trip
 * test also reads back. The parse tests cover which values are normalised and which lists are
 * emptied before reading. They also cover how coprocessor entries are capped and deduplicated, and
 * how a bad entry or an early end of text is reported.
 */
#include "rpc/cc_config.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rpc/error_numbers.h"
#include "tests/rpc/config_text.h"
#include "tests/rpc/reply_reader.h"
#include "tests/rpc/sample_config.h"

namespace {

// Captures the text write produces, with the given log flags, as a string.
std::string write_config(const CC_CONFIG& config, const LOG_FLAGS& flags) {
    return written([&](MIOFILE& out) { config.write(out, flags); });
}

// Wraps option elements in the cc_config and options elements parse expects.
std::string options_doc(const std::string& options) {
    return "<cc_config>\n<options>\n" + options + "</options>\n</cc_config>\n";
}

// Reads a whole configuration text into fresh records.
int read_config(const std::string& text, CC_CONFIG& config, LOG_FLAGS& flags) {
    // parse receives the whole text, so an outer cc_config element is required.
    ReplyReader reader(text);
    return config.parse(reader.xp, flags);
}

TEST(CcConfigWrite, PrintsEveryOptionInItsOrderAndIndentation) {
    // Both option values and log flags are written, in a fixed order and indentation.
    EXPECT_EQ(write_config(sample_config(), sample_log_flags()), kSampleConfigText);
}

TEST(CcConfigWrite, WhatIsWrittenReadsBackToTheSameConfiguration) {
    CC_CONFIG config;
    LOG_FLAGS flags;
    ASSERT_EQ(read_config(kSampleConfigText, config, flags), 0);
    // Reading the written text and writing it again gives the same bytes, and each escaped value
    // comes back decoded.
    EXPECT_EQ(write_config(config, flags), kSampleConfigText);
    EXPECT_EQ(config.client_new_version_text, "New & Better");
    ASSERT_EQ(config.exclusive_apps.size(), 2u);
    EXPECT_EQ(config.exclusive_apps[1], "b<c.exe");
    EXPECT_STREQ(config.proxy_info.http_user_passwd, "p<w&d");
}

TEST(CcConfigWrite, CoprocessorDeviceListFollowsItsCountWithinTheRecord) {
    struct Case {
        int count;
        const char* device_nums;
    };
    // all lists the 64 device numbers 0 to 63.
    std::string all = "0";
    for (int i = 1; i < 64; i++)
        all += " " + std::to_string(i);
    // The count decides how many device numbers are written: 3 gives 0 1 2, zero or negative gives
    // none, and any count above 64 is held to 64.
    const Case cases[] = {{3, "0 1 2"}, {0, ""}, {-2, ""}, {64, all.c_str()}, {500, all.c_str()}};
    for (const Case& c : cases) {
        CC_CONFIG config;
        set_coproc(config.coprocs.entries[1], "NVIDIA", c.count, 0);
        for (int i = 0; i < 64; i++)
            config.coprocs.entries[1].device_nums[i] = i;
        // entry_count 2 makes entry 1 part of what is written.
        config.coprocs.entry_count = 2;
        std::string text = write_config(config, LOG_FLAGS());
        EXPECT_NE(text.find("<device_nums>" + std::string(c.device_nums) + "</device_nums>\n"),
                  std::string::npos)
            << "count " << c.count;
    }
}

TEST(CcConfigDefaults, HoldTheClientsDefaultsAndComeBackAfterUse) {
    CC_CONFIG config = sample_config();
    // defaults resets the values sample_config set, leaving one CPU coprocessor entry and a
    // half-life of 864000 seconds, ten days of 86400.
    config.defaults();
    EXPECT_FALSE(config.abort_jobs_on_exit);
    EXPECT_TRUE(config.alt_platforms.empty());
    EXPECT_TRUE(config.exclude_gpus.empty());
    EXPECT_TRUE(config.ignore_gpu_dev[1].empty());
    EXPECT_EQ(config.force_auth, "default");
    EXPECT_EQ(config.http_transfer_timeout_bps, 10);
    EXPECT_EQ(config.http_transfer_timeout, 300);
    EXPECT_EQ(config.max_event_log_lines, 2000);
    EXPECT_EQ(config.max_file_xfers, 8);
    EXPECT_EQ(config.max_file_xfers_per_project, 2);
    EXPECT_EQ(config.ncpus, -1);
    EXPECT_EQ(config.process_priority, -1);
    EXPECT_EQ(config.process_priority_special, -1);
    EXPECT_EQ(config.rec_half_life, 864000);
    EXPECT_EQ(config.save_stats_days, 30);
    EXPECT_EQ(config.coprocs.entry_count, 1);
    EXPECT_STREQ(config.coprocs.entries[0].type, "CPU");
    EXPECT_EQ(config.proxy_info.http_server_port, 80);
    EXPECT_STREQ(config.proxy_info.http_user_passwd, "");
    EXPECT_FALSE(config.client_download_url.empty());
    EXPECT_FALSE(config.network_test_url.empty());

    LOG_FLAGS flags = sample_log_flags();
    // init restores the flag defaults: file_xfer, sched_ops and task on, and the debug flags
    // checked here off.
    flags.init();
    EXPECT_TRUE(flags.file_xfer && flags.sched_ops && flags.task);
    EXPECT_FALSE(flags.priority_debug || flags.unparsed_xml || flags.work_fetch_debug);
}

TEST(CcConfigParse, OptionRules) {
    struct Case {
        const char* name;
        std::string options;
        std::function<void(const CC_CONFIG&)> check;
    };
    const Case cases[] = {
        {"exclusive apps naming boinc are dropped, case-sensitively",
         "<exclusive_app>boincmgr</exclusive_app><exclusive_app>BOINC.exe</exclusive_app>"
         "<exclusive_gpu_app>myboinc</exclusive_gpu_app><exclusive_gpu_app>g</exclusive_gpu_app>",
         [](const CC_CONFIG& c) {
             // Any name containing lower-case boinc is dropped: boincmgr and myboinc go, while
             // BOINC.exe stays because the match is case-sensitive.
             EXPECT_EQ(c.exclusive_apps, std::vector<std::string>{"BOINC.exe"});
             EXPECT_EQ(c.exclusive_gpu_apps, std::vector<std::string>{"g"});
         }},
        {"a half-life of 0 days means 10", "<rec_half_life_days>0</rec_half_life_days>",
         [](const CC_CONFIG& c) { EXPECT_EQ(c.rec_half_life, 864000); }},
        {"a negative half-life means 10", "<rec_half_life_days>-3</rec_half_life_days>",
         [](const CC_CONFIG& c) { EXPECT_EQ(c.rec_half_life, 864000); }},
        {"the half-life is kept in seconds", "<rec_half_life_days>2.5</rec_half_life_days>",
         [](const CC_CONFIG& c) { EXPECT_EQ(c.rec_half_life, 216000); }},
        {"exit_when_idle also reports at once", "<exit_when_idle>1</exit_when_idle>",
         [](const CC_CONFIG& c) {
             // exit_when_idle also sets report_results_immediately; when it is 0 the reporting
             // flag stays off.
             EXPECT_TRUE(c.exit_when_idle);
             EXPECT_TRUE(c.report_results_immediately);
         }},
        {"exit_when_idle off leaves reporting alone", "<exit_when_idle>0</exit_when_idle>",
         [](const CC_CONFIG& c) { EXPECT_FALSE(c.report_results_immediately); }},
        {"the old NVIDIA name fills the NVIDIA list",
         "<ignore_cuda_dev>0</ignore_cuda_dev><ignore_nvidia_dev>2</ignore_nvidia_dev>"
         "<ignore_ati_dev>1</ignore_ati_dev><ignore_intel_dev>5</ignore_intel_dev>",
         [](const CC_CONFIG& c) {
             // ignore_cuda_dev and ignore_nvidia_dev both add to list 1, ATI goes to 2 and Intel
             // to 3, leaving list 0 untouched.
             EXPECT_EQ(c.ignore_gpu_dev[1], (std::vector<int>{0, 2}));
             EXPECT_EQ(c.ignore_gpu_dev[2], std::vector<int>{1});
             EXPECT_EQ(c.ignore_gpu_dev[3], std::vector<int>{5});
             EXPECT_TRUE(c.ignore_gpu_dev[0].empty());
         }},
        {"URLs and force_auth are lower-cased, other texts are not",
         "<client_download_url>HTTP://Dl.Example/X</client_download_url>"
         "<client_version_check_url>Http://V.Example/</client_version_check_url>"
         "<network_test_url>HTTP://NET.EXAMPLE/</network_test_url>"
         "<force_auth>LOCAL</force_auth>"
         "<client_new_version_text>New VERSION</client_new_version_text>",
         [](const CC_CONFIG& c) {
             // Whole URLs, paths included, are lower-cased, so X becomes x.
             EXPECT_EQ(c.client_download_url, "http://dl.example/x");
             EXPECT_EQ(c.client_version_check_url, "http://v.example/");
             EXPECT_EQ(c.network_test_url, "http://net.example/");
             EXPECT_EQ(c.force_auth, "local");
             EXPECT_EQ(c.client_new_version_text, "New VERSION");
         }},
        {"exclusion URLs are canonicalised; missing parts take their defaults",
         "<exclude_gpu><url>https://a.org//x</url></exclude_gpu>"
         "<exclude_gpu><device_num>2</device_num><url>b.org</url><type>ATI</type>"
         "<app>w</app></exclude_gpu>",
         [](const CC_CONFIG& c) {
             ASSERT_EQ(c.exclude_gpus.size(), 2u);
             // Canonicalising collapses the double slash and adds a trailing slash, and b.org
             // gains the http scheme; a missing device_num is -1 and a missing type is empty.
             EXPECT_EQ(c.exclude_gpus[0].url, "https://a.org/x/");
             EXPECT_EQ(c.exclude_gpus[0].device_num, -1);
             EXPECT_EQ(c.exclude_gpus[0].type, "");
             EXPECT_EQ(c.exclude_gpus[1].url, "http://b.org/");
             EXPECT_EQ(c.exclude_gpus[1].device_num, 2);
             EXPECT_EQ(c.exclude_gpus[1].type, "ATI");
             EXPECT_EQ(c.exclude_gpus[1].app, "w");
         }},
        {"unknown options are skipped with what they hold",
         "<future><ncpus>99</ncpus></future><ncpus>3</ncpus>",
         [](const CC_CONFIG& c) { EXPECT_EQ(c.ncpus, 3); }},
        {"a proxy with a server and user turns on its use flags",
         "<proxy_info><http_server_name>p</http_server_name>"
         "<http_user_name>u</http_user_name></proxy_info>",
         [](const CC_CONFIG& c) {
             // A server name turns on the HTTP proxy, a user name turns on its authentication, and
             // with no port given the port reads as 0.
             EXPECT_TRUE(c.proxy_info.present);
             EXPECT_TRUE(c.proxy_info.use_http_proxy);
             EXPECT_TRUE(c.proxy_info.use_http_auth);
             EXPECT_FALSE(c.proxy_info.use_socks_proxy);
             EXPECT_EQ(c.proxy_info.http_server_port, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CC_CONFIG config;
        LOG_FLAGS flags;
        // The half-life is converted from days to seconds, so 2.5 × 86400 = 216000, and 0 or less
        // falls back to ten days, 864000.
        ASSERT_EQ(read_config(options_doc(c.options), config, flags), 0);
        // In the unknown-option case the ncpus inside the unknown element is skipped with it, so
        // only the later 3 counts.
        c.check(config);
    }
}

TEST(CcConfigParse, HalfLifeOfZeroIsWrittenAsTenDays) {
    CC_CONFIG config;
    LOG_FLAGS flags;
    ASSERT_EQ(read_config(options_doc("<rec_half_life_days>0</rec_half_life_days>"), config, flags),
              0);
    // A half-life read as 0 is stored as ten days, so it is written back as 10.000000 rather than
    // 0.
    EXPECT_NE(write_config(config, flags).find("<rec_half_life_days>10.000000</"),
              std::string::npos);
}

TEST(CcConfigParse, OptionsEmptyTheirListsButKeepOtherValues) {
    CC_CONFIG config;
    config.max_file_xfers = 5;
    config.alt_platforms = {"old"};
    config.exclusive_apps = {"old.exe"};
    config.exclude_gpus = {{"http://old.org/", "", "", 0}};
    config.ignore_gpu_dev[2] = {7};
    ReplyReader reader("<ncpus>4</ncpus></options>");
    // parse_options empties every list option before reading but leaves single values such as
    // max_file_xfers as they were.
    ASSERT_EQ(config.parse_options(reader.xp), 0);
    EXPECT_EQ(config.ncpus, 4);
    EXPECT_EQ(config.max_file_xfers, 5);
    EXPECT_TRUE(config.alt_platforms.empty());
    EXPECT_TRUE(config.exclusive_apps.empty());
    EXPECT_TRUE(config.exclude_gpus.empty());
    EXPECT_TRUE(config.ignore_gpu_dev[2].empty());
}

std::string coproc_element(const char* type) {
    return std::string("<coproc><type>") + type + "</type><count>1</count></coproc>";
}

TEST(CcConfigParse, CoprocessorsSkipTheCpuRepeatsAndAnyPastEight) {
    // The CPU entry and the second NVIDIA are skipped, leaving room after NVIDIA and ATI for only
    // five of the seven added types.
    std::string options = coproc_element("CPU") + coproc_element("NVIDIA") +
                          coproc_element("NVIDIA") +
                          "<coproc><type>ATI</type><count>2</count>"
                          "<device_nums>3 1</device_nums></coproc>";
    for (int i = 0; i < 7; i++)
        options += coproc_element(("t" + std::to_string(i)).c_str());
    CC_CONFIG config;
    LOG_FLAGS flags;
    ASSERT_EQ(read_config(options_doc(options), config, flags), 0);
    // CPU, NVIDIA and ATI plus t0 to t4 make 8, so t5 and t6 are dropped.
    ASSERT_EQ(config.coprocs.entry_count, 8);
    const char* types[] = {"CPU", "NVIDIA", "ATI", "t0", "t1", "t2", "t3", "t4"};
    for (int i = 0; i < 8; i++)
        EXPECT_STREQ(config.coprocs.entries[i].type, types[i]);
    // Entry 0 is the built-in CPU entry, not the one from the text; device numbers keep their
    // written order, 3 then 1.
    EXPECT_FALSE(config.coprocs.entries[0].specified_in_config);
    EXPECT_TRUE(config.coprocs.entries[2].specified_in_config);
    EXPECT_EQ(config.coprocs.entries[2].device_nums[0], 3);
    EXPECT_EQ(config.coprocs.entries[2].device_nums[1], 1);
}

TEST(CcConfigParse, BadEntryEndsTheOptionsButNotTheConfiguration) {
    struct Case {
        const char* name;
        const char* bad_entry;
    };
    const Case cases[] = {
        {"exclusion without url", "<exclude_gpu><type>ATI</type></exclude_gpu>"},
        {"coprocessor without type", "<coproc><count>1</count></coproc>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bad entry sits between ncpus and max_file_xfers to show where reading stops.
        std::string text = "<cc_config><options><ncpus>2</ncpus>" + std::string(c.bad_entry) +
                           "<max_file_xfers>1</max_file_xfers></options>"
                           "<log_flags><cpu_sched>1</cpu_sched></log_flags></cc_config>";
        CC_CONFIG config;
        LOG_FLAGS flags;
        // The whole parse still returns 0. ncpus before the bad entry is kept, max_file_xfers
        // after it keeps its default 8, and log_flags after options is still read.
        EXPECT_EQ(read_config(text, config, flags), 0);
        EXPECT_EQ(config.ncpus, 2);
        EXPECT_EQ(config.max_file_xfers, 8);
        EXPECT_TRUE(flags.cpu_sched);

        CC_CONFIG options_only;
        ReplyReader reader(std::string(c.bad_entry) + "</options>");
        // Called alone, parse_options reports the bad entry as ERR_XML_PARSE, which parse does not
        // pass on.
        EXPECT_EQ(options_only.parse_options(reader.xp), ERR_XML_PARSE);
    }
}

TEST(CcConfigParse, TextEndingEarlyIsAnError) {
    // Empty text and texts missing a closing element each give ERR_XML_PARSE.
    const char* texts[] = {
        "",
        "<cc_config><options></options>",
        "<cc_config><options><ncpus>2</ncpus></cc_config>",
        "<cc_config><log_flags><task>0</task></cc_config>",
    };
    for (const char* text : texts) {
        CC_CONFIG config;
        LOG_FLAGS flags;
        EXPECT_EQ(read_config(text, config, flags), ERR_XML_PARSE) << text;
    }
}

TEST(LogFlagsParse, NamedSwitchesChangeOthersKeepTheirValues) {
    LOG_FLAGS flags;
    flags.http_debug = true;
    ReplyReader reader(
        "<task>0</task><poll_debug/><priority_debug>1</priority_debug>"
        "<no_such_flag><x>1</x></no_such_flag><unparsed_xml>1</unparsed_xml></log_flags>");
    // Only named flags change: an empty tag sets a flag, 0 clears it, and an unknown flag is
    // skipped with its content. http_debug and file_xfer keep their earlier values.
    ASSERT_EQ(flags.parse(reader.xp), 0);
    EXPECT_FALSE(flags.task);
    EXPECT_TRUE(flags.poll_debug);
    EXPECT_TRUE(flags.priority_debug);
    EXPECT_TRUE(flags.unparsed_xml);
    EXPECT_TRUE(flags.http_debug);
    EXPECT_TRUE(flags.file_xfer);
}

TEST(DowncaseString, LowersAsciiOnly) {
    std::string text = "MiXeD 123 \xC3\x89";
    downcase_string(text);
    // Only ASCII letters are lowered; digits, spaces and bytes above 0x7F stay as they are.
    EXPECT_EQ(text, "mixed 123 \xC3\x89");
}

}  // namespace
