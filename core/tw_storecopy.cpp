/*
 * Copies an SQLite store to a new file with VACUUM INTO, then gives the finished copy its target
 * name. TwCopyStore first checks that the source can be stated and read, then creates a new file
 * through TwNewFile. CopyInto opens the source read-only and vacuums it into that file, and the
 * copy is committed with the source's mode without replacing a file already there. Each failure is
 * sorted by whether a retry can help, with a reason in the system's or SQLite's words.
 */
#include "core/tw_storecopy.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "core/tw_filereplace.h"

namespace {

wxString SystemText(int error) {
    return wxString(std::generic_category().message(error));
}

TwStoreCopy SystemFailure(int error) {
    // Only EACCES and EPERM count as final; every other errno leaves a later try open.
    const bool denied = error == EACCES || error == EPERM;
    return {denied ? TwStoreCopyResult::NeverCopyable : TwStoreCopyResult::FailedForNow,
            SystemText(error)};
}

// SQLite's own words, or the system's where SQLite only says that the
// system refused.
TwStoreCopy SqliteFailure(sqlite3* db, int code) {
    // Extended result codes carry the primary code in their low byte, so SQLITE_IOERR_READ, for
    // example, reduces to SQLITE_IOERR.
    const int primary = code & 0xff;
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    const int error = sqlite3_system_errno(db);
    const bool system = (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && error != 0;
    return {damaged ? TwStoreCopyResult::NeverCopyable : TwStoreCopyResult::FailedForNow,
            system ? SystemText(error) : wxString::FromUTF8(sqlite3_errmsg(db))};
}

// Writes a copy of the store open as `db` into the empty file at `path`.
int VacuumInto(sqlite3* db, const std::string& path) {
    sqlite3_stmt* statement = nullptr;
    // The target path is bound as a parameter instead of being pasted into the SQL, so quotes in
    // it need no escaping.
    int code = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_bind_text(statement, 1, path.c_str(), -1, SQLITE_STATIC);
    }
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    // A finished VACUUM INTO steps to SQLITE_DONE, which becomes SQLITE_OK so the caller tests a
    // single success code.
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

// Copies the store at `source` into `copy`'s file.
TwStoreCopy CopyInto(const std::string& source, const TwNewFile& copy,
                     std::chrono::milliseconds lock_wait) {
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(source.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (code == SQLITE_OK) {
        // While another connection holds a lock on the source, SQLite retries for up to lock_wait
        // before giving up with SQLITE_BUSY.
        sqlite3_busy_timeout(db, static_cast<int>(lock_wait.count()));
        code = VacuumInto(db, copy.path());
    }
    TwStoreCopy outcome;
    if (code != SQLITE_OK) {
        outcome = SqliteFailure(db, code);
    }
    // The handle is closed on every path; sqlite3_close accepts a null handle.
    sqlite3_close(db);
    return outcome;
}

}  // namespace

TwStoreCopy TwCopyStore(const wxString& from, const wxString& to,
                        std::chrono::milliseconds lock_wait) {
    const std::string source(from.fn_str());
    // SQLite opens a store it may not read without a word, and fails later.
    struct stat st {};
    if (::stat(source.c_str(), &st) != 0 || ::access(source.c_str(), R_OK) != 0) {
        return SystemFailure(errno);
    }
    TwNewFile copy(to);
    if (!copy.Created()) {
        return {TwStoreCopyResult::FailedForNow, SystemText(errno)};
    }
    const TwStoreCopy copied = CopyInto(source, copy, lock_wait);
    if (copied.result != TwStoreCopyResult::Copied) {
        return copied;
    }
    // With TwExisting::Keep the commit refuses to overwrite, so EEXIST means another copy already
    // took the name and is used in place of this one.
    if (!copy.Commit(st.st_mode & 07777, TwExisting::Keep)) {
        if (errno == EEXIST) {
            return {TwStoreCopyResult::FoundInPlace, {}};
        }
        return {TwStoreCopyResult::FailedForNow, SystemText(errno)};
    }
    return copied;
}
