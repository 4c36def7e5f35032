#include "core/tw_filereplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <wx/log.h>

namespace {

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

// The written bytes and mode reach the disk before the file takes the name.
bool WriteSynced(int fd, const std::string& bytes, mode_t mode) {
    const bool written = WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    return ::close(fd) == 0 && written;
}

// Makes the rename itself survive a power cut.
bool SyncFolder(const std::string& file) {
    std::string folder = std::filesystem::path(file).parent_path().string();
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool Failed(const wxString& path) {
    wxLogSysError("can't commit changes to file '%s'", path);
    return false;
}

}  // namespace

bool TwReplaceFile(const wxString& path, const std::string& bytes, mode_t mode) {
    const std::string target(path.fn_str());
    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // mode 0600, never an existing file
    if (fd < 0) {
        return Failed(path);
    }
    if (!WriteSynced(fd, bytes, mode) || ::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        return Failed(path);
    }
    // The new file stands whole under the name; only its surviving a power
    // cut is still open.
    return SyncFolder(target) || Failed(path);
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
