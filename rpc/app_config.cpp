/*
 * Reads and writes a project's application configuration: an "app_config" element holding "app"
 * and "app_version" entries plus project-wide settings. parse_file checks the opening tag, then
 * APP_CONFIGS::parse walks the tags. It hands each entry to APP_CONFIG::parse, which passes
 * "gpu_versions" to parse_gpu_versions, or to APP_VERSION_CONFIG::parse, and appends the filled
 * entry. Every reader appends its complaints to the caller's messages vector and returns
 * ERR_XML_PARSE when its closing tag never comes. A failing entry stops the whole read. A positive
 * max_concurrent or any non-negative project_max_concurrent raises the shared have_max_concurrent
 * flag.
 */
#include "rpc/app_config.h"

#include <cstring>

#include "rpc/cc_config.h"
#include "rpc/error_numbers.h"
#include "rpc/miofile.h"
#include "rpc/parse.h"
#include "rpc/rpc_request.h"

// Only ever set to true in this file; nothing here resets it.
std::atomic<bool> have_max_concurrent{false};

namespace {

// The whole token goes into the message, however long the line was.
void add_message(std::vector<std::string>& messages, const char* format, const char* token) {
    // A first call with no buffer measures the formatted length, and a negative result (an
    // encoding error) adds no message. The buffer gets one extra byte for the terminator, which
    // the resize then drops.
    const int length = snprintf(nullptr, 0, format, token);
    if (length < 0) {
        return;
    }
    std::string text(size_t(length) + 1, '\0');
    snprintf(text.data(), text.size(), format, token);
    text.resize(size_t(length));
    messages.push_back(std::move(text));
}

void note_unparsed(XML_PARSER& xp, std::vector<std::string>& messages, const LOG_FLAGS& log_flags) {
    // Unlike unknown top-level tags, unparsed lines inside an entry are reported only when
    // unparsed_xml is on.
    if (log_flags.unparsed_xml) {
        add_message(messages, "Unparsed line in app_config.xml: %s", xp.parsed_tag);
    }
}

}  // namespace

int APP_CONFIG::parse(XML_PARSER& xp, std::vector<std::string>& messages,
                      const LOG_FLAGS& log_flags) {
    *this = APP_CONFIG();
    // The entry was reset to its defaults just before this loop, so any element not present stays
    // zero, empty or false.
    while (!xp.get_tag()) {
        if (xp.match_tag("/app"))
            return 0;
        if (xp.parse_str("name", name, sizeof(name)))
            continue;
        // Any value is stored, but only a positive one raises the shared flag; 0 or a negative
        // limit leaves the flag as it was.
        if (xp.parse_int("max_concurrent", max_concurrent)) {
            if (max_concurrent > 0)
                have_max_concurrent = true;
            continue;
        }
        if (xp.match_tag("gpu_versions")) {
            // A failure inside gpu_versions abandons this entry too, with its message already
            // added.
            int retval = parse_gpu_versions(xp, messages, log_flags);
            if (retval)
                return retval;
            continue;
        }
        if (xp.parse_double("gpu_cpu_usage", gpu_cpu_usage))
            continue;
        if (xp.parse_double("gpu_gpu_usage", gpu_gpu_usage))
            continue;
        if (xp.parse_bool("fraction_done_exact", fraction_done_exact))
            continue;
        if (xp.parse_bool("report_results_immediately", report_results_immediately))
            continue;
        note_unparsed(xp, messages, log_flags);
        xp.skip_unexpected(log_flags.unparsed_xml, "APP_CONFIG::parse");
    }
    messages.emplace_back("Missing </app> in app_config.xml");
    return ERR_XML_PARSE;
}

int APP_CONFIG::parse_gpu_versions(XML_PARSER& xp, std::vector<std::string>& messages,
                                   const LOG_FLAGS& log_flags) {
    while (!xp.get_tag()) {
        if (xp.match_tag("/gpu_versions"))
            return 0;
        double usage;
        // A rejected value adds a message and leaves the field as it was. A gpu_usage of 0 is
        // refused, while a cpu_usage of 0 is kept.
        if (xp.parse_double("gpu_usage", usage)) {
            if (usage > 0) {
                gpu_gpu_usage = usage;
            } else {
                messages.emplace_back("gpu_usage must be positive in app_config.xml");
            }
            continue;
        }
        if (xp.parse_double("cpu_usage", usage)) {
            if (usage >= 0) {
                gpu_cpu_usage = usage;
            } else {
                messages.emplace_back("cpu_usage must be non-negative in app_config.xml");
            }
            continue;
        }
        note_unparsed(xp, messages, log_flags);
    }
    messages.emplace_back("Missing </gpu_versions> in app_config.xml");
    return ERR_XML_PARSE;
}

