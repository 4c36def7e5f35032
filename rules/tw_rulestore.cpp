/*
 * Saves and loads the rule list in the configuration file, one sub-group per rule under /Rules.
 * VisitRuleFields names every stored field once and runs with a writer on save and a reader on
 * load, so both directions share one key list and order. RuleReader and RuleWriter extend the
 * common field visitors with one case for the windows, held as one text such as
 * "0:3600:0,86400:90000:1". Saving deletes the group before writing; loading walks the indexes
 * TwStoredIndexes returns for the stored count and skips entries with no name.
 */
#include "rules/tw_rulestore.h"

#include <algorithm>
#include <climits>

#include <wx/tokenzr.h>

#include "core/tw_config.h"
#include "core/tw_configfields.h"

namespace {

constexpr const char* kGroup = "/Rules";
constexpr const char* kCountKey = "/Rules/count";

// "start:end:exclude" per window, joined by ",".
wxString JoinIntervals(const std::vector<TwRuleInterval>& intervals) {
    wxString text;
    for (const TwRuleInterval& window : intervals) {
        if (!text.empty()) {
            text += ',';
        }
        // A window from 3600 to 7200 with exclude set is written as "3600:7200:1".
        text += wxString::Format("%d:%d:%d", window.start, window.end, window.exclude ? 1 : 0);
    }
    return text;
}

// Empty pieces in the middle and in front count, trailing separators do not.
std::vector<wxString> SplitKeepingEmpty(const wxString& text, const char* separator) {
    std::vector<wxString> pieces;
    // wxTOKEN_RET_EMPTY returns the empty tokens between separators, so "::1" gives three pieces
    // and each field keeps its position.
    wxStringTokenizer tokens(text, separator, wxTOKEN_RET_EMPTY);
    while (tokens.HasMoreTokens()) {
        pieces.push_back(tokens.GetNextToken());
    }
    return pieces;
}

// Sub-piece `i` when the whole of it is a decimal integer, saturated to int.
bool ReadField(const std::vector<wxString>& fields, size_t i, int& value) {
    long number = 0;
    // ToLong fails on an empty or partly numeric piece, which leaves value untouched.
    if (i >= fields.size() || !fields[i].ToLong(&number)) {
        return false;
    }
    // Clamping stops a long wider than int from wrapping: where long is 64-bit, 5000000000 reads
    // as INT_MAX.
    value = static_cast<int>(std::clamp<long>(number, INT_MIN, INT_MAX));
    return true;
}

// A window from "start:end:exclude"; a missing or malformed field stays 0.
TwRuleInterval ParseInterval(const wxString& piece) {
    TwRuleInterval window;
    const std::vector<wxString> fields = SplitKeepingEmpty(piece, ":");
    ReadField(fields, 0, window.start);
    ReadField(fields, 1, window.end);
    int exclude = 0;
    // Exclude is set only when the third field reads as a nonzero number, so "2" counts as set and
    // "x" does not.
    window.exclude = ReadField(fields, 2, exclude) && exclude != 0;
    return window;
}

std::vector<TwRuleInterval> ParseIntervals(const wxString& text) {
    std::vector<TwRuleInterval> intervals;
    for (const wxString& piece : SplitKeepingEmpty(text, ",")) {
        // Every piece becomes a window, so the empty middle piece of "a,,b" gives a window from 0
        // to 0.
        intervals.push_back(ParseInterval(piece));
    }
    return intervals;
}

// The common fields plus the windows, stored as one text.
struct RuleReader : TwConfigFieldReader {
    using TwConfigFieldReader::operator();
    void operator()(const wxString& key, std::vector<TwRuleInterval>& value) const {
        value = ParseIntervals(config.Read(key, wxEmptyString));
    }
};

struct RuleWriter : TwConfigFieldWriter {
    using TwConfigFieldWriter::operator();
    void operator()(const wxString& key, const std::vector<TwRuleInterval>& value) const {
        config.Write(key, JoinIntervals(value));
    }
};

// Every stored field of one rule under `prefix`, in the order written.
template <class Rule, class Visit>
void VisitRuleFields(Rule& rule, const wxString& prefix, const Visit& visit) {
    // Renaming a key here changes both what is written and what is read, so a file saved under the
    // old name loads that field as its default.
    visit(prefix + "name", rule.name);
    visit(prefix + "computer", rule.computer);
    visit(prefix + "project", rule.project);
    visit(prefix + "application", rule.application);
    visit(prefix + "app_partial", rule.app_partial);
    for (int k = 0; k < kRuleConditionRows; ++k) {
        auto& row = rule.conditions[k];
        // For prefix "/Rules/0/" and row 1 the keys are "/Rules/0/type1", "op1", "val1" and
        // "val2_1".
        visit(wxString::Format("%stype%d", prefix, k), row.type);
        visit(wxString::Format("%sop%d", prefix, k), row.op);
        visit(wxString::Format("%sval%d", prefix, k), row.val);
        visit(wxString::Format("%sval2_%d", prefix, k), row.val2);
    }
    visit(prefix + "intervals", rule.intervals);
    visit(prefix + "event", rule.event);
    visit(prefix + "program", rule.program);
    visit(prefix + "show", rule.show);
    visit(prefix + "snooze", rule.snooze);
    visit(prefix + "enabled", rule.enabled);
    visit(prefix + "colour", rule.colour);
}

}  // namespace

void TwSaveRules(const std::vector<TwRule>& rules) {
    TwConfigPtr config = TwOpenConfig();
    // Deleting first drops the keys of rules beyond the new count: saving two rules after five
    // removes /Rules/2 to /Rules/4.
    config->DeleteGroup(kGroup);
    config->Write(kCountKey, static_cast<long>(rules.size()));
    for (size_t i = 0; i < rules.size(); ++i) {
        // The prefix is the position in the vector, so after a save the indexes run 0 to count - 1
        // without gaps.
        VisitRuleFields(rules[i], wxString::Format("/Rules/%zu/", i), RuleWriter{{*config}});
    }
    TwFlushConfig(*config);
}

std::vector<TwRule> TwLoadRules() {
    TwConfigPtr config = TwOpenConfig();
    const long count = config->ReadLong(kCountKey, 0);
    std::vector<TwRule> rules;
    for (long index : TwStoredIndexes(*config, kGroup, count)) {
        const wxString prefix = wxString::Format("/Rules/%ld/", index);
        // A nameless entry is skipped without shifting the others, since each is read under its
        // own prefix.
        if (config->Read(prefix + "name", wxEmptyString).empty()) {
            continue;
        }
        TwRule rule;
        // The reader visits the same keys in the same order the writer stored them.
        VisitRuleFields(rule, prefix, RuleReader{{*config}});
        rules.push_back(std::move(rule));
    }
    return rules;
}
