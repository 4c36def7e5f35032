/*
 * Loads and saves the computer list in the configuration file through TwLoadComputers and
 * TwSaveComputers, using ConfigTest's empty home, raw file text and StoredEntries to see exactly
 * what lies on disk. Loading falls back to one built-in local entry when nothing usable is stored,
 * without writing it. Missing keys take defaults and ports outside 1 to 65535 take 31416. Entries
 * without a host, beyond the count or under a group name that is not a plain index are dropped,
 * and the next save rewrites the list from index 0 with a count and six keys per entry.
 */
#include "core/tw_computer.h"

#include <chrono>

#include "tests/core/config_fixture.h"

namespace {

using ComputerListTest = ConfigTest;

// Only name and host are set, so port and enabled keep the defaults checked in
// DefaultComputerHasTheStandardPortAndIsEnabled.
TwComputer Computer(const char* name, const char* host) {
    TwComputer computer;
    computer.name = name;
    computer.host = host;
    return computer;
}

void ExpectBuiltInOnly(const std::vector<TwComputer>& list) {
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "localhost");
    EXPECT_EQ(list[0].group, "");
    EXPECT_EQ(list[0].host, "127.0.0.1");
    EXPECT_EQ(list[0].port, 31416);
    EXPECT_EQ(list[0].password, "");
    EXPECT_TRUE(list[0].enabled);
}

TEST_F(ComputerListTest, DefaultComputerHasTheStandardPortAndIsEnabled) {
    const TwComputer computer;
    EXPECT_EQ(computer.port, 31416);
    EXPECT_TRUE(computer.enabled);
}

TEST_F(ComputerListTest, NothingUsableStoredGivesTheBuiltInLocalComputerUnsaved) {
    const std::pair<const char*, std::string> cases[] = {
        {"no file", ""},
        {"count 0 beside an old entry", "[Computers]\ncount=0\n[Computers/0]\nhost=10.0.0.1\n"},
        {"negative count", "[Computers]\ncount=-4\n[Computers/0]\nhost=10.0.0.1\n"},
        {"only host-less entries", "[Computers]\ncount=1\n[Computers/0]\nname=a\n"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        // Each case starts from no file, so a file left by the previous case cannot leak into the
        // "no file" case.
        std::filesystem::remove(ConfigFile());
        if (!text.empty()) {
            WriteConfig(text);
        }
        ExpectBuiltInOnly(TwLoadComputers());
        // ReadFile gives "" for a missing file, so the "no file" case checks that loading created
        // none.
        EXPECT_EQ(ReadFile(ConfigFile()), text);  // returned only, not written
    }
}

TEST_F(ComputerListTest, EveryFieldRoundTrips) {
    TwComputer a = Computer("alpha", "alpha.lan");
    a.group = "Lab";
    a.port = 1;
    a.password = "pw";
    a.enabled = false;
    // Loading keeps entries by index, not by name, so an empty name and a repeated "alpha" both
    // come back.
    TwComputer b = Computer("", "10.0.0.2");  // names may be empty and repeat
    b.port = 65535;
    const TwComputer c = Computer("alpha", "10.0.0.3");
    const std::vector<TwComputer> saved = {a, b, c};
    TwSaveComputers(saved);

    const std::vector<TwComputer> loaded = TwLoadComputers();
    ASSERT_EQ(loaded.size(), saved.size());
    for (size_t i = 0; i < loaded.size(); ++i) {
        const TwComputer& want = saved[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded[i].name, want.name);
        EXPECT_EQ(loaded[i].group, want.group);
        EXPECT_EQ(loaded[i].host, want.host);
        EXPECT_EQ(loaded[i].port, want.port);
        EXPECT_EQ(loaded[i].password, want.password);
        EXPECT_EQ(loaded[i].enabled, want.enabled);
    }
    // A disabled computer is stored as "0", and the count holds all three entries.
    EXPECT_EQ(StoredEntries().at("/Computers/0/enabled"), "0");
    EXPECT_EQ(StoredEntries().at("/Computers/count"), "3");
}

TEST_F(ComputerListTest, PasswordsAreStoredExactlyAsEntered) {
    // Each password holds characters that mean something in the stored text format, such as
    // separators, quotes, escapes, comment marks, group brackets and line breaks, plus a UTF-8
    // text beyond ASCII; each must come back byte for byte.
    const wxString passwords[] = {
        "with spaces",
        " leading and trailing ",
        "a=b=c",
        "\"quoted\"",
        "it's",
        "back\\slash",
        "$HOME",
        "#not a comment",
        "; neither",
        "[group]",
        "line\nbreak",
        "tab\there",
        wxString::FromUTF8("gr\xC3\xBC\xC3\x9F"),
    };
    std::vector<TwComputer> list;
    for (const wxString& password : passwords) {
        TwComputer computer = Computer("c", "10.0.0.1");
        computer.password = password;
        list.push_back(computer);
    }
    TwSaveComputers(list);
    const std::vector<TwComputer> loaded = TwLoadComputers();
    ASSERT_EQ(loaded.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(loaded[i].password, passwords[i]) << i;
    }
}

TEST_F(ComputerListTest, MissingKeysTakeDefaultsAndBadPortsTheStandardPort) {
    WriteConfig(
        "[Computers]\ncount=7\n"
        "[Computers/0]\nhost=h0\n"
        "[Computers/1]\nhost=h1\nport=0\n"
        "[Computers/2]\nhost=h2\nport=-1\n"
        "[Computers/3]\nhost=h3\nport=65536\n"
        "[Computers/4]\nhost=h4\nport=99999999999\n"
        "[Computers/5]\nhost=h5\nport=abc\n"
        "[Computers/6]\nhost=h6\nport=8080\nenabled=0\n");
    const std::vector<TwComputer> loaded = TwLoadComputers();
    ASSERT_EQ(loaded.size(), 7u);
    // Entries 0 to 5 have no port key or a port of 0, -1, 65536, a number too big for a long, or
    // letters; each gives 31416, and with no enabled key each loads enabled.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(loaded[i].port, 31416) << i;
        EXPECT_TRUE(loaded[i].enabled) << i;
    }
    EXPECT_EQ(loaded[6].port, 8080);
    EXPECT_FALSE(loaded[6].enabled);
}

