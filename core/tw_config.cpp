#include "core/tw_config.h"

#include <sys/stat.h>

#include <mutex>
#include <optional>
#include <string>

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "core/tw_filereplace.h"
#include "core/tw_storecopy.h"

namespace {

constexpr const char* kAppName = "tarnwick";

wxString HomeConfigFolder() {
    return wxGetHomeDir() + "/.config";
}

// The folder of the program's files, created on first use.
wxString ConfigFolder() {
    const wxString folder = HomeConfigFolder();
    if (!wxDirExists(folder)) {
        wxMkdir(folder, 0777);  // a failure shows later, when the file cannot be written
    }
    return folder;
}

void RestrictToOwner(const wxString& path) {
    ::chmod(path.fn_str(), S_IRUSR | S_IWUSR);  // fails harmlessly while the file is missing
}

// A copy goes to its name only once whole: a kill part-way leaves nothing
// there, so the next start copies again. One that a second instance made
// meanwhile is kept.
void CopyConfigIfMissing(const wxString& legacy, const wxString& current) {
    if (wxFileExists(current) || !wxFileExists(legacy)) {
        return;
    }
    if (const std::optional<std::string> bytes = TwReadWholeFile(legacy)) {
        wxLogNull quiet;  // a failed copy is no error: the program starts with defaults
        TwReplaceFile(current, *bytes, S_IRUSR | S_IWUSR, TwExisting::Keep);
    }
}

TwLegacyHistoryCopy CopyStoreIfMissing(const wxString& legacy, const wxString& current,
                                       std::chrono::milliseconds lock_wait) {
    if (wxFileExists(current) || !wxFileExists(legacy)) {
        return {};
    }
    const TwStoreCopy copy = TwCopyStore(legacy, current, lock_wait);
    if (copy.result == TwStoreCopyResult::Copied ||
        copy.result == TwStoreCopyResult::FoundInPlace) {
        return {};
    }
    return {"history: cannot copy " + legacy + ": " + copy.reason,
            copy.result == TwStoreCopyResult::FailedForNow};
}

// Pollers read the data directory on their own threads.
std::mutex& DataDirMutex() {
    static std::mutex mutex;
    return mutex;
}

wxString& DataDirOverride() {
    static wxString dir;
    return dir;
}

}  // namespace

wxString TwConfigPath() {
    return ConfigFolder() + "/" + kAppName + ".conf";
}

wxString TwHistoryPath() {
    return ConfigFolder() + "/" + kAppName + "-history.db";
}

wxString TwBoincDataDir() {
    std::lock_guard lock(DataDirMutex());
    return DataDirOverride().empty() ? wxString("/var/lib/boinc-client", wxConvLibc)
                                     : DataDirOverride();
}

void TwSetBoincDataDir(const wxString& dir) {
    std::lock_guard lock(DataDirMutex());
    DataDirOverride() = dir;
}

void TwFlushConfig(TwConfigFile& config) {
    config.Flush();                   // a failure is reported in the toolkit's log
    RestrictToOwner(TwConfigPath());  // also when there was nothing to write
}

void TwConfigCloser::operator()(TwConfigFile* config) const {
    TwFlushConfig(*config);
    delete config;
}

TwConfigPtr TwOpenConfig() {
    TwConfigPtr config(new TwConfigFile(TwConfigPath(),
                                        wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE,
                                        TwConfigFile::Access::OwnerOnly));
    // Stored texts are free texts such as passwords: "$HOME" must stay "$HOME".
    config->SetExpandEnvVars(false);
    return config;
}

TwLegacyHistoryCopy TwMigrateLegacyConfig(std::chrono::milliseconds store_lock_wait) {
    const wxString legacyFolder = HomeConfigFolder();
    const wxString configPath = TwConfigPath();
    CopyConfigIfMissing(legacyFolder + "/quellmark-linux.conf", configPath);
    RestrictToOwner(configPath);
    return CopyStoreIfMissing(legacyFolder + "/quellmark-history.db", TwHistoryPath(),
                              store_lock_wait);
}

void TwRemoveLeftoverFiles() {
    TwRemoveLeftoverNewFiles(TwConfigPath());
    TwRemoveLeftoverNewFiles(TwHistoryPath());
}
