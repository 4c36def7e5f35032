/*
 * Tests how APP_CONFIGS reads and writes an app configuration. read_configs feeds element content
 * to parse through ReplyReader with a chosen unparsed_xml log flag, and parse_file reads a whole
 * file; messages collects each complaint. The tests cover the values read for apps, app versions
 * and the project, the limits on GPU and CPU usage, and the global have_max_concurrent flag
 * parsing raises. They also cover which complaints appear with which result and the exact text
 * write produces. Tests that can raise have_max_concurrent reset it to false afterwards, since it
 * outlives each test.
 */
#include "rpc/app_config.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "rpc/cc_config.h"
#include "rpc/error_numbers.h"
#include "tests/rpc/config_text.h"
#include "tests/rpc/reply_reader.h"

namespace {

using Messages = std::vector<std::string>;

// Reads the content of an "app_config" element.
int read_configs(const std::string& content, APP_CONFIGS& configs, Messages& messages,
                 bool unparsed_xml = false) {
    // The text must already be past the opening app_config tag and must include its closing tag.
    LOG_FLAGS flags;
    flags.unparsed_xml = unparsed_xml;
    ReplyReader reader(content);
    return configs.parse(reader.xp, messages, flags);
}

TEST(AppConfigsParse, ReadsAppsVersionsAndProjectValues) {
    APP_CONFIGS configs;
    // Three placeholder apps show that parse clears the list before reading, leaving only the two
    // apps in the text.
    configs.apps.resize(3);
    Messages messages;
    // A gpu_versions block and the direct gpu_gpu_usage and gpu_cpu_usage tags fill the same two
    // fields. An empty tag sets a flag, and the project-level report_results_immediately is kept
    // apart from each app's.
    ASSERT_EQ(read_configs("<app><name>einstein</name><max_concurrent>2</max_concurrent>"
                           "<gpu_versions><gpu_usage>0.5</gpu_usage><cpu_usage>0.25</cpu_usage>"
                           "</gpu_versions><fraction_done_exact/></app>"
                           "<app><name>b</name><gpu_gpu_usage>0.3</gpu_gpu_usage>"
                           "<gpu_cpu_usage>1</gpu_cpu_usage>"
                           "<report_results_immediately>1</report_results_immediately></app>"
                           "<app_version><app_name>einstein</app_name><plan_class>cuda</plan_class>"
                           "<cmdline>--fast &amp; quiet</cmdline><avg_ncpus>1.5</avg_ncpus>"
                           "<ngpus>0.5</ngpus></app_version>"
                           "<project_max_concurrent>4</project_max_concurrent>"
                           "<report_results_immediately/></app_config>",
                           configs, messages),
              0);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(configs.apps.size(), 2u);
    const APP_CONFIG& a = configs.apps[0];
    EXPECT_STREQ(a.name, "einstein");
    EXPECT_EQ(a.max_concurrent, 2);
    EXPECT_EQ(a.gpu_gpu_usage, 0.5);
    EXPECT_EQ(a.gpu_cpu_usage, 0.25);
    EXPECT_TRUE(a.fraction_done_exact);
    // The project-level flag does not reach the first app.
    EXPECT_FALSE(a.report_results_immediately);
    const APP_CONFIG& b = configs.apps[1];
    EXPECT_EQ(b.gpu_gpu_usage, 0.3);
    EXPECT_EQ(b.gpu_cpu_usage, 1);
    EXPECT_TRUE(b.report_results_immediately);
    ASSERT_EQ(configs.app_versions.size(), 1u);
    const APP_VERSION_CONFIG& v = configs.app_versions[0];
    EXPECT_STREQ(v.app_name, "einstein");
    EXPECT_STREQ(v.plan_class, "cuda");
    // The entity in cmdline is decoded on reading.
    EXPECT_STREQ(v.cmdline, "--fast & quiet");
    EXPECT_EQ(v.avg_ncpus, 1.5);
    EXPECT_EQ(v.ngpus, 0.5);
    EXPECT_EQ(configs.project_max_concurrent, 4);
    EXPECT_TRUE(configs.report_results_immediately);
}

TEST(AppConfigsParse, GpuUsageLimits) {
    APP_CONFIGS configs;
    Messages messages;
    // The first app sets 0.7 directly; its gpu_versions then gives 0 GPU usage, which is refused
    // and keeps 0.7, while 0 CPU usage is accepted. The second app's negative values are both
    // refused, keeping its CPU usage of 2.
    ASSERT_EQ(read_configs("<app><gpu_gpu_usage>0.7</gpu_gpu_usage><gpu_versions>"
                           "<gpu_usage>0</gpu_usage><cpu_usage>0</cpu_usage></gpu_versions></app>"
                           "<app><gpu_cpu_usage>2</gpu_cpu_usage><gpu_versions>"
                           "<gpu_usage>-1</gpu_usage><cpu_usage>-0.5</cpu_usage></gpu_versions>"
                           "</app></app_config>",
                           configs, messages),
              0);
    ASSERT_EQ(configs.apps.size(), 2u);
    EXPECT_EQ(configs.apps[0].gpu_gpu_usage, 0.7);
    EXPECT_EQ(configs.apps[0].gpu_cpu_usage, 0);
    EXPECT_EQ(configs.apps[1].gpu_cpu_usage, 2);
    // One message per refused value, in reading order.
    EXPECT_EQ(messages, (Messages{"gpu_usage must be positive in app_config.xml",
                                  "gpu_usage must be positive in app_config.xml",
                                  "cpu_usage must be non-negative in app_config.xml"}));
}

TEST(AppConfigsParse, ConcurrencyLimitsRaiseTheSharedFlag) {
    struct Case {
        const char* content;
        bool flag;
        int project_max_concurrent;
    };
    // A project limit of 0 or more raises the flag, an app limit only when above 0; in every case
    // project_max_concurrent reads 0, the 9 set beforehand having been cleared by parse.
    const Case cases[] = {
        {"<project_max_concurrent>-1</project_max_concurrent>", false, 0},
        {"<project_max_concurrent>0</project_max_concurrent>", true, 0},
        {"<app><max_concurrent>0</max_concurrent></app>", false, 0},
        {"<app><max_concurrent>3</max_concurrent></app>", true, 0},
    };
    for (const Case& c : cases) {
        // have_max_concurrent is global, so each case starts it false.
        have_max_concurrent = false;
        APP_CONFIGS configs;
        configs.project_max_concurrent = 9;
        Messages messages;
        ASSERT_EQ(read_configs(std::string(c.content) + "</app_config>", configs, messages), 0);
        EXPECT_EQ(have_max_concurrent, c.flag) << c.content;
        EXPECT_EQ(configs.project_max_concurrent, c.project_max_concurrent) << c.content;
    }
    // Reset so the flag does not carry into other tests.
    have_max_concurrent = false;
}

TEST(AppConfigsParse, Complaints) {
    struct Case {
        const char* content;
        bool unparsed_xml;
        int result;
        Messages messages;
    };
    // Unknown top-level tags are always reported. Unknown tags inside app, app_version or
    // gpu_versions are reported only with unparsed_xml, and in other words. Stray text gives
    // ERR_XML_PARSE, and text ending early names the innermost unclosed element.
    const Case cases[] = {
        {"<colour>red</colour></app_config>", false, 0, {"Unknown tag in app_config.xml: colour"}},
        {"<app><colour>red</colour></app></app_config>", false, 0, {}},
        {"<app><colour>red</colour></app></app_config>",
         true,
         0,
         {"Unparsed line in app_config.xml: colour"}},
        {"<app_version><colour>red</colour></app_version></app_config>",
         true,
         0,
         {"Unparsed line in app_config.xml: colour"}},
        {"<app><gpu_versions><x/></gpu_versions></app></app_config>",
         true,
         0,
         {"Unparsed line in app_config.xml: x/"}},
        {"junk</app_config>", false, ERR_XML_PARSE, {"unexpected text 'junk' in app_config.xml"}},
        {"<app_version>junk</app_version></app_config>",
         false,
         ERR_XML_PARSE,
         {"unexpected text 'junk' in app_config.xml"}},
        {"<app_version>", false, ERR_XML_PARSE, {"Missing </app_version> in app_config.xml"}},
        {"<app><gpu_versions>",
         false,
         ERR_XML_PARSE,
         {"Missing </gpu_versions> in app_config.xml"}},
        {"<app><name>a</name>", false, ERR_XML_PARSE, {"Missing </app> in app_config.xml"}},
        {"<project_max_concurrent>1</project_max_concurrent>",
         false,
         ERR_XML_PARSE,
         {"Missing </app_config> in app_config.xml"}},
    };
    for (const Case& c : cases) {
        APP_CONFIGS configs;
        Messages messages;
        EXPECT_EQ(read_configs(c.content, configs, messages, c.unparsed_xml), c.result)
            << c.content;
        EXPECT_EQ(messages, c.messages) << c.content;
    }
    // The last case sets a project limit, which raises the global flag.
    have_max_concurrent = false;
}

TEST(AppConfigsParse, ComplaintsKeepALongTagWhole) {
    // A 3000-character tag checks that the complaint holds the tag whole, self-closing slash
    // included.
    const std::string tag(3000, 'x');
    APP_CONFIGS configs;
    Messages messages;
    read_configs("<" + tag + "/></app_config>", configs, messages);
    EXPECT_EQ(messages, Messages{"Unknown tag in app_config.xml: " + tag + "/"});
    have_max_concurrent = false;
}

TEST(AppConfigsParse, FileMustStartWithAppConfig) {
    struct Case {
        const char* text;
        int result;
        Messages messages;
    };
    // parse_file passes over the XML declaration; a file whose first element is not app_config
    // gives ERR_XML_PARSE.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\n<app_config>\n<app><name>a</name></app>\n</app_config>\n",
         0,
         {}},
        {"<cc_config>\n</cc_config>\n", ERR_XML_PARSE, {"Missing <app_config> in app_config.xml"}},
    };
    for (const Case& c : cases) {
        // The temporary file is written and rewound so parse_file reads it from the start.
        FILE* file = tmpfile();
        ASSERT_NE(file, nullptr);
        fputs(c.text, file);
        rewind(file);
        APP_CONFIGS configs;
        Messages messages;
        EXPECT_EQ(configs.parse_file(file, messages, LOG_FLAGS()), c.result) << c.text;
        EXPECT_EQ(messages, c.messages) << c.text;
        fclose(file);
    }
}

