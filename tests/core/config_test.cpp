#include "core/tw_config.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <functional>
#include <optional>
#include <regex>
#include <thread>

#include <gmock/gmock.h>

#include "core/tw_computer.h"
#include "core/tw_filereplace.h"
#include "core/tw_settings.h"
#include "tests/core/config_fixture.h"
#include "tests/support/counting_log.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/killed_at_write.h"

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

std::vector<fs::path> Entries(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        entries.push_back(entry.path());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The files a save or copy writes before they take their name.
std::vector<fs::path> NewFiles(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const fs::path& path : Entries(folder)) {
        static const std::regex name(R"(\..+\.partial-[A-Za-z0-9]{6}(-journal)?)");
        if (std::regex_match(path.filename().string(), name)) {
            found.push_back(path);
        }
    }
    return found;
}

// Dates the file back, as if left by a start two minutes ago.
void MakeOld(const fs::path& path) {
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::minutes(2));
}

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

// A save killed before its rename leaves its new file, which holds every
// password. The next start removes it, but only one a minute old: a younger
// one may be another instance's save in progress. The user's own copies
// beside the file are no leftovers.
TEST_F(ConfigTest, NewFileOfAKilledSaveGoesAtTheNextStart) {
    const fs::path dotfiles = home.Path() / "dotfiles";
    const struct {
        const char* what;
        fs::path folder;  // where the configuration's text lies
    } cases[] = {{"plain file", ConfigFolder()}, {"symbolic link", dotfiles}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(ConfigFolder());
        fs::remove_all(dotfiles);
        WriteFile(c.folder / "tarnwick.conf", "[Other]\nkey=old\n");
        if (c.folder != ConfigFolder()) {
            fs::create_directories(ConfigFolder());
            fs::create_symlink(c.folder / "tarnwick.conf", ConfigFile());
        }
        std::vector<fs::path> own;
        for (const char* name : {"tarnwick.conf.backup", "tarnwick.conf.orig",
                                 "tarnwick.conf.Ab12Cd", ".tarnwick.conf.partial-Ab12Cd.orig"}) {
            WriteFile(c.folder / name, std::string("[Computers/0]\npassword=") + name + "\n");
            MakeOld(c.folder / name);
            own.push_back(c.folder / name);
        }

        ASSERT_TRUE(TwKilledAtWrite(8, [] { TwSaveComputers({TwComputer{}}); }));
        EXPECT_EQ(ReadFile(c.folder / "tarnwick.conf"), "[Other]\nkey=old\n");
        const std::vector<fs::path> killed = NewFiles(c.folder);
        ASSERT_EQ(killed.size(), 1u);
        MakeOld(killed[0]);
        const fs::path running = c.folder / ".tarnwick.conf.partial-Zz90aB";
        WriteFile(running, "[Computers/0]\npassword=in progress\n");

        TwRemoveLeftoverFiles();

        EXPECT_FALSE(fs::exists(killed[0]));
        EXPECT_TRUE(fs::exists(running));
        for (const fs::path& path : own) {
            EXPECT_EQ(ReadFile(path), "[Computers/0]\npassword=" + path.filename().string() + "\n");
        }
    }
}

