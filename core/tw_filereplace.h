// Replacing a whole file so that at every moment, a crash or a power cut
// included, its path holds either the old file or the new one, complete.
#pragma once

#include <sys/types.h>

#include <string>

#include <wx/string.h>

// Writes `bytes` to a new file beside `path` (owner-only from its creation),
// syncs it to disk with the mode `mode`, renames it over `path` and syncs the
// folder. On failure the old file stays as it was, the new one is removed
// and one error goes to the toolkit's log; the result is then false.
bool TwReplaceFile(const wxString& path, const std::string& bytes, mode_t mode);

// The mode a rewrite of `path` keeps: the file's own, or for a new file the
// usual 0666 less the process's file-creation mask.
mode_t TwKeptMode(const wxString& path);
