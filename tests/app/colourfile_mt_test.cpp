// A reader of a colour file while it is exported again and again: whatever
// moment it looks, it finds the whole file.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/tw_colourfile.h"
#include "tests/support/file_watcher.h"
#include "tests/support/temp_home.h"

namespace {

constexpr int kExports = 200;

// An export keeps the file's other groups and appends its own at the end,
// whose last line is "nonewwork=#RRGGBB".
bool Whole(const std::string& text) {
    const std::string tail = "\nnonewwork=#RRGGBB\n";
    const std::string::size_type last = text.rfind("\nnonewwork=#");
    return text.find("[Colours]\ncpu_0=") != std::string::npos && last != std::string::npos &&
           last + tail.size() == text.size() && text.back() == '\n';
}

TEST(ColourFileExport, AReaderDuringManyExportsAlwaysFindsTheWholeFile) {
    TwTempHome home;
    const std::filesystem::path path = home.Path() / "scheme.conf";
    std::ofstream(path) << "[Other]\nkept=" << std::string(20000, 'k') << "\n";
    TwSettings settings;
    ASSERT_TRUE(TwExportColours(path.string(), settings));

    TwFileWatcher watcher(path, Whole);
    for (int round = 1; round <= kExports; ++round) {
        settings.colour_nonewwork = wxColour(round % 256, 0, 0);  // a new text every time
        EXPECT_TRUE(TwExportColours(path.string(), settings));
    }
    const TwFileWatcher::Seen seen = watcher.Stop();

    EXPECT_GE(seen.reads, kExports);
    EXPECT_EQ(seen.missing, 0);
    EXPECT_EQ(seen.empty, 0);
    EXPECT_EQ(seen.partial, 0);
}

}  // namespace
