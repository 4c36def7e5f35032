// The colour file: what an export writes and keeps, what an import takes,
// and the File menu items around them.
#include "app/tw_colourfile.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <wx/filedlg.h>
#include <wx/statusbr.h>

#include "core/tw_config.h"
#include "tests/app/frame_fixture.h"
#include "tests/support/counting_log.h"
#include "tests/support/dialog_answers.h"

namespace {

namespace fs = std::filesystem;

// Binary mode, so line ends are compared exactly as written.
std::string Text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Every colour away from the defaults, and each one different.
TwSettings Recoloured() {
    TwSettings s;
    for (int i = 0; i < TwSettings::kCategories; ++i) {
        // Category i sits in one channel, so each colour differs: cpu_4 becomes #041AB0, the value
        // the merge test expects.
        s.cpu_colours[i] = wxColour(i, 0x1A, 0xB0);
        s.gpu_colours[i] = wxColour(0xC0, i, 0x2F);
    }
    s.colour_nonewwork = wxColour(0x12, 0x34, 0x56);
    return s;
}

// The same colours written as a colour file would hold them.
std::string ColourFileOf(const TwSettings& s) {
    // Header first, then a cpu_i and gpu_i pair for each category, then nonewwork; HTML syntax
    // writes each colour as #RRGGBB.
    std::string text = "[Colours]\n";
    for (int i = 0; i < TwSettings::kCategories; ++i) {
        text += wxString::Format("cpu_%d=%s\ngpu_%d=%s\n", i,
                                 s.cpu_colours[i].GetAsString(wxC2S_HTML_SYNTAX), i,
                                 s.gpu_colours[i].GetAsString(wxC2S_HTML_SYNTAX))
                    .ToStdString();
    }
    return text + "nonewwork=" + s.colour_nonewwork.GetAsString(wxC2S_HTML_SYNTAX).ToStdString() +
           "\n";
}

class ColourFileTest : public FrameTest {
  protected:
    fs::path Path(const char* name) const { return home.Path() / name; }

    // Runs the File menu item `id` and cancels its file dialog, which it
    // returns as the dialog was.
    struct Shown {
        wxString message, directory, file, wildcard;
        long style = 0;
    };
    // `shown` is filled by the answer lambda while ProcessEvent has the dialog up, and only then
    // is it returned.
    Shown CancelMenu(int id) {
        TwDialogAnswers answers;
        Shown shown;
        answers.Then([&](wxDialog& dialog) {
            // The reference cast throws if some other dialog appears, which fails the test.
            auto& files = dynamic_cast<wxFileDialog&>(dialog);
            shown = {files.GetMessage(), files.GetDirectory(), files.GetFilename(),
                     files.GetWildcard(), files.GetWindowStyle()};
            return wxID_CANCEL;
        });
        wxCommandEvent click(wxEVT_MENU, id);
        click.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(click);
        Settle();
        return shown;
    }

    // What the menu item does with the file the user chose. (The toolkit's
    // file dialog hands no chosen file back unless it really ran.)
    void Chosen(bool write, const fs::path& path) {
        frame->ColourFile(write, path.string());
        Settle();
    }

    // Pane 1 is the one the colour menu items write to.
    wxString Status() const { return frame->GetStatusBar()->GetStatusText(1); }
};

// Nineteen keys, one cpu and one gpu key per category plus nonewwork, which puts kCategories at
// nine.
TEST_F(ColourFileTest, ExportWritesNineteenHtmlColoursInOrder) {
    const fs::path path = Path("new.conf");
    ASSERT_TRUE(TwExportColours(path.string(), TwSettings()));
    const std::string text = Text(path);
    EXPECT_EQ(text, ColourFileOf(TwSettings()));
    const std::regex line("[a-z_0-9]+=#[0-9A-F]{6}");
    std::istringstream lines(text);
    std::string each;
    int keys = 0;
    while (std::getline(lines, each)) {
        if (each != "[Colours]") {
            EXPECT_TRUE(std::regex_match(each, line)) << each;
            ++keys;
        }
    }
    EXPECT_EQ(keys, 19);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0644));  // as any new file
}

TEST_F(ColourFileTest, ExportKeepsTheFilesOtherGroupsAndKeys) {
    const fs::path path = Path("shared.conf");
    // cpu_4 and the unknown key mine share the Colours group: the export overwrites cpu_4 and
    // keeps mine.
    Write(path, "[Other]\nkeep=1\n[Colours]\ncpu_4=#000000\nmine=yes\n");
    // 0664 differs from the 0644 a new file gets, so the check below shows that the mode is kept
    // rather than reset.
    fs::permissions(path, fs::perms(0664));
    ASSERT_TRUE(TwExportColours(path.string(), Recoloured()));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0664));
    wxFileConfig file("tarnwick", "Orvane", path.string(), wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(file.Read("/Other/keep", ""), "1");
    EXPECT_EQ(file.Read("/Colours/mine", ""), "yes");
    EXPECT_EQ(file.Read("/Colours/cpu_4", ""), "#041AB0");
    EXPECT_EQ(file.Read("/Colours/nonewwork", ""), "#123456");
}

