// Copying an SQLite store through SQLite itself, so that the copy holds
// every committed row: also those still in the store's write-ahead log,
// which a plain file copy leaves behind.
#pragma once

#include <wx/string.h>

// Copies the store at `from` to `to`, which takes the copy's name only once
// it is whole and on disk, with the mode of `from`. `from` is only read.
// False, with `to` left as it was, when `from` is no readable store or the
// copy fails.
bool TwCopyStore(const wxString& from, const wxString& to);
