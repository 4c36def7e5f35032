#include "core/tw_storecopy.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <string>

#include "core/tw_filereplace.h"

namespace {

// Writes a copy of the store open as `db` into the empty file at `path`.
bool VacuumInto(sqlite3* db, const std::string& path) {
    sqlite3_stmt* statement = nullptr;
    bool copied = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &statement, nullptr) == SQLITE_OK &&
                  sqlite3_bind_text(statement, 1, path.c_str(), -1, SQLITE_STATIC) == SQLITE_OK &&
                  sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_finalize(statement);
    return copied;
}

}  // namespace

bool TwCopyStore(const wxString& from, const wxString& to) {
    const std::string source(from.fn_str());
    struct stat st {};
    if (::stat(source.c_str(), &st) != 0) {
        return false;
    }
    TwNewFile copy(to);
    if (!copy.Created()) {
        return false;
    }
    sqlite3* db = nullptr;
    const bool copied =
        sqlite3_open_v2(source.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        VacuumInto(db, copy.path());
    sqlite3_close(db);
    return copied && copy.Commit(st.st_mode & 07777);
}
