// Opening files the way the library does everywhere.
#pragma once

#include <cstdio>

// fopen that fails at once when reading a missing file, retries after an
// interrupted call and marks the descriptor close-on-exec.
FILE* boinc_fopen(const char* path, const char* mode);

bool boinc_file_exists(const char* path);
