// The GUI RPC password a poller authorises with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "core/tw_config.h"
#include "core/tw_poller.h"

namespace {

TEST(PollerPassword, ConfiguredOneElseTheLocalClientsFile) {
    // Read once, up front, so the fallback cases compare against whatever this machine's file
    // holds, or an empty string if there is none.
    const std::string local_file = TwReadPasswordFile(TwBoincDataDir() + wxS("/gui_rpc_auth.cfg"));
    struct Case {
        const wchar_t* host;
        const wchar_t* password;
        std::string expected;
    } cases[] = {
        {L"10.0.0.7", L"pw", "pw"},
        {L"127.0.0.1", L"pw", "pw"},
        {L"box", L"p\u00e4ss", "p\xc3\xa4ss"},  // sent as UTF-8
        {L"10.0.0.7", L"", ""},
        {L"127.0.0.2", L"", ""},
        {L"127.0.0.1", L"", local_file},
        {L"MyLocalHost.lan", L"", local_file},
    };
    for (const Case& c : cases) {
        TwPoller poller;
        poller.computer.host = c.host;
        poller.computer.password = c.password;
        // Streaming the host names the failing case.
        EXPECT_EQ(poller.Password(), c.expected) << poller.computer.host;
    }
}

// The result stops at the first \r or \n, so "secret\r\r\nnext" gives "secret" and a leading
// newline gives "". Spaces are kept, and a missing file reads as "".
TEST(PollerPassword, FileGivesItsFirstLineWithoutLineEnds) {
    // The process id in the name keeps parallel test runs from sharing one file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("tw-poller-password-" + std::to_string(getpid()) + ".cfg");
    struct Case {
        std::string content;
        std::string expected;
    } cases[] = {
        {"secret\n", "secret"},         {"secret\r\n", "secret"}, {"secret\r\r\nnext\n", "secret"},
        {"no line end", "no line end"}, {"\nsecond", ""},         {"", ""},
        {" spaced \n", " spaced "},
    };
    for (const Case& c : cases) {
        // Binary mode writes each \r byte as given, with no newline translation.
        std::ofstream(path, std::ios::binary) << c.content;
        EXPECT_EQ(TwReadPasswordFile(path.string()), c.expected) << c.content;
    }
    std::filesystem::remove(path);
    EXPECT_EQ(TwReadPasswordFile(path.string()), "");
}

}  // namespace
