/*
 * Checks boinc_fopen on two points. A missing file opened for reading fails in under 0.05 s by
 * dtime, and an opened file has close-on-exec set. boinc_file_exists agrees with each outcome.
 */
#include "rpc/filesys.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "rpc/util.h"

namespace {

std::string temp_path(const char* name) {
    // The process id in the name keeps concurrent runs from sharing a file.
    return ::testing::TempDir() + "tw_filesys_" + std::to_string(getpid()) + "_" + name;
}

TEST(Filesys, MissingFileForReadingFailsAtOnce) {
    std::string path = temp_path("missing");
    double start = dtime();
    EXPECT_EQ(boinc_fopen(path.c_str(), "r"), nullptr);
    EXPECT_LT(dtime() - start, 0.05);
    EXPECT_FALSE(boinc_file_exists(path.c_str()));
}

TEST(Filesys, OpenedFileIsCloseOnExec) {
    std::string path = temp_path("cloexec");
    FILE* f = boinc_fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(fcntl(fileno(f), F_GETFD) & FD_CLOEXEC);
    fclose(f);
    EXPECT_TRUE(boinc_file_exists(path.c_str()));
    f = boinc_fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    fclose(f);
    unlink(path.c_str());
}

}  // namespace