int APP_VERSION_CONFIG::parse(XML_PARSER& xp, std::vector<std::string>& messages,
                              const LOG_FLAGS& log_flags) {
    *this = APP_VERSION_CONFIG();
    while (!xp.get_tag()) {
        // Stray text between tags is fatal here, whereas APP_CONFIG::parse lets it fall through to
        // the unparsed note.
        if (!xp.is_tag) {
            add_message(messages, "unexpected text '%s' in app_config.xml", xp.parsed_tag);
            return ERR_XML_PARSE;
        }
        if (xp.match_tag("/app_version"))
            return 0;
        if (xp.parse_str("app_name", app_name, sizeof(app_name)))
            continue;
        if (xp.parse_str("plan_class", plan_class, sizeof(plan_class)))
            continue;
        if (xp.parse_str("cmdline", cmdline, sizeof(cmdline)))
            continue;
        if (xp.parse_double("avg_ncpus", avg_ncpus))
            continue;
        if (xp.parse_double("ngpus", ngpus))
            continue;
        note_unparsed(xp, messages, log_flags);
        xp.skip_unexpected(log_flags.unparsed_xml, "APP_VERSION_CONFIG::parse");
    }
    messages.emplace_back("Missing </app_version> in app_config.xml");
    return ERR_XML_PARSE;
}

int APP_CONFIGS::parse(XML_PARSER& xp, std::vector<std::string>& messages,
                       const LOG_FLAGS& log_flags) {
    // All fields are reset first, so an earlier record is replaced, not merged.
    apps.clear();
    app_versions.clear();
    project_max_concurrent = 0;
    report_results_immediately = false;
    while (!xp.get_tag()) {
        if (!xp.is_tag) {
            add_message(messages, "unexpected text '%s' in app_config.xml", xp.parsed_tag);
            return ERR_XML_PARSE;
        }
        if (xp.match_tag("/app_config"))
            return 0;
        if (xp.match_tag("app")) {
            // Each entry is parsed into a fresh local and copied into the vector only on success.
            // On failure the entries already pushed remain.
            APP_CONFIG app;
            int retval = app.parse(xp, messages, log_flags);
            if (retval)
                return retval;
            apps.push_back(app);
            continue;
        }
        if (xp.match_tag("app_version")) {
            APP_VERSION_CONFIG version;
            int retval = version.parse(xp, messages, log_flags);
            if (retval)
                return retval;
            app_versions.push_back(version);
            continue;
        }
        int limit;
        // A negative limit is ignored without a message; 0 is stored and still raises the shared
        // flag.
        if (xp.parse_int("project_max_concurrent", limit)) {
            if (limit >= 0) {
                project_max_concurrent = limit;
                have_max_concurrent = true;
            }
            continue;
        }
        if (xp.parse_bool("report_results_immediately", report_results_immediately))
            continue;
        // Unknown top-level tags always add a message, whatever unparsed_xml says.
        add_message(messages, "Unknown tag in app_config.xml: %s", xp.parsed_tag);
        xp.skip_unexpected(log_flags.unparsed_xml, "APP_CONFIGS::parse");
    }
    messages.emplace_back("Missing </app_config> in app_config.xml");
    return ERR_XML_PARSE;
}

int APP_CONFIGS::parse_file(FILE* file, std::vector<std::string>& messages,
                            const LOG_FLAGS& log_flags) {
    MIOFILE in;
    in.init_file(file);
    XML_PARSER xp(&in);
    // parse_start must find the opening "app_config" tag; parse then reads only its content up to
    // "/app_config".
    if (!xp.parse_start("app_config")) {
        messages.emplace_back("Missing <app_config> in app_config.xml");
        return ERR_XML_PARSE;
    }
    return parse(xp, messages, log_flags);
}

void APP_CONFIGS::write(MIOFILE& out) const {
    // Every entry is written with all its fields, defaults included, so an app with max_concurrent
    // 0 still gets a max_concurrent element. Strings go through xml_escaped, doubles print with %f
    // (0.5 as 0.500000), and bools print as 1 or 0.
    out.printf("   <app_config>\n");
    for (const APP_CONFIG& app : apps) {
        out.printf(
            "       <app>\n"
            "           <name>%s</name>\n"
            "           <max_concurrent>%d</max_concurrent>\n"
            "\t\t\t<gpu_versions>\n"
            "           <gpu_usage>%f</gpu_usage>\n"
            "           <cpu_usage>%f</cpu_usage>\n"
            "\t\t\t</gpu_versions>\n"
            "           <fraction_done_exact>%d</fraction_done_exact>\n"
            "           <report_results_immediately>%d</report_results_immediately>\n"
            "       </app>\n",
            xml_escaped(app.name).c_str(), app.max_concurrent, app.gpu_gpu_usage, app.gpu_cpu_usage,
            app.fraction_done_exact ? 1 : 0, app.report_results_immediately ? 1 : 0);
    }
    for (const APP_VERSION_CONFIG& version : app_versions) {
        out.printf(
            "       <app_version>\n"
            "           <app_name>%s</app_name>\n"
            "           <plan_class>%s</plan_class>\n"
            "           <cmdline>%s</cmdline>\n"
            "           <avg_ncpus>%f</avg_ncpus>\n"
            "           <ngpus>%f</ngpus>\n"
            "       </app_version>\n",
            xml_escaped(version.app_name).c_str(), xml_escaped(version.plan_class).c_str(),
            xml_escaped(version.cmdline).c_str(), version.avg_ncpus, version.ngpus);
    }
    out.printf(
        "       <project_max_concurrent>%d</project_max_concurrent>\n"
        "       <report_results_immediately>%d</report_results_immediately>\n"
        "   </app_config>\n",
        project_max_concurrent, report_results_immediately ? 1 : 0);
}
