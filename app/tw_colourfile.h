// The colour file: the task rows' status colours and the no-new-work
// colour in a file of the user's choosing, so a colour scheme can move
// between installations. The file is in the configuration file's format;
// its group "Colours" holds "cpu_0" ... "cpu_8", "gpu_0" ... "gpu_8" and
// "nonewwork", each a colour as "#RRGGBB". GUI thread only.
#pragma once

#include <wx/string.h>

#include "core/tw_settings.h"

// Writes the nineteen colours of `settings` into the file at `path`,
// keeping whatever else it holds. False when the file could not be written.
bool TwExportColours(const wxString& path, const TwSettings& settings);

// Takes each of the nineteen colours from the file at `path` that holds a
// text wxColour reads; the other colours of `settings` stay. A missing or
// foreign file changes nothing.
void TwImportColours(const wxString& path, TwSettings& settings);