TEST(AppConfigsWrite, EmptyRecordPrintsOnlyTheProjectLines) {
    APP_CONFIGS configs;
    // An empty record still writes both project values, 0 for each.
    EXPECT_EQ(written([&](MIOFILE& out) { configs.write(out); }),
              "   <app_config>\n"
              "       <project_max_concurrent>0</project_max_concurrent>\n"
              "       <report_results_immediately>0</report_results_immediately>\n"
              "   </app_config>\n");
}

TEST(AppConfigsWrite, PrintsEntriesWithTheirIndentation) {
    APP_CONFIGS configs;
    APP_CONFIG app;
    snprintf(app.name, sizeof(app.name), "a&b");
    app.max_concurrent = 2;
    app.gpu_gpu_usage = 0.5;
    app.gpu_cpu_usage = 0.25;
    app.report_results_immediately = true;
    configs.apps.push_back(app);
    APP_VERSION_CONFIG version;
    snprintf(version.app_name, sizeof(version.app_name), "a");
    snprintf(version.plan_class, sizeof(version.plan_class), "opencl");
    snprintf(version.cmdline, sizeof(version.cmdline), "-x <1>");
    version.avg_ncpus = 1;
    version.ngpus = 0.5;
    configs.app_versions.push_back(version);
    configs.project_max_concurrent = 3;
    configs.report_results_immediately = true;
    // The exact bytes are pinned. The name's & and cmdline's < are escaped while > is not, and
    // doubles print with six decimals. fraction_done_exact is written even when false, and the
    // gpu_versions lines are indented with tabs where the rest use spaces.
    EXPECT_EQ(written([&](MIOFILE& out) { configs.write(out); }),
              "   <app_config>\n"
              "       <app>\n"
              "           <name>a&amp;b</name>\n"
              "           <max_concurrent>2</max_concurrent>\n"
              "\t\t\t<gpu_versions>\n"
              "           <gpu_usage>0.500000</gpu_usage>\n"
              "           <cpu_usage>0.250000</cpu_usage>\n"
              "\t\t\t</gpu_versions>\n"
              "           <fraction_done_exact>0</fraction_done_exact>\n"
              "           <report_results_immediately>1</report_results_immediately>\n"
              "       </app>\n"
              "       <app_version>\n"
              "           <app_name>a</app_name>\n"
              "           <plan_class>opencl</plan_class>\n"
              "           <cmdline>-x &lt;1></cmdline>\n"
              "           <avg_ncpus>1.000000</avg_ncpus>\n"
              "           <ngpus>0.500000</ngpus>\n"
              "       </app_version>\n"
              "       <project_max_concurrent>3</project_max_concurrent>\n"
              "       <report_results_immediately>1</report_results_immediately>\n"
              "   </app_config>\n");
}

}  // namespace
