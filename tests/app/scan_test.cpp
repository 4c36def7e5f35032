// The texts a scan is asked with, the names and computers its results
// become, and the dialog that chooses among them.
#include <climits>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/stattext.h>

#include "app/tw_scan.h"
#include "app/tw_scandlg.h"
#include "tests/support/wx_gui_environment.h"

namespace {

// Builds a TwScanResult in the struct's field order; empty_password defaults to false, so only the
// case that needs it passes a sixth argument.
TwScanResult Result(const char* address, long port, const char* host_name, const char* version,
                    bool authorised, bool empty_password = false) {
    return {address, port, host_name, version, authorised, empty_password};
}

// Each case pins how TwParseScanHosts splits a text: the prefix is what comes before the last dot,
// and the tail is read as first-last. A missing or non-numeric first becomes 1 and a missing or
// non-numeric last becomes 254. With no dash, last equals first, so "x" gives 1..1. A reversed
// range such as 9-3 is kept as written, not swapped. Values past int range stay whole in the long
// fields, and a text without dots leaves the prefix empty.
TEST(ScanTexts, AddressRanges) {
    const struct {
        const char* text;
        const char* prefix;
        long first;
        long last;
    } cases[] = {
        {"192.168.1.1-254", "192.168.1", 1, 254},  // the default text: parsed, never swept
        {"10.0.0.7", "10.0.0", 7, 7},
        {"127.0.0.x", "127.0.0", 1, 1},
        {"127.0.0.1 - 3", "127.0.0", 1, 3},
        {"127.0.0.9-3", "127.0.0", 9, 3},
        {"127.0.0.7-x", "127.0.0", 7, 254},
        {"127.0.0.-", "127.0.0", 1, 254},
        {"127.0.0.2147483647", "127.0.0", INT_MAX, INT_MAX},
        {"127.0.0.1-99999999999", "127.0.0", 1, 99999999999L},
        {"nodots", "", 1, 254},
        {"", "", 1, 254},
    };
    // Streaming c.text after each check names the failing case, because one loop covers every
    // text.
    for (const auto& c : cases) {
        const TwScanHosts hosts = TwParseScanHosts(c.text);
        EXPECT_EQ(hosts.prefix, c.prefix) << c.text;
        EXPECT_EQ(hosts.first, c.first) << c.text;
        EXPECT_EQ(hosts.last, c.last) << c.text;
    }
}

// Unparseable or missing parts fall back to 31416, and a lone number sets both ends. "31417-"
// therefore yields first 31417 and last 31416, a range that ends below its start.
TEST(ScanTexts, PortRanges) {
    const struct {
        const char* text;
        long first;
        long last;
    } cases[] = {
        {"31416-31430", 31416, 31430},
        {" 31417 ", 31417, 31417},
        {" 31417 - 31420 ", 31417, 31420},
        {"abc", 31416, 31416},
        {"31417-", 31417, 31416},
        {"-31420", 31416, 31420},
        {"", 31416, 31416},
    };
    for (const auto& c : cases) {
        const TwScanPorts ports = TwParseScanPorts(c.text);
        EXPECT_EQ(ports.first, c.first) << c.text;
        EXPECT_EQ(ports.last, c.last) << c.text;
    }
}

// The expected totals are twice the inclusive span |last - first| + 1, in either argument order.
// For example, 1..254 is 254 × 2 = 508 and -3..3 is 7 × 2 = 14. A total that does not fit an int
// gives nullopt instead of wrapping.
TEST(ScanTexts, TotalsThatFitAnInt) {
    EXPECT_EQ(TwScanTotal(1, 254), 508);
    EXPECT_EQ(TwScanTotal(254, 1), 508);
    EXPECT_EQ(TwScanTotal(INT_MAX, INT_MAX), 2);
    EXPECT_EQ(TwScanTotal(-3, 3), 14);
    // 1..1073741823 spans 1073741823 values, and doubled that is 2147483646, exactly INT_MAX - 1.
    // Starting at 0 adds one value, which makes 2147483648, one past INT_MAX, so the next line
    // expects nullopt.
    EXPECT_EQ(TwScanTotal(1, INT_MAX / 2), INT_MAX - 1);
    EXPECT_EQ(TwScanTotal(0, INT_MAX / 2), std::nullopt);
    EXPECT_EQ(TwScanTotal(INT_MIN, INT_MAX), std::nullopt);
    // The arguments are long, so ends outside int range are checked as well, and both of these
    // totals exceed INT_MAX.
    EXPECT_EQ(TwScanTotal(1, long(INT_MAX) + 1), std::nullopt);
    EXPECT_EQ(TwScanTotal(long(INT_MIN) - 1, 1), std::nullopt);
}

// The reported host name wins over the address, and the address is used only when the name is
// empty. The second argument appends ":port" either way.
TEST(ScanTexts, FoundClientNames) {
    const TwScanResult named = Result("10.0.0.5", 31417, "farm1", "7.24.1", true);
    const TwScanResult unnamed = Result("10.0.0.6", 31418, "", "", false);
    EXPECT_EQ(TwFoundComputerName(named, false), "farm1");
    EXPECT_EQ(TwFoundComputerName(named, true), "farm1:31417");
    EXPECT_EQ(TwFoundComputerName(unnamed, false), "10.0.0.6");
    EXPECT_EQ(TwFoundComputerName(unnamed, true), "10.0.0.6:31418");
}

// A result whose address and port match a stored computer is skipped. A taken name gets the lowest
// free " (n)", so "fakehost" becomes (2), and the next one skips the stored (3) and becomes (4). A
// place chosen twice is added once, keeping the first occurrence, whose empty_password flag gives
// it an empty password. An unnamed result is named by its address.
TEST(ScanAdding, KnownPlacesAreSkippedAndTakenNamesNumbered) {
    TwComputer known;
    known.name = "fakehost";
    known.host = "10.0.0.1";
    known.port = 31416;
    TwComputer third = known;
    third.name = "fakehost (3)";
    third.host = "10.0.0.3";
    std::vector<TwComputer> computers = {known, third};
    const std::vector<TwScanResult> chosen = {
        Result("10.0.0.1", 31416, "fakehost", "", true),  // known: skipped
        Result("10.0.0.1", 31417, "fakehost", "", true),
        Result("10.0.0.2", 31416, "fakehost", "", true, true),
        Result("10.0.0.2", 31416, "fakehost", "", true),  // chosen twice: once
        Result("10.0.0.4", 31416, "", "", false),
    };
    // Three of the five chosen results are new, and the count returned is just those added.
    EXPECT_EQ(TwAddFoundComputers(computers, chosen, "pw", false), 3);
    ASSERT_EQ(computers.size(), 5u);
    const struct {
        const char* name;
        const char* host;
        long port;
        const char* password;
    } want[] = {
        {"fakehost (2)", "10.0.0.1", 31417, "pw"},
        {"fakehost (4)", "10.0.0.2", 31416, ""},  // only the empty password was taken
        {"10.0.0.4", "10.0.0.4", 31416, "pw"},
    };
    // New computers are appended after the two that were already there, in the order they were
    // chosen, with no group and enabled.
    for (size_t i = 0; i < std::size(want); ++i) {
        const TwComputer& added = computers[2 + i];
        EXPECT_EQ(added.name, want[i].name);
        EXPECT_EQ(added.host, want[i].host);
        EXPECT_EQ(added.port, want[i].port);
        EXPECT_EQ(added.password, want[i].password);
        EXPECT_EQ(added.group, "");
        EXPECT_TRUE(added.enabled);
    }
    // A second pass over the same choice adds nothing, because every place is now known.
    EXPECT_EQ(TwAddFoundComputers(computers, chosen, "pw", false), 0);
    EXPECT_EQ(computers.size(), 5u);
}

// Two of these results share an address and differ only in port, and one of the three was refused,
// so the header and filter counts are distinct.
const std::vector<TwScanResult> kThree = {
    Result("127.0.0.10", 31416, "farm1", "7.24.1", true),
    Result("127.0.0.2", 31416, "", "", true),
    Result("127.0.0.2", 31417, "", "", false),
};

// A line is "address:port", three spaces, then either the name and version, "authorized", or
// "password refused". Name and version appear only when the result carries them.
TEST(ScanResultsDialog, HeaderAndLines) {
    EXPECT_EQ(TwScanHeader(kThree), "3 client(s) answered, 2 authorized. Add which?");
    EXPECT_EQ(TwScanLine(kThree[0]), "127.0.0.10:31416   farm1   BOINC 7.24.1");
    EXPECT_EQ(TwScanLine(kThree[1]), "127.0.0.2:31416   authorized");
    EXPECT_EQ(TwScanLine(kThree[2]), "127.0.0.2:31417   password refused");
}

// Clicks the dialog's button with this label.
void Click(wxWindow& dialog, const wxString& label) {
    for (wxWindow* child : dialog.GetChildren()) {
        auto* button = dynamic_cast<wxButton*>(child);
        if (button != nullptr && button->GetLabel() == label) {
            wxCommandEvent event(wxEVT_BUTTON, button->GetId());
            event.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(event);
            return;
        }
    }
    ADD_FAILURE() << "no button " << label;
}

// Reduces results to "address:port" texts, so selections compare with EXPECT_EQ and mismatches
// print readably.
std::vector<wxString> Addresses(const std::vector<TwScanResult>& results) {
    std::vector<wxString> texts;
    for (const TwScanResult& result : results)
        texts.push_back(wxString::Format("%s:%ld", result.address, result.port));
    return texts;
}

// Every line starts checked. "Only authorized" keeps the first two, Invert leaves only the refused
// one, and the none and all buttons match SetAll(false) and SetAll(true).
TEST(ScanResultsDialog, ChoosingLines) {
    if (!TwWxGuiReady())
        GTEST_SKIP() << "no display";
    TwScanResultsDlg dialog(nullptr, kThree);
    EXPECT_EQ(dialog.GetTitle(), "Find computers");
    EXPECT_EQ(dialog.GetSize(), wxSize(560, 520));
    EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
    ASSERT_EQ(dialog.result_list->GetCount(), 3u);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(dialog.result_list->GetString(i), TwScanLine(kThree[i]));
    // The header is looked for among the dialog's static texts rather than at a fixed position.
    bool header = false;
    for (wxWindow* child : dialog.GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            header = header || text->GetLabel() == TwScanHeader(kThree);
    EXPECT_TRUE(header);

    const std::vector<wxString> all = Addresses(kThree);
    EXPECT_EQ(Addresses(dialog.Selected()), all);
    Click(dialog, "Only a&uthorized");
    EXPECT_EQ(Addresses(dialog.Selected()), (std::vector<wxString>{all[0], all[1]}));
    Click(dialog, "&Invert");
    EXPECT_EQ(Addresses(dialog.Selected()), (std::vector<wxString>{all[2]}));
    Click(dialog, "Select &none");
    EXPECT_TRUE(dialog.Selected().empty());
    Click(dialog, "Select &all");
    EXPECT_EQ(Addresses(dialog.Selected()), all);
    dialog.SetAll(false);
    EXPECT_TRUE(dialog.Selected().empty());
    dialog.SetAll(true);
    EXPECT_EQ(dialog.Selected().size(), 3u);
}

}  // namespace