// Settings kept in a dotfiles folder through a link: a save writes the
// file the links lead to, as the kernel follows them, owner-only, and the
// links stay.
TEST_F(ConfigTest, ALinkedFileStaysALinkAndItsTargetTakesTheSave) {
    const fs::path dotfiles = home.Path() / "dotfiles";
    const fs::path data = home.Path() / "data";
    // Where "../other/real.conf" points when read from ~/.config as
    // written rather than from the folder that ~/.config links to.
    const fs::path unrelated = home.Path() / "other" / "real.conf";
    const struct {
        const char* what;
        fs::path folder;  // where the link lies: ~/.config, or the folder it links to
        fs::path link;    // the link's text
        fs::path target;  // the file the kernel reaches through it
    } cases[] = {
        {"absolute", ConfigFolder(), dotfiles / "tarnwick.conf", dotfiles / "tarnwick.conf"},
        {"relative", ConfigFolder(), "../dotfiles/tarnwick.conf", dotfiles / "tarnwick.conf"},
        {"relative, in a linked ~/.config", data / "cfg", "../other/real.conf",
         data / "other" / "real.conf"},
    };
    for (const auto& c : cases) {
        for (const Writer& w : kWriters) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << w.what);
            for (const fs::path& path : {ConfigFolder(), dotfiles, data, unrelated.parent_path()}) {
                fs::remove_all(path);
            }
            WriteFile(c.target, "[Other]\nkey=old\n");
            fs::permissions(c.target, fs::perms(0644));
            WriteFile(unrelated, "the user's own\n");
            fs::create_directories(c.folder);
            if (c.folder != ConfigFolder()) {
                fs::create_directory_symlink("data/cfg", ConfigFolder());
            }
            fs::create_symlink(c.link, c.folder / "tarnwick.conf");

            w.write();

            ASSERT_TRUE(fs::is_symlink(c.folder / "tarnwick.conf"));
            EXPECT_EQ(fs::read_symlink(c.folder / "tarnwick.conf"), c.link);
            EXPECT_NE(ReadFile(c.target), "[Other]\nkey=old\n");
            EXPECT_EQ(Mode(c.target), 0600u);
            EXPECT_THAT(Entries(c.folder), testing::ElementsAre(c.folder / "tarnwick.conf"));
            EXPECT_THAT(Entries(c.target.parent_path()), testing::ElementsAre(c.target));
            EXPECT_EQ(ReadFile(unrelated), "the user's own\n");
        }
    }
}

// A chain of links that never ends leads to no file: each save fails and
// says so once, the links stay as they were, and reading gives defaults.
TEST_F(ConfigTest, ALoopOfLinksFailsEverySaveOnceAndStays) {
    fs::create_directories(ConfigFolder());
    fs::create_symlink("loopA", ConfigFile());
    fs::create_symlink("tarnwick.conf", ConfigFolder() / "loopA");
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.what);
        TwCountingLog log;
        w.write();
        EXPECT_EQ(log.messages, 1);
        EXPECT_EQ(fs::read_symlink(ConfigFile()), "loopA");
        EXPECT_EQ(fs::read_symlink(ConfigFolder() / "loopA"), "tarnwick.conf");
        EXPECT_EQ(Entries(ConfigFolder()).size(), 2u);
    }
    TwSettings loaded;
    loaded.poll_interval_ms = 1;
    loaded.Load();
    EXPECT_EQ(loaded, TwSettings());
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

    // A store of `rows` rows whose last `in_log` rows are still in its
    // write-ahead log: its writer was killed before it moved them into the
    // database file. `journal` is the store's journal mode.
    static void MakeStore(const fs::path& path, int rows, int in_log = 0,
                          const std::string& journal = "WAL") {
        fs::create_directories(path.parent_path());
        const pid_t writer = ::fork();
        if (writer == 0) {
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            const auto insert = [db](int count) {
                sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
                for (int i = 0; i < count; ++i) {
                    sqlite3_exec(db, "INSERT INTO tasks VALUES (randomblob(8))", nullptr, nullptr,
                                 nullptr);
                }
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            };
            const std::string create =
                "PRAGMA journal_mode=" + journal + "; CREATE TABLE tasks(id BLOB);";
            sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
            insert(rows - in_log);
            sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA wal_autocheckpoint=0;",
                         nullptr, nullptr, nullptr);
            insert(in_log);
            ::_exit(0);  // killed: no checkpoint at close
        }
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    }

    // The rows a store holds; -1 when it is no store.
    static int Rows(const fs::path& path) {
        sqlite3* db = nullptr;
        int rows = -1;
        sqlite3_stmt* count = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT count(*) FROM tasks", -1, &count, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(count) == SQLITE_ROW) {
            rows = sqlite3_column_int(count, 0);
        }
        sqlite3_finalize(count);
        sqlite3_close(db);
        return rows;
    }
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
        MakeStore(LegacyHistory(), 3);
        if (c.currentConfig) {
            WriteFile(ConfigFile(), "[General]\nstart_client=0\n");
        }
        if (c.currentHistory) {
            WriteFile(History(), "new database");
        }

        TwMigrateLegacyConfig();

        EXPECT_EQ(ReadFile(ConfigFile()),
                  c.currentConfig ? "[General]\nstart_client=0\n" : "[General]\nstart_client=1\n");
        if (c.currentHistory) {
            EXPECT_EQ(ReadFile(History()), "new database");
        } else {
            EXPECT_EQ(Rows(History()), 3);
        }
        EXPECT_TRUE(fs::exists(LegacyConfig()));
        EXPECT_TRUE(fs::exists(LegacyHistory()));
    }
}

