// Copying an SQLite store through SQLite itself, so that the copy holds
// every committed row: also those still in the store's write-ahead log,
// which a plain file copy leaves behind.
#pragma once

#include <chrono>

#include <wx/string.h>

enum class TwStoreCopyResult {
    Copied,
    // Another instance's copy took the name first; that one is used.
    FoundInPlace,
    // Locked, no room, a read or write error: a later try may succeed.
    FailedForNow,
    // No database, a damaged one, or one this user may not read.
    NeverCopyable,
};

struct TwStoreCopy {
    TwStoreCopyResult result = TwStoreCopyResult::Copied;
    wxString reason;  // why it failed, in SQLite's or the system's words
};

// Copies the store at `from` to `to`, which takes the copy's name only once
// it is whole and on disk, with the mode of `from`, and only while no file
// stands there. `from` is only read; a lock on it is waited out for up to
// `lock_wait`. On failure `to` is left as it was.
TwStoreCopy TwCopyStore(const wxString& from, const wxString& to,
                        std::chrono::milliseconds lock_wait);
