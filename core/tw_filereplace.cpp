#include "core/tw_filereplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

#include <wx/log.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kPartialMarker = ".partial-";
constexpr std::size_t kUniqueLength = 6;  // mkostemp's XXXXXX
// SQLite's journal beside a store being copied.
constexpr std::string_view kJournalSuffix = "-journal";
// The kernel's own limit on links followed in one path.
constexpr int kMaxLinkHops = 40;
constexpr std::time_t kLeftoverAgeSeconds = 60;

// The file a save of `path` replaces, found as the kernel finds it: `path`
// itself, or the file its chain of symbolic links leads to, which need not
// exist yet. A relative link is read from the folder where the link really
// lies, with every link on the way there resolved. Sets `error` (ELOOP for a
// chain that does not end) when there is no such file.
std::string ReplacedFile(fs::path path, std::error_code& error) {
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        const fs::path folder =
            fs::canonical(path.has_parent_path() ? path.parent_path() : ".", error);
        if (error) {
            return {};
        }
        const fs::path file = folder / path.filename();
        const fs::path link = fs::read_symlink(file, error);
        if (error) {
            error.clear();  // no link: the chain ends here
            return file.string();
        }
        path = folder / link;  // an absolute link replaces the folder
    }
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return {};
}

// The name of new files of `target` up to their unique part.
std::string NewFilePrefix(const std::string& target) {
    const fs::path path(target);
    return (path.parent_path() / ("." + path.filename().string() + kPartialMarker)).string();
}

bool WriteAll(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself survive a power cut.
void SyncFolder(const std::string& file) {
    const std::string folder = fs::path(file).parent_path().string();
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Whether `name` is a new file's name after `prefix`: the unique part,
// perhaps with SQLite's journal suffix.
bool IsNewFileName(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) {
        return false;
    }
    std::string_view rest = name.substr(prefix.size());
    if (rest.ends_with(kJournalSuffix)) {
        rest.remove_suffix(kJournalSuffix.size());
    }
    return rest.size() == kUniqueLength && std::all_of(rest.begin(), rest.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c));
           });
}

// Renames `from` to `to`; with TwExisting::Keep only while nothing stands at
// `to` (else EEXIST), through a hard link where the file system has no
// rename that refuses to replace.
int TakeName(const std::string& from, const std::string& to, TwExisting existing) {
    if (existing == TwExisting::Replace) {
        return ::rename(from.c_str(), to.c_str());
    }
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return -1;
    }
    if (::link(from.c_str(), to.c_str()) != 0) {
        return -1;
    }
    ::unlink(from.c_str());
    return 0;
}

}  // namespace

TwNewFile::TwNewFile(const wxString& target) {
    std::error_code error;
    target_ = ReplacedFile(std::string(target.fn_str()), error);
    if (error) {
        errno = error.value();
        return;
    }
    path_ = NewFilePrefix(target_) + std::string(kUniqueLength, 'X');
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);  // mode 0600, never an existing file
}

TwNewFile::~TwNewFile() {
    if (fd_ >= 0) {
        const int error = errno;
        ::close(fd_);
        ::unlink(path_.c_str());
        errno = error;
    }
}

bool TwNewFile::Commit(mode_t mode, TwExisting existing) {
    if (fd_ < 0) {
        return false;
    }
    // The bytes and the mode reach the disk before the file takes the name.
    if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0) {
        return false;
    }
    const int fd = std::exchange(fd_, -1);
    if (void (*hook)() = before_rename.load()) {
        hook();
    }
    if (::close(fd) != 0 || TakeName(path_, target_, existing) != 0) {
        const int error = errno;
        ::unlink(path_.c_str());
        errno = error;
        return false;
    }
    SyncFolder(target_);
    return true;
}

bool TwReplaceFile(const wxString& path, const std::string& bytes, mode_t mode,
                   TwExisting existing) {
    TwNewFile file(path);
    if (!file.Created() || !WriteAll(file.fd(), bytes) || !file.Commit(mode, existing)) {
        wxLogSysError("can't commit changes to file '%s'", path);
        return false;
    }
    return true;
}

mode_t TwKeptMode(const wxString& path) {
    struct stat st {};
    if (::stat(path.fn_str(), &st) == 0) {
        return st.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::optional<std::string> TwReadWholeFile(const wxString& path) {
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::ostringstream bytes;
    if (!(in && bytes << in.rdbuf())) {
        return std::nullopt;
    }
    return bytes.str();
}

void TwRemoveLeftoverNewFiles(const wxString& target) {
    std::error_code error;
    const std::string file = ReplacedFile(std::string(target.fn_str()), error);
    if (error) {
        return;  // a chain of links that ends nowhere has nothing beside it
    }
    const fs::path prefix(NewFilePrefix(file));
    const std::string name_prefix = prefix.filename().string();
    const std::time_t now = std::time(nullptr);
    for (fs::directory_iterator it(prefix.parent_path(), error);
         !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path& path = it->path();
        struct stat st {};
        if (IsNewFileName(path.filename().string(), name_prefix) &&
            ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            now - st.st_mtime >= kLeftoverAgeSeconds) {
            ::unlink(path.c_str());
        }
    }
}
