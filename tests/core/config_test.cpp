#include "core/tw_config.h"

#include <gmock/gmock.h>

#include "core/tw_computer.h"
#include "core/tw_settings.h"
#include "tests/core/config_fixture.h"
#include "tests/support/counting_log.h"
#include "tests/support/file_size_limit.h"

namespace {

namespace fs = std::filesystem;

// Each way the program writes the file.
struct Writer {
    const char* what;
    void (*write)();
};
const Writer kWriters[] = {
    {"settings", [] { TwSettings().Save(); }},
    {"computers", [] { TwSaveComputers({TwComputer{}}); }},
    {"plain flush",
     [] {
         TwConfigPtr config = TwOpenConfig();
         config->Write("/Other/key", "value");
         TwFlushConfig(*config);
     }},
    {"write left to the closer", [] { TwOpenConfig()->Write("/Other/key", "value"); }},
};

TEST_F(ConfigTest, PathsLieInTheConfigFolderWhichIsCreatedOnFirstUse) {
    ASSERT_FALSE(fs::exists(ConfigFolder()));
    EXPECT_EQ(TwConfigPath().ToStdString(), ConfigFile().string());
    EXPECT_TRUE(fs::is_directory(ConfigFolder()));
    EXPECT_EQ(Mode(ConfigFolder()), 0755u);  // 0777 less the umask
    EXPECT_FALSE(fs::exists(ConfigFile()));  // the path alone creates no file

    fs::remove(ConfigFolder());
    EXPECT_EQ(TwHistoryPath().ToStdString(), (ConfigFolder() / "tarnwick-history.db").string());
    EXPECT_TRUE(fs::is_directory(ConfigFolder()));

    EXPECT_EQ(TwBoincDataDir(), "/var/lib/boinc-client");
}

TEST_F(ConfigTest, EveryWriterLeavesTheFileOwnerOnly) {
    for (const Writer& c : kWriters) {
        SCOPED_TRACE(c.what);
        fs::remove(ConfigFile());
        c.write();  // creates the file
        EXPECT_EQ(Mode(ConfigFile()), 0600u);

        fs::permissions(ConfigFile(), fs::perms(0644));
        c.write();  // rewrites an existing, too open file
        EXPECT_EQ(Mode(ConfigFile()), 0600u);
    }
}

TEST_F(ConfigTest, SaveThatCannotBeWrittenKeepsTheOldFileAndIsReportedOnce) {
    const std::string old = "[Other]\nkey=old\n";  // a text no writer writes
    for (const Writer& c : kWriters) {
        SCOPED_TRACE(c.what);
        WriteConfig(old);
        fs::permissions(ConfigFile(), fs::perms(0600));
        TwCountingLog log;
        {
            TwFileSizeLimit full(8);  // every new text is longer
            c.write();
        }
        EXPECT_EQ(ReadFile(ConfigFile()), old);
        EXPECT_EQ(Mode(ConfigFile()), 0600u);
        std::vector<fs::path> left;
        for (const fs::directory_entry& entry : fs::directory_iterator(ConfigFolder())) {
            left.push_back(entry.path());
        }
        EXPECT_THAT(left, testing::ElementsAre(ConfigFile()));  // no temporary file
        EXPECT_EQ(log.messages, 1);
    }
}

TEST_F(ConfigTest, TextsWithDollarSignsReadBackUnchanged) {
    ASSERT_NE(std::getenv("HOME"), nullptr);
    const wxString texts[] = {"$HOME", "pa$HOMEss", "${HOME}", "$(HOME)", "$", "a$ b"};

    std::vector<TwComputer> computers;
    TwSettings settings;
    for (const wxString& text : texts) {
        TwComputer computer;
        computer.host = "10.0.0.1";
        computer.password = text;
        computers.push_back(computer);
    }
    settings.low_work[0].computer = texts[0];
    settings.low_work[1].project = texts[2];
    settings.status_order = {texts[1], texts[3]};
    TwSaveComputers(computers);
    settings.Save();

    const std::vector<TwComputer> loaded = TwLoadComputers();
    ASSERT_EQ(loaded.size(), std::size(texts));
    for (size_t i = 0; i < loaded.size(); ++i) {
        EXPECT_EQ(loaded[i].password, texts[i]);
    }
    TwSettings reloaded;
    reloaded.Load();
    EXPECT_EQ(reloaded, settings);
}

TEST_F(ConfigTest, SavesFromDifferentPartsAllSurvive) {
    TwComputer computer;
    computer.name = "box";
    computer.host = "192.168.1.9";
    TwSaveComputers({computer});
    TwSettings settings;
    settings.poll_interval_ms = 5000;
    settings.Save();
    TwOpenConfig()->Write("/Columns/tasks/0", true);

    EXPECT_EQ(TwLoadComputers()[0].name, "box");
    TwSettings reloaded;
    reloaded.Load();
    EXPECT_EQ(reloaded.poll_interval_ms, 5000);
    EXPECT_EQ(Stored("/Columns/tasks/0"), "1");
}

TEST_F(ConfigTest, MalformedFileGivesDefaultsForWhatItCannotRead) {
    WriteConfig(
        "this is not an entry\n"
        "[Settings\n"
        "[Computers]\ncount=x\n"
        "[Tasks]\ncpu_digits=seven\n"
        "[View]\nstripes=1\n");
    TwSettings expected;
    expected.stripes = true;
    TwSettings loaded;
    loaded.Load();
    EXPECT_EQ(loaded, expected);
    ASSERT_EQ(TwLoadComputers().size(), 1u);
    EXPECT_EQ(TwLoadComputers()[0].name, "localhost");
}

// The legacy files sit in the same folder under their old names.
class LegacyCopyTest : public ConfigTest {
  protected:
    fs::path LegacyConfig() const { return ConfigFolder() / "quellmark-linux.conf"; }
    fs::path LegacyHistory() const { return ConfigFolder() / "quellmark-history.db"; }
    fs::path History() const { return ConfigFolder() / "tarnwick-history.db"; }
};

TEST_F(LegacyCopyTest, LegacyConfigurationIsCopiedOwnerOnlyAndLoaded) {
    const std::string legacy =
        "[Computers]\ncount=1\n[Computers/0]\nname=old\nhost=10.1.1.1\npassword=secret\n"
        "[Settings]\npoll_interval_ms=10000\n";
    WriteFile(LegacyConfig(), legacy);
    fs::permissions(LegacyConfig(), fs::perms(0644));

    TwMigrateLegacyConfig();

    EXPECT_EQ(ReadFile(ConfigFile()), legacy);
    EXPECT_EQ(Mode(ConfigFile()), 0600u);
    EXPECT_EQ(ReadFile(LegacyConfig()), legacy);  // left in place
    EXPECT_FALSE(fs::exists(History()));          // no legacy database, nothing made up
    const std::vector<TwComputer> computers = TwLoadComputers();
    ASSERT_EQ(computers.size(), 1u);
    EXPECT_EQ(computers[0].password, "secret");
    TwSettings settings;
    settings.Load();
    EXPECT_EQ(settings.poll_interval_ms, 10000);
}

TEST_F(LegacyCopyTest, EachFileIsCopiedOnlyWhereTheCurrentOneIsMissing) {
    struct Case {
        bool currentConfig;
        bool currentHistory;
    };
    const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "config " << c.currentConfig << " history " << c.currentHistory);
        fs::remove_all(ConfigFolder());
        WriteFile(LegacyConfig(), "[General]\nstart_client=1\n");
        WriteFile(LegacyHistory(), "old database");
        if (c.currentConfig) {
            WriteFile(ConfigFile(), "[General]\nstart_client=0\n");
        }
        if (c.currentHistory) {
            WriteFile(History(), "new database");
        }

        TwMigrateLegacyConfig();

        EXPECT_EQ(ReadFile(ConfigFile()),
                  c.currentConfig ? "[General]\nstart_client=0\n" : "[General]\nstart_client=1\n");
        EXPECT_EQ(ReadFile(History()), c.currentHistory ? "new database" : "old database");
        EXPECT_TRUE(fs::exists(LegacyConfig()));
        EXPECT_TRUE(fs::exists(LegacyHistory()));
    }
}

TEST_F(LegacyCopyTest, WithoutLegacyFilesNothingIsCreatedButTheFolder) {
    TwMigrateLegacyConfig();
    EXPECT_TRUE(fs::is_directory(ConfigFolder()));
    EXPECT_TRUE(fs::is_empty(ConfigFolder()));
}

}  // namespace
