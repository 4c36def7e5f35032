/*
 * Typed readers and writers that a record's visit function calls once per key, plus the scan of a
 * numbered list's stored entries. Each reader passes the field's current value as the default, so
 * a missing key leaves it unchanged. Each writer stores a text form that the matching reader
 * accepts back.
 */
#include "core/tw_configfields.h"

#include <algorithm>
#include <climits>

void TwConfigFieldReader::operator()(const wxString& key, int& value) const {
    const long stored = config.ReadLong(key, value);
    // Example: a stored 3000000000 reads as 2147483647, not as a wrapped negative number.
    value = static_cast<int>(std::clamp<long>(stored, INT_MIN, INT_MAX));
}

void TwConfigFieldReader::operator()(const wxString& key, bool& value) const {
    config.Read(key, &value, value);
}

void TwConfigFieldReader::operator()(const wxString& key, double& value) const {
    config.Read(key, &value, value);
}

void TwConfigFieldReader::operator()(const wxString& key, wxString& value) const {
    config.Read(key, &value, value);
}

void TwConfigFieldReader::operator()(const wxString& key, wxColour& value) const {
    const wxString text = config.Read(key, wxEmptyString);
    wxColour colour;
    // A missing key gives empty text, and text the toolkit cannot parse fails Set; in both cases
    // the previous colour stays.
    if (!text.empty() && colour.Set(text) && colour.IsOk()) {
        value = colour;
    }
}

void TwConfigFieldWriter::operator()(const wxString& key, int value) const {
    config.Write(key, static_cast<long>(value));
}

void TwConfigFieldWriter::operator()(const wxString& key, bool value) const {
    config.Write(key, value);
}

void TwConfigFieldWriter::operator()(const wxString& key, double value) const {
    // Independent of the user's locale, so a decimal comma never reaches the file.
    config.Write(key, wxString::FromCDouble(value));  // "C" locale, "%g" form
}

void TwConfigFieldWriter::operator()(const wxString& key, const wxString& value) const {
    config.Write(key, value);
}

void TwConfigFieldWriter::operator()(const wxString& key, const wxColour& value) const {
    config.Write(key, value.GetAsString(wxC2S_HTML_SYNTAX));
}

std::vector<long> TwStoredIndexes(wxFileConfig& config, const wxString& group, long count) {
    std::vector<long> indexes;
    // A zero or negative count, or a missing group, yields no entries without changing the current
    // path.
    if (count <= 0 || !config.HasGroup(group)) {
        return indexes;
    }
    // Group enumeration works relative to the current path, which is restored afterwards so the
    // caller's state is as before.
    const wxString oldPath = config.GetPath();
    config.SetPath(group);
    wxString name;
    long cookie = 0;
    for (bool more = config.GetFirstGroup(name, cookie); more;
         more = config.GetNextGroup(name, cookie)) {
        long index = 0;
        // Only the reader's own "%ld" form names an entry: "01" is not entry 1.
        if (name.ToLong(&index) && index >= 0 && index < count &&
            name == wxString::Format("%ld", index)) {
            indexes.push_back(index);
        }
    }
    config.SetPath(oldPath);
    // Enumeration follows the file's order, which need not be numeric; sorting keeps the loaded
    // list in index order.
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}
