// The credit series of the included computers joined into one series per
// project for the credit graph.
#pragma once

#include <map>
#include <vector>

#include <wx/string.h>

#include "core/tw_snapshot.h"

// Labels that are a known project's URL host become the project's name;
// series with equal labels are joined by appending their points in the
// order given (never summed or sorted). The result is in label order and
// has empty computer fields.
std::vector<TwStatSeries> TwJoinSeries(const std::vector<TwStatSeries>& series,
                                       const std::map<wxString, wxString>& project_by_host);
