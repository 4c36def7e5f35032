// The File menu's colour file items: export the row colours to a file of
// the user's choosing, or take them from one.
#include <wx/filedlg.h>
#include <wx/utils.h>

#include "app/tw_colourfile.h"
#include "app/tw_mainframe.h"
#include "core/tw_settings.h"

void MainFrame::OnColourFile(bool write) {
    const long style = write ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN;
    wxFileDialog dialog(this, write ? "Write color settings" : "Read color settings",
                        wxGetHomeDir(), "quellmark-colors.conf",
                        "Color settings (*.conf)|*.conf|All files (*)|*", style);
    if (dialog.ShowModal() == wxID_OK) {
        ColourFile(write, dialog.GetPath());
    }
}

void MainFrame::ColourFile(bool write, const wxString& path) {
    if (write) {
        const bool written = TwExportColours(path, gSettings);
        SetStatusText((written ? "colors written to " : "colors not written to ") + path, 1);
        return;
    }
    TwSettings imported = gSettings;
    TwImportColours(path, imported);
    gSettings = imported;
    gSettings.Save();
    Rebuild();
    SetStatusText("colors read from " + path, 1);
}