// A folder its user may write into but not list cannot be synced after the
// rename, yet the file already stands whole under its name: no failure.
// Run as a user other than root, whom no mode stops.
TEST_F(ColourFileTest, ExportIntoAFolderThatCannotBeListedSucceeds) {
    constexpr uid_t kNobody = 65534;
    constexpr int kNoOtherUser = 2;
    std::string folder = (fs::temp_directory_path() / "tw-colours-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    // 0333 gives everyone write and search but no read, so the folder can be written into but not
    // listed.
    fs::permissions(folder, fs::perms(0333));
    const fs::path path = fs::path(folder) / "colours.conf";
    // The export runs in a child, so dropping to another uid leaves the test process unchanged.
    const pid_t child = ::fork();
    if (child == 0) {
        // A root child first switches to kNobody; if it cannot, it exits with kNoOtherUser and the
        // test is skipped.
        if (::getuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(kNoOtherUser);
        }
        TwCountingLog log;
        // The log must stay empty as well: the sync that fails after the rename is not reported.
        const bool written = TwExportColours(path.string(), Recoloured());
        ::_exit(written && log.messages == 0 ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Read and cleaned up before the asserts, so a failure still leaves no folder behind.
    const std::string text = Text(path);
    fs::remove_all(folder);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoOtherUser) {
        GTEST_SKIP() << "cannot run as another user";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(text, ColourFileOf(Recoloured()));
}

TEST_F(ColourFileTest, ImportTakesEveryColourItCanRead) {
    const TwSettings wanted = Recoloured();
    std::string text = ColourFileOf(wanted);
    // 13 is the length of "cpu_3=#031AB0", the value Recoloured gives category 3.
    text.replace(text.find("cpu_3=#031AB0"), 13, "cpu_3=notacolour");
    const fs::path path = Path("scheme.conf");
    Write(path, text);
    TwSettings settings;
    TwImportColours(path.string(), settings);
    TwSettings want = wanted;
    // The unreadable entry leaves that one colour at its default, and every other colour is taken.
    want.cpu_colours[3] = TwSettings().cpu_colours[3];
    EXPECT_EQ(settings, want);
}

TEST_F(ColourFileTest, ImportOfTheProgramsOwnFileKeepsTheNoNewWorkColour) {
    TwSettings stored = Recoloured();
    // Writes to the program's own config file, the one TwConfigPath names.
    stored.Save();
    TwSettings settings;
    TwImportColours(TwConfigPath(), settings);
    TwSettings want = stored;
    want.colour_nonewwork = TwSettings().colour_nonewwork;  // stored under "/Settings" there
    EXPECT_EQ(settings, want);
}

TEST_F(ColourFileTest, WriteMenuItemReportsWhereTheColoursWent) {
    gSettings = Recoloured();
    Open({Computer("idle", "", false)});
    const fs::path path = Path("out.conf");
    Chosen(true, path);
    EXPECT_EQ(Status(), "colors written to " + path.string());
    EXPECT_EQ(Text(path), ColourFileOf(Recoloured()));

    // A missing folder makes the write fail, and no file is created.
    const fs::path nowhere = Path("missing") / "out.conf";
    Chosen(true, nowhere);
    EXPECT_EQ(Status(), "colors not written to " + nowhere.string());
    EXPECT_FALSE(fs::exists(nowhere));
}

TEST_F(ColourFileTest, ReadMenuItemSavesTheColoursItTook) {
    Open({Computer("idle", "", false)});
    const fs::path path = Path("scheme.conf");
    Write(path, ColourFileOf(Recoloured()));
    Chosen(false, path);
    EXPECT_EQ(Status(), "colors read from " + path.string());
    EXPECT_EQ(gSettings, Recoloured());
    TwSettings stored;
    // Loading fresh settings shows that the menu item saved what it read, not just set gSettings.
    stored.Load();
    EXPECT_EQ(stored, Recoloured());
}

TEST_F(ColourFileTest, AnEmptyFileChangesNothing) {
    Open({Computer("idle", "", false)});
    const TwSettings before = gSettings;
    const fs::path empty = Path("empty.conf");
    Write(empty, "");
    // An empty file has no Colours group, yet it is still reported as read.
    Chosen(false, empty);
    EXPECT_EQ(gSettings, before);
    EXPECT_EQ(Status(), "colors read from " + empty.string());
}

TEST_F(ColourFileTest, MenuItemsAskForTheFileAndCancelChangesNothing) {
    Open({Computer("idle", "", false)});
    const TwSettings before = gSettings;
    frame->SetStatusText("untouched", 1);
    const wxString wildcard = "Color settings (*.conf)|*.conf|All files (*)|*";
    const wxString home_dir = home.Path().string();

    const Shown read = CancelMenu(6013);
    EXPECT_EQ(read.message, "Read color settings");
    EXPECT_TRUE(read.style & wxFD_OPEN);
    const Shown write = CancelMenu(6014);
    EXPECT_EQ(write.message, "Write color settings");
    EXPECT_TRUE(write.style & wxFD_SAVE);
    EXPECT_TRUE(write.style & wxFD_OVERWRITE_PROMPT);
    // Both dialogs open in the home folder with the same suggested name, and cancelling creates no
    // file there.
    for (const Shown& shown : {read, write}) {
        EXPECT_EQ(shown.directory, home_dir);
        EXPECT_EQ(shown.file, "quellmark-colors.conf");
        EXPECT_EQ(shown.wildcard, wildcard);
    }
    EXPECT_EQ(Status(), "untouched");
    EXPECT_EQ(gSettings, before);
    EXPECT_FALSE(fs::exists(Path("quellmark-colors.conf")));
}

}  // namespace