TEST_F(LegacyCopyTest, StoreArrivesWithEveryRowAlsoThoseStillInItsLog) {
    MakeStore(LegacyHistory(), 900, 500);
    ASSERT_GT(fs::file_size(LegacyHistory().string() + "-wal"), 0u);
    fs::permissions(LegacyHistory(), fs::perms(0640));
    const std::string legacy = ReadFile(LegacyHistory());
    const std::string log = ReadFile(LegacyHistory().string() + "-wal");

    TwMigrateLegacyConfig();

    EXPECT_EQ(Rows(History()), 900);
    EXPECT_EQ(Mode(History()), 0640u);             // the legacy file's, as a plain copy kept it
    EXPECT_EQ(ReadFile(LegacyHistory()), legacy);  // only read
    EXPECT_EQ(ReadFile(LegacyHistory().string() + "-wal"), log);
    EXPECT_EQ(Rows(LegacyHistory()), 900);
    EXPECT_THAT(NewFiles(ConfigFolder()), testing::IsEmpty());
}

// Killed part-way, a copy leaves nothing under the new name, so the next
// start copies again; what it did write goes at that start.
TEST_F(LegacyCopyTest, ACopyKilledPartWayIsMadeWholeAtTheNextStart) {
    std::string computers = "[Computers]\ncount=1000\n";
    for (int i = 0; i < 1000; ++i) {
        computers += "[Computers/" + std::to_string(i) + "]\nhost=10.0.0.1\npassword=secret\n";
    }
    const struct {
        const char* what;
        fs::path copy;
        rlim_t limit;
    } cases[] = {
        {"configuration", ConfigFile(), 4096},
        {"history", History(), 65536},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(ConfigFolder());
        WriteFile(LegacyConfig(), computers);
        MakeStore(LegacyHistory(), 20000);
        if (c.copy == History()) {
            WriteFile(ConfigFile(), "[General]\nstart_client=0\n");  // copied before
        }

        EXPECT_TRUE(TwKilledAtWrite(c.limit, [] { TwMigrateLegacyConfig(); }));
        EXPECT_FALSE(fs::exists(c.copy));
        const std::vector<fs::path> left = NewFiles(ConfigFolder());
        ASSERT_FALSE(left.empty());
        for (const fs::path& path : left) {
            MakeOld(path);
        }

        TwRemoveLeftoverFiles();
        TwMigrateLegacyConfig();
        if (c.copy == ConfigFile()) {
            EXPECT_EQ(ReadFile(ConfigFile()), computers);
            EXPECT_EQ(Mode(ConfigFile()), 0600u);
        }
        EXPECT_EQ(Rows(History()), 20000);
        EXPECT_THAT(NewFiles(ConfigFolder()), testing::IsEmpty());
    }
}

