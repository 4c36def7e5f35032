// The texts a scan is asked with, and the computers its results become.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <tuple>
#include <utility>

#include "app/tw_computeredit.h"
#include "app/tw_scan.h"

namespace {

// "first-last", or one number for both; a part that does not read keeps
// its default.
std::pair<long, long> ParseBounds(const wxString& text, long first, long last, bool trim) {
    // Only port texts are trimmed. Host parts go to TwParseDecimal as they stand, and a part it
    // does not read keeps the given fallback.
    const auto number = [trim](wxString part, long fallback) {
        if (trim) {
            part.Trim(true).Trim(false);
        }
        return TwParseDecimal(part).value_or(fallback);
    };
    // Only the first "-" splits: "31416-31430" gives 31416 and 31430, and whatever follows that
    // first dash is read as the last bound.
    const int dash = text.Find('-');
    if (dash == wxNOT_FOUND) {
        first = number(text, first);
        // Without a dash both bounds are the one number, or the default first when that number
        // does not read; "5" gives 5 and 5.
        return {first, first};
    }
    return {number(text.Left(dash), first), number(text.Mid(dash + 1), last)};
}

// `name`, or the first of "name (2)", "name (3)"... that `taken` lacks.
wxString FreeName(const std::set<wxString>& taken, const wxString& name) {
    wxString free = name;
    // Counting starts at 2. With "host" and "host (2)" taken, the loop yields "host (3)". Names
    // compare exactly, case included.
    for (int n = 2; taken.count(free) != 0; ++n) {
        free = wxString::Format("%s (%d)", name, n);
    }
    return free;
}

}  // namespace

TwScanHosts TwParseScanHosts(const wxString& text) {
    TwScanHosts hosts;
    const int dot = text.Find('.', true);
    if (dot == wxNOT_FOUND) {
        return hosts;
    }
    hosts.prefix = text.Left(dot);
    std::tie(hosts.first, hosts.last) =
        ParseBounds(text.Mid(dot + 1), hosts.first, hosts.last, false);
    return hosts;
}

TwScanPorts TwParseScanPorts(const wxString& text) {
    TwScanPorts ports;
    std::tie(ports.first, ports.last) = ParseBounds(text, ports.first, ports.last, true);
    return ports;
}

std::optional<int> TwScanTotal(long first, long last) {
    const auto fits_int = [](long bound) { return bound >= INT_MIN && bound <= INT_MAX; };
    if (!fits_int(first) || !fits_int(last)) {
        return std::nullopt;
    }
    // The absolute difference makes the order irrelevant: 254..1 gives 2 * (253 + 1) = 508.
    // Working in 64 bits lets bounds anywhere in int pass the subtraction before the INT_MAX
    // check.
    const std::int64_t total = 2 * (std::llabs(std::int64_t(last) - first) + 1);
    if (total > INT_MAX) {
        return std::nullopt;
    }
    return int(total);
}

wxString TwFoundComputerName(const TwScanResult& result, bool port_range) {
    const wxString name = result.host_name.empty() ? result.address : result.host_name;
    return port_range ? wxString::Format("%s:%ld", name, result.port) : name;
}

int TwAddFoundComputers(std::vector<TwComputer>& computers, const std::vector<TwScanResult>& chosen,
                        const wxString& password, bool port_range) {
    std::set<wxString> names;
    std::set<std::pair<wxString, long>> places;
    for (const TwComputer& computer : computers) {
        names.insert(computer.name);
        places.emplace(computer.host, computer.port);
    }
    int added = 0;
    for (const TwScanResult& result : chosen) {
        // `places` holds the listed hosts plus each result already added, so an address and port
        // already in the list, or repeated in `chosen`, is skipped. Addresses compare exactly,
        // case included.
        if (!places.emplace(result.address, result.port).second) {
            continue;
        }
        TwComputer computer;
        // `names` grows with each addition, so two found clients with the same host name become
        // "name" and "name (2)".
        computer.name = FreeName(names, TwFoundComputerName(result, port_range));
        computer.host = result.address;
        computer.port = result.port;
        // Where only the empty password was taken, the entered one was refused, so it is not
        // stored.
        computer.password = result.empty_password ? wxString() : password;
        names.insert(computer.name);
        computers.push_back(std::move(computer));
        ++added;
    }
    return added;
}
