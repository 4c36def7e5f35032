#include "history/tw_joblog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

#include <wx/convauto.h>

#include "core/tw_rows.h"
#include "core/tw_text.h"
#include "history/tw_joblogline.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "job_log_";
constexpr std::string_view kSuffix = ".txt";

// One job log read whole, with an upper bound of its lines. Plain bytes: a
// vector of them grows by moving, where a wxString would copy them all.
struct JobLog {
    std::string file_name;
    std::string text;
    std::size_t lines = 0;
};

bool IsJobLogName(std::string_view name) {
    return name.size() >= kPrefix.size() + kSuffix.size() &&
           name.substr(0, kPrefix.size()) == kPrefix &&
           name.substr(name.size() - kSuffix.size()) == kSuffix;
}

// The file name after "job_log_", every ".txt" removed.
wxString ProjectOf(std::string_view file_name) {
    std::string project;
    std::string_view rest = file_name.substr(kPrefix.size());
    for (std::size_t found; (found = rest.find(kSuffix)) != std::string_view::npos;
         rest.remove_prefix(found + kSuffix.size())) {
        project.append(rest.substr(0, found));
    }
    project.append(rest);
    return TwFromClient(project);
}

// The whole content of a regular file. A directory, a FIFO or a device is
// refused without reading: the open or read of the latter two could wait
// for ever. No size cap.
bool ReadRegularFile(const fs::path& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    bool read_all = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // One byte more than its size, to see at once whether it grew since.
    text.assign(read_all ? static_cast<std::size_t>(info.st_size) + 1 : 0, '\0');
    std::size_t used = 0;
    while (read_all) {
        if (used == text.size()) {
            text.resize(text.size() * 2);
        }
        const ssize_t got = ::read(fd, text.data() + used, text.size() - used);
        if (got > 0) {
            used += static_cast<std::size_t>(got);
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            read_all = false;
        }
    }
    ::close(fd);
    text.resize(used);
    return read_all;
}

// The text as the line reader takes it: a UTF-8 byte-order mark dropped,
// UTF-16 and UTF-32 (known by their mark) turned into UTF-8. Text without a
// mark stays as it is; each name is decoded as UTF-8, else ISO 8859-1.
std::string_view Decoded(std::string& text) {
    switch (wxConvAuto::DetectBOM(text.data(), text.size())) {
        case wxBOM_None:
        case wxBOM_Unknown:
            return text;
        case wxBOM_UTF8:
            return std::string_view(text).substr(3);
        default:
            text = wxString(text.data(), wxConvAuto(), text.size()).utf8_string();
            return text;
    }
}

// Every job log of the folder, in listing order.
std::vector<JobLog> ReadAll(const wxString& dir) {
    std::vector<JobLog> logs;
    std::error_code error;
    for (fs::directory_iterator it(fs::path(dir.utf8_string()), error), end; !error && it != end;
         it.increment(error)) {
        JobLog log;
        log.file_name = it->path().filename().string();
        if (IsJobLogName(log.file_name) && ReadRegularFile(it->path(), log.text)) {
            log.lines = 1 + std::count_if(log.text.begin(), log.text.end(),
                                          [](char c) { return c == '\n' || c == '\r'; });
            logs.push_back(std::move(log));
        }
    }
    return logs;
}

void AppendRows(std::string_view text, const wxString& computer, const wxString& project,
                std::vector<TwHistoryRow>& rows) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        TwJobLogLine line;
        if (TwParseJobLogLine(text.substr(start, end - start), line)) {
            TwHistoryRow& row = rows.emplace_back();
            row.computer = computer;
            row.project = project;
            TwAppendFromClient(row.name, line.name);
            row.status = TwHistoryStatus(line.exit_status);
            row.elapsed = line.elapsed;
            row.cpu_time = line.cpu_time;
            row.completed_at = line.completed_at;
            row.exit_status = line.exit_status;
        }
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
}

}  // namespace

// All files are read before any row is built, so the rows are reserved
// once: a row's texts cannot move, and growing the vector would copy every
// row built so far.
std::vector<TwHistoryRow> TwReadJobLogs(const wxString& computer, const wxString& dir) {
    std::vector<JobLog> logs = ReadAll(dir);
    std::size_t lines = 0;
    for (const JobLog& log : logs) {
        lines += log.lines;
    }
    std::vector<TwHistoryRow> rows;
    rows.reserve(lines);
    for (JobLog& log : logs) {
        AppendRows(Decoded(log.text), computer, ProjectOf(log.file_name), rows);
        std::string().swap(log.text);
    }
    return rows;
}
