// Records stored key by key in the configuration file. A record lists its
// keys once, in a visit function that Load and Save share, so the keys they
// read and write cannot drift apart:
//
//   template <class R, class Visit>
//   void VisitFields(R& r, const Visit& visit) { visit("/Group/key", r.key); ... }
//   VisitFields(loaded, TwConfigFieldReader{*config});
//   VisitFields(record, TwConfigFieldWriter{*config});
//
// A reader leaves a field as it is (its default) when the key is missing or
// its text is not a value of the field's kind.
#pragma once

#include <vector>

#include <wx/colour.h>
#include <wx/fileconf.h>
#include <wx/string.h>

struct TwConfigFieldReader {
    wxFileConfig& config;

    // Integers beyond the int range saturate.
    void operator()(const wxString& key, int& value) const;
    void operator()(const wxString& key, bool& value) const;
    void operator()(const wxString& key, double& value) const;
    void operator()(const wxString& key, wxString& value) const;
    // Any colour text the toolkit parses.
    void operator()(const wxString& key, wxColour& value) const;
};

// Reals in the "C" locale with six significant digits, booleans as 1 or 0,
// colours as "#RRGGBB".
struct TwConfigFieldWriter {
    wxFileConfig& config;

    void operator()(const wxString& key, int value) const;
    void operator()(const wxString& key, bool value) const;
    void operator()(const wxString& key, double value) const;
    void operator()(const wxString& key, const wxString& value) const;
    void operator()(const wxString& key, const wxColour& value) const;
};

// The entries of a numbered list stored as sub-groups "0", "1", ... of
// `group`: the indexes below `count` that have a sub-group, ascending. Only
// the stored sub-groups are visited, so a corrupt huge count costs nothing.
std::vector<long> TwStoredIndexes(wxFileConfig& config, const wxString& group, long count);
