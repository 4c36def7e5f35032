/*
 * Turns notice rows into the Notices page's table. Each description is reduced to one line of
 * plain text and joined to its title, and the rows are ordered by creation time, newest first. The
 * view only declares its four columns and passes the table to its list base class. No colours are
 * pushed, so the table's colour list stays empty.
 */
#include "views/tw_noticesview.h"

#include <algorithm>
#include <functional>

#include "views/tw_format.h"

namespace {

constexpr wchar_t kKeySeparator = 0x1F;

// Drops every "<...>" pair: each "<" up to the first ">" after it. A "<"
// without a later ">" stays with all that follows it.
wxString WithoutTags(const wxString& text) {
    wxString plain;
    plain.reserve(text.length());
    size_t at = 0;
    while (at < text.length()) {
        // Example: "a<b>c<d" gives "ac<d". The pair "<b>" is dropped, and the last "<" has no ">"
        // after it, so it is kept with the rest.
        const size_t open = text.find('<', at);
        const size_t close = open == wxString::npos ? wxString::npos : text.find('>', open);
        if (close == wxString::npos) {
            plain.append(text, at, wxString::npos);
            break;
        }
        plain.append(text, at, open - at);
        at = close + 1;
    }
    return plain;
}

}  // namespace

wxString TwCleanNoticeDescription(const wxString& description) {
    wxString text = description;
    // The CDATA opener is removed wherever it occurs. Then everything from the first "]]>" onward
    // is cut, including any text after the CDATA section.
    if (text.Contains("<![CDATA[")) {
        text.Replace("<![CDATA[", "");
        const size_t end = text.find("]]>");
        if (end != wxString::npos) {
            text.Truncate(end);
        }
    }
    // Breaks and paragraph tags become spaces before the tag strip, so the words on either side do
    // not run together. Other tags are dropped without adding a space.
    for (const char* lineBreak : {"\n", "\r", "<br>", "<br/>", "<br />", "<p>", "</p>"}) {
        text.Replace(lineBreak, " ");
    }
    text = WithoutTags(text);
    // Entities are decoded after the tag strip. A decoded "&lt;b&gt;" therefore stays as the text
    // "<b>" and is not removed as a tag.
    text.Replace("&amp;", "&");
    text.Replace("&quot;", "\"");
    text.Replace("&lt;", "<");
    text.Replace("&gt;", ">");
    return text.Trim(true).Trim(false);
}

wxString TwNoticeText(const TwNoticeRow& row) {
    const wxString cleaned = TwCleanNoticeDescription(row.description);
    if (row.title.empty()) {
        return cleaned;
    }
    if (cleaned.empty()) {
        return row.title;
    }
    return row.title + " - " + cleaned;
}

TwListTable TwNoticeTable(const std::vector<TwNoticeRow>& rows) {
    std::vector<std::reference_wrapper<const TwNoticeRow>> newest(rows.begin(), rows.end());
    // A stable sort keeps notices with equal creation times in their incoming order.
    std::stable_sort(newest.begin(), newest.end(), [](const TwNoticeRow& a, const TwNoticeRow& b) {
        return a.create_time > b.create_time;
    });
    TwListTable table;
    table.cells.reserve(rows.size());
    table.keys.reserve(rows.size());
    for (const TwNoticeRow& row : newest) {
        table.cells.push_back(
            {fmtDeadline(row.create_time), row.project, TwNoticeText(row), row.computer});
        table.keys.push_back(row.computer + kKeySeparator + wxString::Format("%d", row.seqno));
    }
    return table;
}

NoticesView::NoticesView(wxWindow* parent) : TwListView(parent) {
    AppendColumn("Time", wxLIST_FORMAT_LEFT, 180);
    AppendColumn("Project", wxLIST_FORMAT_LEFT, 180);
    AppendColumn("Notice", wxLIST_FORMAT_LEFT, 760);
    AppendColumn("Computer", wxLIST_FORMAT_LEFT, 130);
    EnableSorting();
    EnableColumnMenu("notices");
}

void NoticesView::SetRows(const std::vector<TwNoticeRow>& rows) {
    SetTable(TwNoticeTable(rows));
}
