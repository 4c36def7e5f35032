#include "core/tw_filereplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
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

// The file a save of `path` replaces: `path` itself, or the file its chain
// of symbolic links leads to, which need not exist yet.
std::string ReplacedFile(std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code error;
        const fs::path link = fs::read_symlink(path, error);
        if (error) {
            break;  // not a link
        }
        path = (fs::path(path).parent_path() / link).lexically_normal().string();
    }
    return path;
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

}  // namespace

TwNewFile::TwNewFile(const wxString& target)
    : target_(ReplacedFile(std::string(target.fn_str()))),
      path_(NewFilePrefix(target_) + std::string(kUniqueLength, 'X')) {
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

bool TwNewFile::Commit(mode_t mode) {
    if (fd_ < 0) {
        return false;
    }
    // The bytes and the mode reach the disk before the file takes the name.
    if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0) {
        return false;
    }
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 || ::rename(path_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        ::unlink(path_.c_str());
        errno = error;
        return false;
    }
    SyncFolder(target_);
    return true;
}

bool TwReplaceFile(const wxString& path, const std::string& bytes, mode_t mode) {
    TwNewFile file(path);
    if (!file.Created() || !WriteAll(file.fd(), bytes) || !file.Commit(mode)) {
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
    const fs::path prefix(NewFilePrefix(ReplacedFile(std::string(target.fn_str()))));
    const std::string name_prefix = prefix.filename().string();
    const std::time_t now = std::time(nullptr);
    std::error_code error;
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
