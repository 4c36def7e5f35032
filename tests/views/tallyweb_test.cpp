/*
 * Checks how a project's address or name maps to a short code, how that code builds host links,
 * and how a map file adds its own rows. Each test has its own temporary home. The map is reloaded
 * on set-up, after each write and after the home is gone, so no test sees another test's map file.
 */
#include "views/tw_tallyweb.h"

#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"
#include "tests/support/wx_gui_environment.h"

namespace {

const wxString kBase = "https://tallyweb.net";

// A home of its own, with the map file written when given.
class TallywebTest : public ::testing::Test {
  protected:
    void WriteMap(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the reload on the next line
        // reads the whole text.
        std::ofstream(TwTallywebMapPath().ToStdString()) << text;
        TwTallywebReload();
    }
    void SetUp() override { TwTallywebReload(); }
    void TearDown() override {
        // The home goes before the reload, so the map is read again without this test's file.
        home.reset();
        TwTallywebReload();
    }
    std::unique_ptr<TwTempHome> home = std::make_unique<TwTempHome>();
};

TEST_F(TallywebTest, AddressFindsBuiltInRowWhateverSchemeCaseAndSlashes) {
    for (const char* url : {"https://einsteinathome.org/", "http://EinsteinAtHome.org//",
                            "einsteinathome.org", "HTTPS://einsteinathome.org///"}) {
        EXPECT_EQ(TwTallywebShortCode(url, ""), "eah") << url;
    }
    // Another scheme, or an added www prefix, finds no row.
    EXPECT_EQ(TwTallywebShortCode("ftp://einsteinathome.org/", ""), "");
    EXPECT_EQ(TwTallywebShortCode("https://www.einsteinathome.org/", ""), "");
}

TEST_F(TallywebTest, NameFallsBackToNamesThenAliases) {
    EXPECT_EQ(TwTallywebShortCode("https://unknown.example/", "Rosetta@home"), "ros");
    EXPECT_EQ(TwTallywebShortCode("", "Milkyway AT home"), "mw");  // alias
    EXPECT_EQ(TwTallywebShortCode("", "@@ ++ ééé"), "");
    EXPECT_EQ(TwTallywebShortCode("", "No Such Project"), "");
}

TEST_F(TallywebTest, HostIdLink) {
    EXPECT_EQ(TwTallywebHostIdUrl("https://www.primegrid.com/", "PrimeGrid", 42),
              kBase + "/host/pg/42");
    // Zero and negative ids give no link, and so does a project without a short code.
    EXPECT_EQ(TwTallywebHostIdUrl("https://www.primegrid.com/", "PrimeGrid", 0), "");
    EXPECT_EQ(TwTallywebHostIdUrl("https://www.primegrid.com/", "PrimeGrid", -3), "");
    EXPECT_EQ(TwTallywebHostIdUrl("https://nowhere.example/", "Nowhere", 42), "");
}

TEST_F(TallywebTest, CpidLinkIsTrimmedAndEncoded) {
    const wxString prefix = kBase + "/stats.php?page=hostbycpid&cpid=";
    EXPECT_EQ(TwTallywebHostCpidUrl("   \t"), "");
    EXPECT_EQ(TwTallywebHostCpidUrl("  0123abcdef  "), prefix + "0123abcdef");
    // Reserved characters are percent-encoded, and é becomes its two UTF-8 bytes, so a cpid cannot
    // add to or break the query.
    EXPECT_EQ(TwTallywebHostCpidUrl("ab&page=x #1"), prefix + "ab%26page%3Dx%20%231");
    EXPECT_EQ(TwTallywebHostCpidUrl(wxString::FromUTF8("é")), prefix + "%C3%A9");
}

TEST_F(TallywebTest, MapPathLiesBesideConfiguration) {
    EXPECT_EQ(TwTallywebMapPath(),
              wxString((home->Path() / ".config" / "tarnwick-tallyweb.conf").string()));
}

TEST_F(TallywebTest, MapFileLines) {
    // Comments, blank lines, lines without an equals sign and empty keys are skipped. Keys are
    // trimmed and matched ignoring case, and only the first equals sign splits a line. An empty
    // value gives no code, and a later line for the same address wins over an earlier one.
    WriteMap(
        "# comment\n"
        "   # indented comment = x\n"
        "\n"
        "no equals sign\n"
        "=orphan\n"
        "https://empty.example/ =   \n"
        "  HTTPS://Mine.Example/Path/  =  mine  \n"
        "two.example = a=b\n"
        "einsteinathome.org = first\n"
        "http://einsteinathome.org/ = second\n");
    EXPECT_EQ(TwTallywebShortCode("https://mine.example/path", ""), "mine");
    EXPECT_EQ(TwTallywebShortCode("two.example", ""), "a=b");
    EXPECT_EQ(TwTallywebShortCode("einsteinathome.org", ""), "second");
    EXPECT_EQ(TwTallywebShortCode("https://empty.example/", ""), "");
    EXPECT_EQ(TwTallywebShortCode("", "orphan"), "");
    EXPECT_EQ(TwTallywebShortCode("www.primegrid.com", ""), "pg");  // built-ins stay
}

TEST_F(TallywebTest, MapFileWithByteOrderMarkAndCrLf) {
    // A leading UTF-8 byte-order mark and CR LF line ends are stripped, so both keys match.
    WriteMap("\xEF\xBB\xBFseti.example=s1\r\nother.example=o2\r\n");
    EXPECT_EQ(TwTallywebShortCode("seti.example", ""), "s1");
    EXPECT_EQ(TwTallywebShortCode("other.example", ""), "o2");
}

}  // namespace
