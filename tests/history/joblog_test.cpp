// The local client's job logs read into history rows: the line format, and
// which files of the folder are read and how.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "history/tw_joblog.h"
#include "history/tw_joblogline.h"
#include "tests/history/history_fixture.h"
#include "tests/support/counting_log.h"

namespace {

namespace fs = std::filesystem;

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Each case gives a line, whether TwParseJobLogLine keeps it, and the fields expected afterwards;
// fields are checked on dropped lines too, showing what the parser filled in before it gave up.
TEST(JobLogLine, KeysValuesAndWhatDropsALine) {
    struct Case {
        const char* line;
        bool kept;
        const char* name = "";
        double completed_at = 0;
        double elapsed = 0;
        double cpu_time = 0;
        int exit_status = 0;
    };
    // The first token must be a finite positive time followed by a space, and the line needs an nm
    // value; tokens split on spaces only, unknown keys such as ue and fe are skipped, a key
    // without a valid value leaves its field 0, a repeated key takes its last valid value, and an
    // es that is not a whole int is ignored.
    const Case cases[] = {
        {"1700000000 ue 900 ct 3500.5 fe 4.5e12 nm h1_07_0 et 3600.25 es 0", true, "h1_07_0",
         1700000000, 3600.25, 3500.5},
        {"", false},
        {"     ", false},
        {"1700000000 ct 10 et 20 es 0", false, "", 1700000000, 20, 10},  // no name
        {"1700000000 nm", false, "", 1700000000},                        // "nm" without a value
        {"0 nm t", false, "t"},
        {"-5 nm t", false, "t", -5},
        {"abc nm t", false, "t"},
        {"inf nm t", false, "t"},
        {"nan nm t", false, "t"},
        {"1e999 nm t", false, "t"},
        {"1700000000\t nm t", false, "t"},  // a tab does not end the time
        {"  1700000000.5   et  20  nm  t  ", true, "t", 1700000000.5, 20},
        {"1700000000 nm a\tb et\t5 7 ct 2", true, "a\tb", 1700000000, 0, 2},
        {"1700000000 et 20 nm t ct", true, "t", 1700000000, 20},  // trailing key
        {"1700000000 nm t es 196", true, "t", 1700000000, 0, 0, 196},
        {"1700000000 nm t es -1073741819", true, "t", 1700000000, 0, 0, -1073741819},
        {"1700000000 nm t es x", true, "t", 1700000000},
        {"1700000000 nm t es 1.5", true, "t", 1700000000},
        {"1700000000 nm t es 99999999999", true, "t", 1700000000},  // beyond an int
        {"1700000000 nm t es 196 es x", true, "t", 1700000000, 0, 0, 196},
        {"1700000000 nm t es 1 es 2", true, "t", 1700000000, 0, 0, 2},
        {"1700000000 nm first nm second", true, "second", 1700000000},
        {"1700000000 nm t ct inf et 1e999", true, "t", 1700000000},
        {"1700000000 nm t et 5 et 7x", true, "t", 1700000000, 5},
    };
    for (const Case& c : cases) {
        TwJobLogLine entry;
        EXPECT_EQ(TwParseJobLogLine(c.line, entry), c.kept) << c.line;
        EXPECT_EQ(entry.name, c.name) << c.line;
        EXPECT_EQ(entry.completed_at, c.completed_at) << c.line;
        EXPECT_EQ(entry.elapsed, c.elapsed) << c.line;
        EXPECT_EQ(entry.cpu_time, c.cpu_time) << c.line;
        EXPECT_EQ(entry.exit_status, c.exit_status) << c.line;
    }
}

class JobLogTest : public ::testing::Test {
  protected:
    // Creates the job-log folder inside the temporary home; Write and Read both use it.
    JobLogTest() { fs::create_directory(dir); }

    void Write(const std::string& name, const std::string& bytes) {
        // Binary mode keeps the bytes, line ends included, exactly as given.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::vector<TwHistoryRow> Read(const fs::path& folder) {
        // Every row read gets 'Local Box' as its computer.
        return TwReadJobLogs("Local Box", wxString::FromUTF8(folder.string().c_str()));
    }

