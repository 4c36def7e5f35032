/*
 * Each series is relabelled by looking up its label's URL host, and the series are gathered in a
 * map keyed by the final label. The map gives the label order, and its series are then moved out.
 */
#include "app/tw_statjoin.h"

#include "app/tw_urlhost.h"

std::vector<TwStatSeries> TwJoinSeries(const std::vector<TwStatSeries>& series,
                                       const std::map<wxString, wxString>& project_by_host) {
    std::map<wxString, TwStatSeries> by_label;
    for (const TwStatSeries& one : series) {
        wxString label = one.label;
        if (const auto found = project_by_host.find(TwUrlHost(label));
            found != project_by_host.end()) {
            label = found->second;
        }
        TwStatSeries& joined = by_label[label];
        joined.label = label;
        joined.points.insert(joined.points.end(), one.points.begin(), one.points.end());
    }
    std::vector<TwStatSeries> result;
    result.reserve(by_label.size());
    for (auto& [label, joined] : by_label) {
        result.push_back(std::move(joined));
    }
    return result;
}