// Another program's write on a store: a process that holds the store's
// exclusive lock for `held`, or until this object goes.
class HeldLock {
  public:
    HeldLock(const fs::path& store, std::chrono::milliseconds held) {
        int ends[2];
        if (::pipe(ends) != 0) {
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            sqlite3* db = nullptr;
            sqlite3_open(store.c_str(), &db);
            const char locked =
                sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
            if (::write(ends[1], &locked, 1) == 1) {
                std::this_thread::sleep_for(held);
            }
            ::_exit(0);  // the lock goes with the process
        }
        ::close(ends[1]);
        char locked = 0;
        locked_ = child_ > 0 && ::read(ends[0], &locked, 1) == 1 && locked;
        ::close(ends[0]);
    }
    ~HeldLock() {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool Locked() const { return locked_; }

  private:
    pid_t child_ = -1;
    bool locked_ = false;
};

std::string CannotCopy(const fs::path& legacy, const std::string& reason) {
    return "history: cannot copy " + legacy.string() + ": " + reason;
}

TEST_F(LegacyCopyTest, ABriefLockOnTheLegacyStoreIsWaitedOut) {
    WriteFile(ConfigFile(), "[General]\nstart_client=0\n");  // copied before
    MakeStore(LegacyHistory(), 20000, 0, "DELETE");
    HeldLock lock(LegacyHistory(), std::chrono::milliseconds(300));
    ASSERT_TRUE(lock.Locked());

    const TwLegacyHistoryCopy copy = TwMigrateLegacyConfig();

    EXPECT_EQ(copy.failure, "");
    EXPECT_EQ(Rows(History()), 20000);
}

// Locked past the wait or no room: the copy is said, no store stands that
// would stop the next start from copying, and that start copies every row.
TEST_F(LegacyCopyTest, HistoryCopyThatFailsForNowIsSaidAndMadeAtTheNextStart) {
    const struct {
        const char* what;
        std::function<TwLegacyHistoryCopy()> first_start;
        const char* reason;
    } cases[] = {
        {"locked past the wait",
         [&] {
             HeldLock lock(LegacyHistory(), std::chrono::minutes(1));
             EXPECT_TRUE(lock.Locked());
             return TwMigrateLegacyConfig(std::chrono::milliseconds(200));
         },
         "database is locked"},
        {"no room",
         [] {
             TwFileSizeLimit full(65536);
             return TwMigrateLegacyConfig();
         },
         "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(ConfigFolder());
        WriteFile(ConfigFile(), "[General]\nstart_client=0\n");
        MakeStore(LegacyHistory(), 20000, 0, "DELETE");
        const std::string legacy = ReadFile(LegacyHistory());

        const TwLegacyHistoryCopy copy = c.first_start();
        EXPECT_EQ(copy.failure, CannotCopy(LegacyHistory(), c.reason));
        EXPECT_TRUE(copy.retry_later);
        EXPECT_FALSE(fs::exists(History()));
        EXPECT_THAT(NewFiles(ConfigFolder()), testing::IsEmpty());
        EXPECT_EQ(ReadFile(LegacyHistory()), legacy);

        EXPECT_EQ(TwMigrateLegacyConfig().failure, "");
        EXPECT_EQ(Rows(History()), 20000);
    }
}

// Runs the start's copies as a user other than root, whom no mode stops;
// none when root cannot become one.
std::optional<TwLegacyHistoryCopy> MigrateAsOtherUser() {
    constexpr uid_t kNobody = 65534;
    if (::getuid() != 0) {
        return TwMigrateLegacyConfig();
    }
    int ends[2];
    if (::pipe(ends) != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        if (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0) {
            const TwLegacyHistoryCopy copy = TwMigrateLegacyConfig();
            const std::string said =
                (copy.retry_later ? "1" : "0") + std::string(copy.failure.utf8_str());
            ::_exit(::write(ends[1], said.data(), said.size()) < 0);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<size_t>(n));
    }
    ::close(ends[0]);
    ::waitpid(child, nullptr, 0);
    if (said.empty()) {
        return std::nullopt;
    }
    return TwLegacyHistoryCopy{wxString::FromUTF8(said.substr(1)), said[0] == '1'};
}

// A legacy file no later start could copy either is said, and the program
// may start a store of its own.
TEST_F(LegacyCopyTest, HistoryThatCanNeverBeCopiedIsSaidOnce) {
    const auto damaged = [&] {
        MakeStore(LegacyHistory(), 20000, 0, "DELETE");
        fs::resize_file(LegacyHistory(), fs::file_size(LegacyHistory()) / 2);
    };
    const struct {
        const char* what;
        std::function<void()> make;
        bool other_user;
        const char* reason;
    } cases[] = {
        {"no database", [&] { WriteFile(LegacyHistory(), std::string(8192, 'Z')); }, false,
         "file is not a database"},
        {"damaged", damaged, false, "database disk image is malformed"},
        {"not readable by this user", [&] { MakeStore(LegacyHistory(), 3); }, true,
         "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(ConfigFolder());
        WriteFile(ConfigFile(), "[General]\nstart_client=0\n");
        c.make();
        const std::string legacy = ReadFile(LegacyHistory());
        if (c.other_user) {
            fs::permissions(LegacyHistory(), fs::perms::none);
            fs::permissions(home.Path(), fs::perms(0755));
            fs::permissions(ConfigFolder(), fs::perms(0777));
        }
        const std::optional<TwLegacyHistoryCopy> copy =
            c.other_user ? MigrateAsOtherUser() : TwMigrateLegacyConfig();
        ASSERT_TRUE(copy) << "cannot run as another user";
        EXPECT_EQ(copy->failure, CannotCopy(LegacyHistory(), c.reason));
        EXPECT_FALSE(copy->retry_later);
        EXPECT_FALSE(fs::exists(History()));
        EXPECT_THAT(NewFiles(ConfigFolder()), testing::IsEmpty());
        EXPECT_EQ(ReadFile(LegacyHistory()), legacy);
    }
}

// What a second instance puts at a copy's name just before the copy takes it.
struct Appearing {
    fs::path from;
    fs::path at;
};
Appearing gAppearing;

// Puts the appearing file in place just before every file takes its name.
class AppearBeforeRename {
  public:
    AppearBeforeRename() {
        TwNewFile::before_rename = [] {
            std::error_code ignored;
            fs::rename(gAppearing.from, gAppearing.at, ignored);
        };
    }
    ~AppearBeforeRename() { TwNewFile::before_rename = nullptr; }
    AppearBeforeRename(const AppearBeforeRename&) = delete;
    AppearBeforeRename& operator=(const AppearBeforeRename&) = delete;
};

// A file that appears at a copy's name while the copy is made belongs to
// another instance, which may have it open: it stays, the copy goes.
TEST_F(LegacyCopyTest, AFileThatAppearsMeanwhileIsKeptAndTheCopyGoes) {
    const fs::path elsewhere = home.Path() / "other instance";
    const struct {
        const char* what;
        fs::path copy;
    } cases[] = {{"configuration", ConfigFile()}, {"history", History()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(ConfigFolder());
        WriteFile(LegacyConfig(), "[General]\nstart_client=1\n");
        if (c.copy == History()) {
            WriteFile(ConfigFile(), "[General]\nstart_client=0\n");  // copied before
            MakeStore(LegacyHistory(), 300);
            MakeStore(elsewhere, 7);
        } else {
            WriteFile(elsewhere, "[General]\nstart_client=0\n");
        }
        const std::string appearing = ReadFile(elsewhere);
        gAppearing = {elsewhere, c.copy};

        TwLegacyHistoryCopy copy;
        {
            AppearBeforeRename hook;
            copy = TwMigrateLegacyConfig();
        }

        EXPECT_EQ(copy.failure, "");
        EXPECT_EQ(ReadFile(c.copy), appearing);
        EXPECT_THAT(NewFiles(ConfigFolder()), testing::IsEmpty());
    }
}

TEST_F(LegacyCopyTest, WithoutLegacyFilesNothingIsCreatedButTheFolder) {
    TwMigrateLegacyConfig();
    EXPECT_TRUE(fs::is_directory(ConfigFolder()));
    EXPECT_TRUE(fs::is_empty(ConfigFolder()));
}

}  // namespace