TEST_F(ComputerListTest, GapsAndHostlessEntriesAreCompactedByTheNextSave) {
    WriteConfig(
        "[Computers]\ncount=4\n"
        "[Computers/0]\nname=a\nhost=h0\n"
        "[Computers/1]\nname=b\n"
        "[Computers/3]\nname=d\nhost=h3\n"
        "[Computers/4]\nname=beyond the count\nhost=h4\n"
        "[Computers/01]\nname=not an index\nhost=h1\n");
    // count=4 admits indexes 0 to 3: 0 is kept, 1 has no host, 2 is absent, 3 is kept; index 4
    // lies beyond the count and "01" is no plain index, so only "a" and "d" remain.
    std::vector<TwComputer> loaded = TwLoadComputers();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].name, "a");
    EXPECT_EQ(loaded[1].name, "d");

    TwSaveComputers(loaded);
    const std::map<std::string, std::string> stored = StoredEntries();
    EXPECT_EQ(stored.at("/Computers/count"), "2");
    EXPECT_EQ(stored.at("/Computers/0/name"), "a");
    EXPECT_EQ(stored.at("/Computers/1/name"), "d");
    EXPECT_EQ(stored.at("/Computers/1/host"), "h3");
    // 13 keys: "d", once at index 3, is now stored at index 1.
    EXPECT_EQ(stored.size(), 1u + 2 * 6);  // count and six keys per entry, nothing else
}

TEST_F(ComputerListTest, SavingRemovesEverythingOfTheOldList) {
    TwSaveComputers({Computer("a", "h0"), Computer("b", "h1"), Computer("c", "h2")});
    // The shorter save must also remove the third entry's keys, or index 2 would linger beyond the
    // new count.
    TwSaveComputers({Computer("a", "h0"), Computer("b", "h1")});
    std::map<std::string, std::string> stored = StoredEntries();
    EXPECT_EQ(stored.count("/Computers/2/host"), 0u);
    EXPECT_EQ(stored.size(), 1u + 2 * 6);

    // Saving an empty list stores count 0 alone, which loads as the built-in entry.
    TwSaveComputers({});
    stored = StoredEntries();
    EXPECT_EQ(stored, (std::map<std::string, std::string>{{"/Computers/count", "0"}}));
    ExpectBuiltInOnly(TwLoadComputers());
}

// Finishing within two seconds means loading cannot step through every index up to the count; the
// entry at 2000000000 must still be found.
TEST_F(ComputerListTest, HugeCountLoadsQuickly) {
    WriteConfig(
        "[Computers]\ncount=9223372036854775807\n"
        "[Computers/0]\nhost=h0\n[Computers/2000000000]\nhost=far\n");
    const auto start = std::chrono::steady_clock::now();
    const std::vector<TwComputer> loaded = TwLoadComputers();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1].host, "far");
}

}  // namespace
