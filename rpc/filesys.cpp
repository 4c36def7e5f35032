#include "rpc/filesys.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "rpc/util.h"

bool boinc_file_exists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0;
}

FILE* boinc_fopen(const char* path, const char* mode) {
    if (strchr(mode, 'r') && !boinc_file_exists(path))
        return nullptr;
    FILE* f = fopen(path, mode);
    // An interrupted open is tried again, at most five more times, after
    // a random pause of up to a second.
    for (int retries = 0; !f; retries++) {
        bool interrupted = errno == EINTR;
        boinc_sleep(static_cast<double>(rand()) / RAND_MAX);
        if (!interrupted || retries == 5)
            return nullptr;
        f = fopen(path, mode);
    }
    fcntl(fileno(f), F_SETFD, FD_CLOEXEC);
    return f;
}
