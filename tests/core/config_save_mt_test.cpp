// A reader of the configuration file while the program saves it again and
// again: whatever moment it looks, it finds one whole, owner-only file.
#include <string>
#include <vector>

#include "core/tw_computer.h"
#include "tests/core/config_fixture.h"
#include "tests/support/file_watcher.h"

namespace {

constexpr int kComputers = 32;
constexpr int kSaves = 200;

// The list of save `round`: each round's names differ, so every save
// rewrites the file; long passwords make it some 20 KB.
std::vector<TwComputer> Computers(int round) {
    std::vector<TwComputer> computers(kComputers);
    for (int i = 0; i < kComputers; ++i) {
        computers[i].name = wxString::Format("round-%d-host-%d", round, i);
        computers[i].host = "127.0.0.1";
        computers[i].password = std::string(500, 's');
    }
    return computers;
}

// A save of Computers() ends with the last computer's section, whose last
// key is "enabled".
bool Whole(const std::string& text) {
    const std::string last = wxString::Format("[Computers/%d]", kComputers - 1).ToStdString();
    return text.find(last) != std::string::npos && TwEndsWith(text, "enabled=1\n");
}

TEST_F(ConfigTest, AReaderDuringManySavesAlwaysFindsTheWholeFile) {
    TwSaveComputers(Computers(0));
    ASSERT_TRUE(Whole(ReadFile(ConfigFile())));

    TwFileWatcher watcher(ConfigFile(), Whole);
    for (int round = 1; round <= kSaves; ++round) {
        TwSaveComputers(Computers(round));
    }
    const TwFileWatcher::Seen seen = watcher.Stop();

    EXPECT_GE(seen.reads, kSaves);
    EXPECT_EQ(seen.missing, 0);
    EXPECT_EQ(seen.empty, 0);
    EXPECT_EQ(seen.partial, 0);
    EXPECT_EQ(seen.open_to_others, 0);
    EXPECT_EQ(TwLoadComputers()[0].name, wxString::Format("round-%d-host-0", kSaves));
}

}  // namespace
