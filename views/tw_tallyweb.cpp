/*
 * Maps projects to short codes of a statistics site and builds host and CPID links from those
 * codes. A code is looked up first in an address map. The map is built from a fixed table plus an
 * optional config file, read on first use and again on TwTallywebReload. Failing that, the code
 * comes from the project name squashed to letters and digits. Each link function returns an empty
 * string when it cannot build a link, and callers treat that as "no link".
 */
#include "views/tw_tallyweb.h"

#include <cctype>
#include <map>
#include <utility>

#include <wx/convauto.h>
#include <wx/filename.h>
#include <wx/textfile.h>

#include "core/tw_config.h"

namespace {

using Row = std::pair<const char*, const char*>;

const wxString kStatsBase = "https://tallyweb.net";

// Project addresses, already normalised, and their short codes.
constexpr Row kByUrl[] = {
    {"einsteinathome.org", "eah"},          {"boinc.bakerlab.org/rosetta", "ros"},
    {"www.worldcommunitygrid.org", "wcg"},  {"www.gpugrid.net", "gpug"},
    {"milkyway.cs.rpi.edu/milkyway", "mw"}, {"lhcathome.cern.ch/lhcathome", "lhc"},
    {"asteroidsathome.net/boinc", "ast"},   {"www.primegrid.com", "pg"},
};

// Project names squashed to lower-case letters and digits.
constexpr Row kByName[] = {
    {"einsteinhome", "eah"},  {"rosettahome", "ros"}, {"worldcommunitygrid", "wcg"},
    {"gpugrid", "gpug"},      {"milkywayhome", "mw"}, {"lhchome", "lhc"},
    {"asteroidshome", "ast"}, {"primegrid", "pg"},    {"numberfieldssearch", "nfs"},
};

constexpr Row kNameAlias[] = {
    {"einsteinathome", "eah"},
    {"rosettaathome", "ros"},
    {"milkywayathome", "mw"},
    {"asteroidsathome", "ast"},
};

wxString NormaliseUrl(const wxString& url) {
    wxString key = url.Lower();
    if (!key.StartsWith("https://", &key)) {
        key.StartsWith("http://", &key);
    }
    while (key.EndsWith("/")) {
        key.RemoveLast();
    }
    return key;
}

void LoadInto(std::map<wxString, wxString>& map) {
    map.clear();
    for (const auto& [url, code] : kByUrl) {
        map[NormaliseUrl(url)] = code;
    }
    const wxString path = TwTallywebMapPath();
    // A missing or unopenable file leaves only the built-in addresses.
    if (!wxFileName::FileExists(path)) {
        return;
    }
    wxTextFile file;
    if (!file.Open(path, wxConvAuto())) {
        return;
    }
    // Lines read "key = code", split at the first "=". Blank lines, lines starting with "#", and
    // lines without "=" are skipped, and so is an entry whose key or code is empty after trimming.
    // File entries are written after the built-in ones, so they override them, and a later line
    // overrides an earlier one.
    for (std::size_t i = 0; i < file.GetLineCount(); ++i) {
        wxString line = file[i];
        line.Trim(true).Trim(false);
        const int equals = line.Find('=');
        if (line.empty() || line.StartsWith("#") || equals == wxNOT_FOUND) {
            continue;
        }
        wxString key = line.Left(equals);
        wxString code = line.Mid(equals + 1);
        key.Trim(true).Trim(false);
        code.Trim(true).Trim(false);
        if (!key.empty() && !code.empty()) {
            map[NormaliseUrl(key)] = code;
        }
    }
}

// The address map, filled at its first use; `reload` fills it again.
const std::map<wxString, wxString>& Map(bool reload = false) {
    static std::map<wxString, wxString> map;
    static bool loaded = false;
    // loaded is set before loading, so a file that failed to open is not read again until a reload
    // is asked for.
    if (!loaded || reload) {
        loaded = true;
        LoadInto(map);
    }
    return map;
}

wxString Squashed(const wxString& name) {
    wxString squashed;
    // Only ASCII letters and digits survive, with upper case folded to lower. For example,
    // "Einstein@Home" gives "einsteinhome".
    for (wxUniChar c : name) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) {
            squashed += c;
        } else if (c >= 'A' && c <= 'Z') {
            squashed += wxUniChar(c.GetValue() - 'A' + 'a');
        }
    }
    return squashed;
}

template <std::size_t N>
const char* CodeOf(const Row (&table)[N], const wxString& key) {
    for (const auto& [name, code] : table) {
        if (key == name) {
            return code;
        }
    }
    return nullptr;
}

// Every byte outside the unreserved URL characters as %XX of its UTF-8 form.
wxString PercentEncoded(const wxString& text) {
    wxString encoded;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    for (std::size_t i = 0; i < utf8.length(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(utf8.data()[i]);
        // In the C locale, isalnum rejects every byte of 128 or above. All bytes of multi-byte
        // UTF-8 characters are therefore encoded.
        if (std::isalnum(byte) != 0 || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            encoded += static_cast<char>(byte);
        } else {
            encoded += wxString::Format("%%%02X", byte);
        }
    }
    return encoded;
}

}  // namespace

wxString TwTallywebShortCode(const wxString& masterUrl, const wxString& name) {
    const std::map<wxString, wxString>& map = Map();
    // A matching address wins over the name, so a mapped URL gives its code whatever the project
    // is called.
    if (const auto found = map.find(NormaliseUrl(masterUrl)); found != map.end()) {
        return found->second;
    }
    const wxString squashed = Squashed(name);
    if (squashed.empty()) {
        return "";
    }
    if (const char* code = CodeOf(kByName, squashed)) {
        return code;
    }
    // Names with "at" spelled out reach the same code. For example, "MilkyWay at Home" squashes to
    // "milkywayathome", which gives "mw".
    if (const char* code = CodeOf(kNameAlias, squashed)) {
        return code;
    }
    return "";
}

wxString TwTallywebHostIdUrl(const wxString& masterUrl, const wxString& name, int hostid) {
    // Host ids of zero or below give no link.
    if (hostid <= 0) {
        return "";
    }
    const wxString code = TwTallywebShortCode(masterUrl, name);
    if (code.empty()) {
        return "";
    }
    return kStatsBase + "/host/" + code + wxString::Format("/%d", hostid);
}

wxString TwTallywebHostCpidUrl(const wxString& cpid) {
    wxString trimmed = cpid;
    trimmed.Trim(true).Trim(false);
    if (trimmed.empty()) {
        return "";
    }
    // The CPID is trimmed and then percent-encoded, so a space inside it becomes %20.
    return kStatsBase + "/stats.php?page=hostbycpid&cpid=" + PercentEncoded(trimmed);
}

wxString TwTallywebMapPath() {
    wxFileName path(TwConfigPath());
    // The map file sits in the same directory as the config file.
    path.SetFullName("tarnwick-tallyweb.conf");
    return path.GetFullPath();
}

void TwTallywebReload() {
    Map(true);
}
