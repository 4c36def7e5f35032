/*
 * Fixture for the configuration tests: each test runs in a temporary home from TwTempHome, with
 * gSettings reset and published to threads both before and after. Helpers give the folder and file
 * paths under that home, write and read raw file text, report permission bits, and list every
 * stored key as wxFileConfig reads it, so tests can check the file on disk rather than what the
 * program keeps in memory.
 */
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "core/tw_config.h"
#include "core/tw_settings.h"
#include "core/tw_thread_settings.h"
#include "tests/support/temp_home.h"
#include "tests/support/wx_environment.h"

// Each test gets an empty HOME (umask 022) and default gSettings.
class ConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An empty path means the temporary home could not be made; the ASSERT ends the test
        // before it touches the real home.
        ASSERT_FALSE(home.Path().empty());
        ResetGlobalSettings();
    }
    void TearDown() override { ResetGlobalSettings(); }

    static void ResetGlobalSettings() {
        gSettings = TwSettings();
        // The reset value is also handed to TwPublishThreadSettings, so code reading that
        // published copy sees defaults too.
        TwPublishThreadSettings(gSettings);
    }

    std::filesystem::path ConfigFolder() const { return home.Path() / ".config"; }
    std::filesystem::path ConfigFile() const { return ConfigFolder() / "tarnwick.conf"; }

    // Writes `text` as a file, creating its folder.
    static void WriteFile(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream is closed at the end of the statement, so the text is on disk when
        // WriteFile returns.
        std::ofstream(path) << text;
    }
    void WriteConfig(const std::string& text) const { WriteFile(ConfigFile(), text); }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path);
        // A missing file leaves the stream failed and gives an empty string, which tests use to
        // check that no file was written.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Returns 0 when stat fails; otherwise only the permission bits, for example mode 0100600
    // gives 0600.
    static mode_t Mode(const std::filesystem::path& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            return 0;
        }
        return st.st_mode & 07777;
    }

    // Every stored key as "/group/key" -> value text, as a reader sees it.
    static std::map<std::string, std::string> StoredEntries() {
        std::map<std::string, std::string> entries;
        TwConfigPtr config = TwOpenConfig();
        CollectEntries(*config, "/", entries);
        return entries;
    }

    static std::string Stored(const wxString& key) {
        return TwOpenConfig()->Read(key, "<missing>").ToStdString();
    }

    TwTempHome home;

  private:
    // Walks the tree depth first, keying each value by its full path: at the root GetPath() is "",
    // so "count" under "Computers" becomes "/Computers/count". Subgroup names are gathered before
    // recursing because each recursive SetPath changes the current path that the group enumeration
    // depends on.
    static void CollectEntries(wxFileConfig& config, const wxString& group,
                               std::map<std::string, std::string>& entries) {
        config.SetPath(group);
        wxString name;
        long cookie = 0;
        for (bool more = config.GetFirstEntry(name, cookie); more;
             more = config.GetNextEntry(name, cookie)) {
            const wxString key = config.GetPath() + "/" + name;
            entries[key.ToStdString()] = config.Read(key, wxEmptyString).ToStdString();
        }
        std::vector<wxString> groups;
        for (bool more = config.GetFirstGroup(name, cookie); more;
             more = config.GetNextGroup(name, cookie)) {
            groups.push_back(config.GetPath() + "/" + name);
        }
        for (const wxString& sub : groups) {
            CollectEntries(config, sub, entries);
        }
    }
};