    TwTempHome home;
    fs::path dir = home.Path() / "boinc-client";
};

std::vector<wxString> Projects(const std::vector<TwHistoryRow>& rows) {
    std::vector<wxString> projects;
    for (const TwHistoryRow& row : rows) {
        // Joining project and name shows which file each row came from.
        projects.push_back(row.project + "/" + row.name);
    }
    return projects;
}

TEST_F(JobLogTest, RowsOfAFileInLineOrderWithEveryLineEnd) {
    // One file mixes CRLF, lone CR and LF ends, blank lines and a line the parser drops, and its
    // last line has no end; only the four valid lines come back, in file order.
    Write("job_log_einstein.phys.uwm.edu.txt",
          "1700000001 ct 90 nm a et 100 es 0\r\n"
          "1700000002 nm b es 196\r"  // a lone CR
          "   \r\n"
          "\n"
          "1700000003 nm c\r"
          "0 nm dropped\n"
          "1700000004 nm d");  // no line end
    const auto rows = Read(dir);
    EXPECT_THAT(Names(rows), ElementsAre("a", "b", "c", "d"));
    ASSERT_EQ(rows.size(), 4u);
    const TwHistoryRow& a = rows[0];
    EXPECT_EQ(a.computer, "Local Box");
    // The project is the part of the file name between job_log_ and .txt.
    EXPECT_EQ(a.project, "einstein.phys.uwm.edu");
    EXPECT_EQ(a.application, "");
    // Exit status 0 gives 'Reported: OK'; b's 196 gives 'Error (196)' below.
    EXPECT_EQ(a.status, "Reported: OK");
    EXPECT_EQ(a.completed_at, 1700000001);
    EXPECT_EQ(a.elapsed, 100);
    EXPECT_EQ(a.cpu_time, 90);
    EXPECT_EQ(rows[1].status, "Error (196)");
    EXPECT_EQ(rows[1].exit_status, 196);
}

TEST_F(JobLogTest, OnlyRegularFilesNamedLikeJobLogsAreRead) {
    // Only the first three names are read: the part between job_log_ and the last .txt may be
    // empty or contain .txt, and a name that is not UTF-8 still yields a project; upper case,
    // another suffix, a directory and a FIFO are skipped.
    Write("job_log_.txt", "1 nm empty\n");
    Write("job_log_a.txt.txt", "2 nm twice\n");
    Write("job_log_caf\xe9.txt", "3 nm latin\n");
    Write("JOB_LOG_x.txt", "4 nm upper\n");
    Write("job_log_y.txt.bak", "5 nm bak\n");
    Write("other.txt", "6 nm other\n");
    fs::create_directory(dir / "job_log_folder.txt");
    // A named pipe carrying a job-log name, which Read must skip without opening it.
    ASSERT_EQ(::mkfifo((dir / "job_log_fifo.txt").c_str(), 0600), 0);

    // Opening a FIFO for reading waits for a writer: were it opened so, the
    // alarm would end the test program after 2 s.
    ::alarm(2);
    const auto rows = Read(dir);
    ::alarm(0);
    EXPECT_THAT(Projects(rows),
                UnorderedElementsAre("/empty", "a/twice", wxString::FromUTF8("café/latin")));
}

TEST_F(JobLogTest, TextIsDecodedByItsByteOrderMarkElseAsUtf8ElseAsLatin1) {
    // Latin-1 text widened to UTF-16 or UTF-32, with the mark first.
    const auto wide = [](const std::string& bom, const std::string& text, int width,
                         bool big_endian) {
        // Each text byte goes into a unit of width bytes, last for big-endian and first for
        // little-endian, with the rest zero.
        std::string bytes = bom;
        for (const unsigned char c : text) {
            std::string unit(width, '\0');
            unit[big_endian ? width - 1 : 0] = static_cast<char>(c);
            bytes += unit;
        }
        return bytes;
    };
    // The Latin-1 case uses these bytes as they are; every encoding must give the same two names,
    // the first with a non-ASCII letter.
    const std::string lines = "1 nm t\xe9\r\n2 nm x\n";
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"UTF-8", "1 nm t\xc3\xa9\r\n2 nm x\n"},
        {"UTF-8 with mark",
         "\xef\xbb\xbf"
         "1 nm t\xc3\xa9\r\n2 nm x\n"},
        {"Latin-1", lines},
        {"UTF-16LE", wide("\xff\xfe", lines, 2, false)},
        {"UTF-16BE", wide("\xfe\xff", lines, 2, true)},
        {"UTF-32LE", wide(std::string("\xff\xfe\0\0", 4), lines, 4, false)},
    };
    for (const Case& c : cases) {
        Write("job_log_p.txt", c.bytes);
        // The same file is rewritten each round, so each Read sees only that case's encoding.
        EXPECT_THAT(Names(Read(dir)), ElementsAre(wxString::FromUTF8("t\xc3\xa9"), "x")) << c.what;
    }
}

TEST_F(JobLogTest, MissingOrUnreadablePlacesGiveNoRowsAndLogNothing) {
    // Two dangling links: one to a missing folder, and one named like a job log that points at a
    // missing file.
    fs::create_directory_symlink(home.Path() / "nowhere", home.Path() / "dangling");
    fs::create_symlink(dir / "gone.txt", dir / "job_log_gone.txt");
    Write("job_log_p.txt", "1 nm kept\n");
    Write("file", "1 nm t\n");

    TwCountingLog counter;
    // A missing folder, a link to a missing folder and a regular file given as the folder each
    // yield no rows.
    EXPECT_THAT(Read(home.Path() / "missing"), IsEmpty());
    EXPECT_THAT(Read(home.Path() / "dangling"), IsEmpty());
    EXPECT_THAT(Read(dir / "file"), IsEmpty());
    EXPECT_THAT(Names(Read(dir)), ElementsAre("kept"));
    // No message was logged for any of these cases.
    EXPECT_EQ(counter.messages, 0);
}

}  // namespace
