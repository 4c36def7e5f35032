/*
 * A wxFileConfig that writes its file only when its text really changed, and then through
 * TwReplaceFile. Every mutating override sets changed_, through Changed or NoteWrite. Flush clears
 * it, renders the whole text as UTF-8 and skips the write when the file already holds exactly
 * those bytes. Auto-save is off, so only a call to Flush writes.
 */
#include "core/tw_configfile.h"

#include <sys/stat.h>

#include <wx/convauto.h>
#include <wx/mstream.h>

#include "core/tw_filereplace.h"

TwConfigFile::TwConfigFile(const wxString& path, long style, Access access)
    : wxFileConfig("tarnwick", "Orvane", path, wxEmptyString, style, wxConvAuto()),
      path_(path),
      access_(access) {
    DisableAutoSave();  // the library's own write removes the file before renaming
}

bool TwConfigFile::Flush(bool) {
    if (!changed_) {
        return true;
    }
    // Cleared before writing, so a failed write is not repeated, for example by the closer's
    // flush, which would log the error a second time.
    changed_ = false;
    const std::string text = Text();
    // A missing or unreadable file compares as empty text, so an empty configuration over a
    // missing file creates no file.
    if (text == TwReadWholeFile(path_).value_or(std::string())) {
        return true;
    }
    // OwnerOnly forces 0600; Kept keeps, for example, a file's 0644 as 0644.
    const mode_t mode = access_ == Access::OwnerOnly ? S_IRUSR | S_IWUSR : TwKeptMode(path_);
    return TwReplaceFile(path_, text, mode);
}

bool TwConfigFile::RenameEntry(const wxString& oldName, const wxString& newName) {
    return Changed(wxFileConfig::RenameEntry(oldName, newName));
}

bool TwConfigFile::RenameGroup(const wxString& oldName, const wxString& newName) {
    return Changed(wxFileConfig::RenameGroup(oldName, newName));
}

bool TwConfigFile::DeleteEntry(const wxString& key, bool groupIfEmptyAlso) {
    return Changed(wxFileConfig::DeleteEntry(key, groupIfEmptyAlso));
}

bool TwConfigFile::DeleteGroup(const wxString& key) {
    return Changed(wxFileConfig::DeleteGroup(key));
}

bool TwConfigFile::DoWriteString(const wxString& key, const wxString& value) {
    NoteWrite(key, value);
    return wxFileConfig::DoWriteString(key, value);
}

bool TwConfigFile::DoWriteLong(const wxString& key, long value) {
    NoteWrite(key, wxString::Format("%ld", value));
    return wxFileConfig::DoWriteLong(key, value);
}

bool TwConfigFile::DoWriteBinary(const wxString& key, const wxMemoryBuffer& buffer) {
    return Changed(wxFileConfig::DoWriteBinary(key, buffer));
}

bool TwConfigFile::Changed(bool result) {
    changed_ = true;
    return result;
}

void TwConfigFile::NoteWrite(const wxString& key, const wxString& text) {
    wxString stored;
    // Once changed_ is set, the lookup is skipped. Example: writing 31416 over a stored "31416"
    // leaves changed_ false, while a missing key counts as a change.
    if (!changed_ && (!DoReadString(key, &stored) || stored != text)) {
        changed_ = true;
    }
}

std::string TwConfigFile::Text() {
    wxMemoryOutputStream out;
    // UTF-8 whatever encoding the file was read in, so the byte comparison in Flush sees an
    // encoding change as a difference.
    Save(out, wxConvUTF8);
    std::string text(out.GetLength(), '\0');
    out.CopyTo(text.data(), text.size());
    return text;
}
