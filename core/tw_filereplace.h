// Replacing a whole file so that at every moment, a crash or a power cut
// included, its path holds either the old file or the new one, complete.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <optional>
#include <string>

#include <wx/string.h>

// What a new file does to a file that already stands at its name.
enum class TwExisting {
    Replace,
    Keep,  // the new file is dropped: the one there may be another instance's, in use
};

// A file written beside the one it is to replace, under a hidden name of its
// own (".tarnwick.conf.partial-XXXXXX"), owner-only from its creation. It
// takes the target's name only once it is whole and on disk; dropped before
// that, it is removed. When the target is a symbolic link, the file the
// chain of links leads to, resolved as the kernel resolves it, is replaced
// and the links stay; a chain that does not end fails with ELOOP.
class TwNewFile {
  public:
    explicit TwNewFile(const wxString& target);
    ~TwNewFile();
    TwNewFile(const TwNewFile&) = delete;
    TwNewFile& operator=(const TwNewFile&) = delete;

    // Tests only: runs in Commit just before the file takes its name, to
    // widen the moment in which another file can appear there.
    static inline std::atomic<void (*)()> before_rename{nullptr};

    // False when the file could not be created; errno tells why.
    bool Created() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // The new file's own path, until it is committed.
    const std::string& path() const { return path_; }

    // Gives the file `mode`, syncs it, renames it over the target and syncs
    // the folder. False when a step up to the rename failed (errno tells
    // why; EEXIST when `existing` is Keep and a file stood there): the
    // target stays as it was and the new file goes with this object. Once
    // renamed, the file stands whole under its name, so a folder that
    // cannot be synced is no failure.
    bool Commit(mode_t mode, TwExisting existing = TwExisting::Replace);

  private:
    std::string target_;
    std::string path_;
    int fd_ = -1;
};

// Writes `bytes` as the new file of `path` and commits it with `mode`. On
// failure the old file stays as it was, the new one is removed and one
// error goes to the toolkit's log; the result is then false.
bool TwReplaceFile(const wxString& path, const std::string& bytes, mode_t mode,
                   TwExisting existing = TwExisting::Replace);

// The mode a rewrite of `path` keeps: the file's own, or for a new file the
// usual 0666 less the process's file-creation mask.
mode_t TwKeptMode(const wxString& path);

// The file's bytes; none when it is missing, empty or cannot be read to its
// end.
std::optional<std::string> TwReadWholeFile(const wxString& path);

// Removes the new files of `target` that a save or copy broken off by a kill
// left behind, once they are a minute old: a younger one may belong to a
// save still running in another instance of the program.
void TwRemoveLeftoverNewFiles(const wxString& target);
