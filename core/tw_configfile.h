// A configuration object whose file is never lost: its Flush writes the
// whole text through TwReplaceFile. Nothing is written on destruction.
#pragma once

#include <string>

#include <wx/fileconf.h>
#include <wx/string.h>

class TwConfigFile : public wxFileConfig {
  public:
    // Who may read the file once written: its owner only, or whoever could
    // before (as a new file: as the file-creation mask allows).
    enum class Access { OwnerOnly, Kept };

    // The file at `path` in the program's name, read as text in automatic
    // encoding; `style` as for wxFileConfig.
    TwConfigFile(const wxString& path, long style, Access access);

    // Writes the text when something was written since the last Flush and
    // the file does not hold that text already. A failure is reported once
    // and not tried again until the next change; false then.
    bool Flush(bool currentOnly = false) override;

    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;
    bool DeleteEntry(const wxString& key, bool groupIfEmptyAlso = true) override;
    bool DeleteGroup(const wxString& key) override;

  protected:
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;
    bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& buffer) override;

  private:
    // Notes a change of the text; passes `result` on.
    bool Changed(bool result);
    // Notes a change when `key` does not hold `text` yet: the library leaves
    // an equal value as it is.
    void NoteWrite(const wxString& key, const wxString& text);
    // The file's text as the object holds it now, in UTF-8.
    std::string Text();

    wxString path_;
    Access access_;
    bool changed_ = false;
};
