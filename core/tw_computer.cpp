/*
 * Loads and saves the list of configured BOINC clients, kept as numbered sub-groups of
 * "/Computers" plus a count key. Loading reads the count, takes from TwStoredIndexes only the
 * sub-groups that really exist below it, reads each entry with per-key defaults, drops entries
 * without a host and falls back to a built-in local entry when nothing is left. Saving clears the
 * whole group, renumbers the list from 0 and flushes.
 */
#include "core/tw_computer.h"

#include "core/tw_config.h"
#include "core/tw_configfields.h"

namespace {

constexpr const char* kGroup = "/Computers";
constexpr const char* kCountKey = "/Computers/count";

TwComputer BuiltInComputer() {
    TwComputer local;
    local.name = "localhost";
    local.host = "127.0.0.1";
    return local;
}

TwComputer ReadEntry(wxFileConfig& config, long index) {
    const wxString prefix = wxString::Format("/Computers/%ld/", index);
    TwComputer computer;
    config.Read(prefix + "name", &computer.name, wxEmptyString);
    config.Read(prefix + "group", &computer.group, wxEmptyString);
    config.Read(prefix + "host", &computer.host, wxEmptyString);
    config.Read(prefix + "port", &computer.port, TwComputer::kDefaultPort);
    config.Read(prefix + "password", &computer.password, wxEmptyString);
    config.Read(prefix + "enabled", &computer.enabled, true);
    // The stored port can be any long; a value such as 0 or 70000 becomes 31416.
    if (computer.port < 1 || computer.port > 65535) {
        computer.port = TwComputer::kDefaultPort;
    }
    return computer;
}

void WriteEntry(wxFileConfig& config, size_t index, const TwComputer& computer) {
    const wxString prefix = wxString::Format("/Computers/%zu/", index);
    config.Write(prefix + "name", computer.name);
    config.Write(prefix + "group", computer.group);
    config.Write(prefix + "host", computer.host);
    config.Write(prefix + "port", computer.port);
    config.Write(prefix + "password", computer.password);
    config.Write(prefix + "enabled", computer.enabled);
}

}  // namespace

bool TwIsLocalHost(const wxString& host) {
    return host == wxS("127.0.0.1") || host.Lower().Contains(wxS("localhost"));
}

std::vector<TwComputer> TwLoadComputers() {
    TwConfigPtr config = TwOpenConfig();
    const long count = config->ReadLong(kCountKey, 0);
    std::vector<TwComputer> list;
    for (long index : TwStoredIndexes(*config, kGroup, count)) {
        TwComputer computer = ReadEntry(*config, index);
        if (!computer.host.empty()) {
            list.push_back(std::move(computer));
        }
    }
    // An empty list can come from a missing file or from entries that all lacked a host.
    if (list.empty()) {
        list.push_back(BuiltInComputer());
    }
    return list;
}

void TwSaveComputers(const std::vector<TwComputer>& list) {
    TwConfigPtr config = TwOpenConfig();
    // Without this, shrinking from three entries to two would leave entry "2" and its password in
    // the file; TwStoredIndexes would skip it, but the keys would stay.
    config->DeleteGroup(kGroup);
    config->Write(kCountKey, static_cast<long>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        WriteEntry(*config, i, list[i]);
    }
    // The closer flushes again on destruction, but that second Flush finds nothing changed and
    // returns at once.
    TwFlushConfig(*config);
}
