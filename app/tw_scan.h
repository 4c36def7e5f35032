// Finding BOINC clients on a LAN: the sweep of an IPv4 address range (one
// prefix, a range of last numbers) over a range of ports, and the plain
// decisions around it: reading the entered texts, naming what was found
// and adding it to the computer list.
//
//   std::vector<TwScanResult> found = TwScanRange("192.168.1", 1, 254, 31416, 31430, "pw",
//       [](int value, int total) { return true; });  // false stops the sweep
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "core/tw_computer.h"

// One client that answered the sweep.
struct TwScanResult {
    wxString address;  // dotted IPv4 text, as the sweep built it
    long port = 0;
    wxString host_name;  // the client's own; empty when not authorised or not told
    wxString version;    // "major.minor.release"; empty likewise
    bool authorised = false;
    // The given password was refused and the empty one taken: the client
    // is reached without one.
    bool empty_password = false;
};

// Called on the sweeping thread with the progress so far, from 0 to
// `total`: pass 1 counts finished addresses up to half the total; values
// from there on are the slow second pass. Returning false stops the sweep.
using TwScanProgress = std::function<bool(int value, int total)>;

// Sweeps prefix.first..prefix.last (either order) on the ports
// first_port..last_port (either order; only 1..65535 are tried) with 48
// threads, then tries the addresses silent on their first port again with
// 6 threads and the slow time-out. Each open port is probed with a GUI RPC
// connection, authorised with `password`, else with none. Returns the
// clients found, by address text (ignoring case), then port; empty when
// twice the number of addresses does not fit an int. Blocks until every
// worker has ended; `progress` runs every 100 ms on this thread, also when
// the value stands still (a probe may hang for its whole time-out, and the
// caller's dialog must go on redrawing and seeing a stop), and once at the
// end with (total, total). Its false breaks off the connects and probes in
// progress, so the call returns at once with what was found so far.
std::vector<TwScanResult> TwScanRange(const wxString& prefix, int first, int last, long first_port,
                                      long last_port, const wxString& password,
                                      const TwScanProgress& progress);

// An address range as entered: "192.168.1.1-254", or one address.
struct TwScanHosts {
    wxString prefix;  // before the last "."; empty: the text names no range
    long first = 1;
    long last = 254;
};
// A part that does not read as a decimal number keeps its default; without
// "-" the last number is the first.
TwScanHosts TwParseScanHosts(const wxString& text);

// A port range as entered: "31416-31430", or one port; blanks around the
// numbers are ignored.
struct TwScanPorts {
    long first = 31416;
    long last = 31416;
};
TwScanPorts TwParseScanPorts(const wxString& text);

// The sweep's progress total, twice the number of addresses first..last
// (either order); none when a bound lies outside int or the total would.
std::optional<int> TwScanTotal(long first, long last);

// The name a found client is listed under: its host name, else its
// address; with ":port" after it when a range of ports was swept.
wxString TwFoundComputerName(const TwScanResult& result, bool port_range);

// Appends a computer for each chosen client whose address and port are not
// listed yet, with the entered password (none where only the empty one was
// taken). A name already in use gets " (2)", " (3)"... the smallest free.
// Returns how many were appended.
int TwAddFoundComputers(std::vector<TwComputer>& computers, const std::vector<TwScanResult>& chosen,
                        const wxString& password, bool port_range);
