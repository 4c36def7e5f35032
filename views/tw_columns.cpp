/*
 * Keeps a view's per-column shown flags in the configuration and turns them into header menu items
 * and column widths. Loading and saving both go through TwColumnEntry, so both use one key format.
 * Menu identifiers are firstId plus the column, and TwColumnOfMenuId maps an identifier back to
 * its column.
 */
#include "views/tw_columns.h"

#include <wx/menu.h>

#include "core/tw_config.h"

wxString TwColumnEntry(const wxString& viewKey, std::size_t column) {
    return wxString::Format("/Columns/%s/%zu", viewKey, column);
}

std::vector<bool> TwLoadColumnsShown(const wxString& viewKey, std::size_t count,
                                     std::size_t shownByDefault) {
    // The starting true is overwritten for every column by the stored flag or its default.
    std::vector<bool> shown(count, true);
    const TwConfigPtr config = TwOpenConfig();
    for (std::size_t i = 0; i < count; ++i) {
        // With shownByDefault 11, column 10 defaults to shown and column 11 to hidden.
        shown[i] = config->ReadBool(TwColumnEntry(viewKey, i), i < shownByDefault);
    }
    return shown;
}

void TwSaveColumnShown(const wxString& viewKey, std::size_t column, bool shown) {
    const TwConfigPtr config = TwOpenConfig();
    config->Write(TwColumnEntry(viewKey, column), shown);
}

void TwSaveColumnsShown(const wxString& viewKey, const std::vector<bool>& shown) {
    const TwConfigPtr config = TwOpenConfig();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // A vector<bool> element is a proxy reference, so it is turned into a real bool before
        // being written.
        config->Write(TwColumnEntry(viewKey, i), static_cast<bool>(shown[i]));
    }
}

std::unique_ptr<wxMenu> TwColumnMenu(const std::vector<wxString>& titles,
                                     const std::vector<bool>& shown, int firstId) {
    auto menu = std::make_unique<wxMenu>();
    // Stops at the shorter of the two vectors, so a title without a flag gets no item.
    for (std::size_t i = 0; i < titles.size() && i < shown.size(); ++i) {
        menu->AppendCheckItem(firstId + static_cast<int>(i), titles[i])->Check(shown[i]);
    }
    return menu;
}

int TwColumnOfMenuId(int id, int firstId, std::size_t count) {
    // Below firstId the difference is negative and maps to -1; for example, id 6951 with firstId
    // 6949 and count 20 gives column 2.
    const long column = static_cast<long>(id) - firstId;
    return column >= 0 && static_cast<std::size_t>(column) < count ? static_cast<int>(column) : -1;
}

std::vector<int> TwColumnWidths(const std::vector<int>& remembered,
                                const std::vector<bool>& shown) {
    std::vector<int> widths = remembered;
    // Only columns that have a false flag are zeroed; widths past the end of shown are kept as
    // remembered.
    for (std::size_t i = 0; i < widths.size() && i < shown.size(); ++i) {
        if (!shown[i]) {
            widths[i] = 0;
        }
    }
    return widths;
}
