/*
 * Fills the Projects page and handles its mouse and menu input. SetRows keeps a copy of the rows
 * and builds the table from it. Display positions map back to that copy through RowAt, so hover,
 * click and the context menu act on the project shown. The last column shows the host id only when
 * a statistics link can be made; hovering over it shows a hand cursor and clicking opens the link.
 * The context menu passes project commands to onCommand and asks through confirm before
 * destructive ones.
 */
#include "views/tw_projectsview.h"

#include <wx/menu.h>
#include <wx/settings.h>

#include "core/tw_settings.h"
#include "views/tw_duration.h"
#include "views/tw_format.h"
#include "views/tw_openurl.h"
#include "views/tw_tallyweb.h"

namespace {

constexpr wchar_t kKeySeparator = 0x1F;

// Empty when the host id is not positive or no short code is known for the project.
wxString HostLink(const TwProjectRow& row) {
    return TwTallywebHostIdUrl(row.master_url, row.project, row.hostid);
}

// The cell order must match the column order set in the constructor. The last cell is blank
// whenever HostLink is empty, so a number there always marks a clickable link.
std::vector<wxString> ProjectCells(const TwProjectRow& row) {
    return {row.project,
            row.user_name,
            row.team_name,
            fmtNumber(row.user_credit, 0),
            fmtNumber(row.user_avg_credit, 2),
            fmtFixed(row.resource_share, 0),
            fmtNumber(row.host_credit, 0),
            fmtNumber(row.host_avg_credit, 2),
            wxString::Format("%d", row.tasks),
            fmtDuration(row.time_left),
            wxString::Format("%d", row.tasks_day),
            wxString::Format("%d", row.tasks_week),
            row.venue,
            row.status,
            row.computer,
            HostLink(row).empty() ? wxString() : wxString::Format("%d", row.hostid)};
}

// Checks run in order and the first match wins: a low-work warning outranks suspended, which
// outranks no new work. With colour_rows off, every row gets an unset colour.
wxColour ProjectColour(const TwProjectRow& row) {
    if (!gSettings.colour_rows) {
        return wxColour();
    }
    if (row.low_work_warning) {
        return gSettings.warning_colour;
    }
    if (row.suspended) {
        return gSettings.cpu_colours[TwCategoryError];
    }
    if (row.no_new_work) {
        return gSettings.colour_nonewwork;
    }
    return wxColour();
}

// The id serves both as the menu item id and as the key OnMenuChoice looks up. Ids must therefore
// stay unique and distinct from kCpidId and kHostId.
struct ProjectCommand {
    int id;
    const char* label;
    const char* op;
    const char* warning;  // asks first when set
};

constexpr ProjectCommand kCommands[] = {
    {6299, "&Update project", "update", nullptr},
    {6300, "&Suspend", "suspend", nullptr},
    {6301, "&Resume", "resume", nullptr},
    {6302, "&No new tasks", "nomorework", nullptr},
    {6303, "&Allow new tasks", "allowmorework", nullptr},
    {6304, "Rese&t project", "reset",
     "Reset will delete all tasks in progress for the selected project(s)."},
    {6305, "&Detach project", "detach",
     "Detach will remove the project and delete all of its tasks."},
};

}  // namespace

TwListTable TwProjectTable(const std::vector<TwProjectRow>& rows) {
    TwListTable table;
    table.cells.reserve(rows.size());
    table.colours.reserve(rows.size());
    table.keys.reserve(rows.size());
    for (const TwProjectRow& row : rows) {
        table.cells.push_back(ProjectCells(row));
        table.colours.push_back(ProjectColour(row));
        // Keys use the master URL, so each project on each computer gets its own key.
        table.keys.push_back(row.computer + kKeySeparator + row.master_url);
    }
    return table;
}

// A CPID link needs every selected row to share the first row's CPID. For example, two rows whose
// CPIDs differ give no CPID link. A host link needs exactly one selected row.
TwProjectMenuLinks TwProjectLinksFor(const std::vector<TwProjectRow>& selection) {
    TwProjectMenuLinks links;
    links.hostLabel = "Tallyweb Host ID";
    if (selection.empty()) {
        return links;
    }
    const wxString& cpid = selection.front().host_cpid;
    bool sameCpid = true;
    for (const TwProjectRow& row : selection) {
        sameCpid = sameCpid && row.host_cpid == cpid;
    }
    if (sameCpid) {
        links.cpidLink = TwTallywebHostCpidUrl(cpid);
    }
    if (selection.size() == 1) {
        const TwProjectRow& row = selection.front();
        links.hostLink = HostLink(row);
        // The "not mapped" note appears only when the link is missing because no short code
        // exists. A link missing because of a non-positive host id leaves the label unchanged.
        if (links.hostLink.empty() && TwTallywebShortCode(row.master_url, row.project).empty()) {
            links.hostLabel += "  (project not mapped)";
        }
    }
    return links;
}

ProjectsView::ProjectsView(wxWindow* parent)
    : TwListView(parent),
      confirm(TwMessageBoxConfirm(this)),
      openUrl([this](const wxString& url) { TwOpenUrl(this, url); }) {
    AppendColumn("Project", wxLIST_FORMAT_LEFT, 200);
    AppendColumn("Account", wxLIST_FORMAT_LEFT, 130);
    AppendColumn("Team", wxLIST_FORMAT_LEFT, 140);
    AppendColumn("Credit", wxLIST_FORMAT_RIGHT, 120);
    AppendColumn("Avg credit", wxLIST_FORMAT_RIGHT, 110);
    AppendColumn("Share", wxLIST_FORMAT_RIGHT, 65);
    AppendColumn("Credit host", wxLIST_FORMAT_RIGHT, 120);
    AppendColumn("Avg credit host", wxLIST_FORMAT_RIGHT, 120);
    AppendColumn("Tasks", wxLIST_FORMAT_RIGHT, 70);
    AppendColumn("Time Left", wxLIST_FORMAT_RIGHT, 110);
    AppendColumn("Tasks a day", wxLIST_FORMAT_RIGHT, 95);
    AppendColumn("Tasks a week", wxLIST_FORMAT_RIGHT, 100);
    AppendColumn("Venue", wxLIST_FORMAT_LEFT, 90);
    AppendColumn("Status", wxLIST_FORMAT_LEFT, 230);
    AppendColumn("Computer", wxLIST_FORMAT_LEFT, 130);
    AppendColumn("Tallyweb Host ID", wxLIST_FORMAT_RIGHT, 110);
    SetNumericColumns({3, 4, 5, 6, 7, 8, 9, 10, 11, 15});
    EnableSorting();
    EnableColumnMenu("projects");
    Bind(wxEVT_CONTEXT_MENU, &ProjectsView::OnContextMenu, this);
    // Mouse events of the header and item area do not reach the list.
    Bind(wxEVT_LEFT_DOWN, &ProjectsView::OnLeftDown, this);
    Bind(wxEVT_MOTION, &ProjectsView::OnMotion, this);
    // The same handlers are bound on the list and on each of its current children. CellAt
    // therefore has to accept positions in either window's coordinates.
    for (wxWindow* child : GetChildren()) {
        child->Bind(wxEVT_LEFT_DOWN, &ProjectsView::OnLeftDown, this);
        child->Bind(wxEVT_MOTION, &ProjectsView::OnMotion, this);
    }
    linkFont = GetFont();
    linkFont.SetUnderlined(true);
}

void ProjectsView::SetRows(const std::vector<TwProjectRow>& rows) {
    // The copy is kept because RowOf and Selection index into it by table row. The table is built
    // from the copy, not from the argument, so the two always agree.
    projects = rows;
    SetTable(TwProjectTable(projects));
}

const TwProjectRow* ProjectsView::RowOf(long item) const {
    const std::optional<std::size_t> row = RowAt(item);
    // RowAt maps a display position, which sorting may reorder, back to a row index. A result past
    // the kept rows gives null.
    return row && *row < projects.size() ? &projects[*row] : nullptr;
}

wxString ProjectsView::LinkAt(long item) const {
    const TwProjectRow* row = RowOf(item);
    return row != nullptr ? HostLink(*row) : wxString();
}

// The returned pointer refers to the mutable member cellAttr, which each call overwrites. The
// row's background and text colour are copied first. The link column then gets the link colour and
// the underlined font. Other cells get the system text colour when the row sets none, plus the
// normal font, so the underline never carries over to them.
wxItemAttr* ProjectsView::OnGetItemColumnAttr(long item, long column) const {
    const bool link = column == kProjectLinkColumn && !LinkAt(item).empty();
    cellAttr = wxItemAttr();
    if (const wxItemAttr* row = OnGetItemAttr(item)) {
        cellAttr.SetBackgroundColour(row->GetBackgroundColour());
        if (row->HasTextColour()) {
            cellAttr.SetTextColour(row->GetTextColour());
        }
    }
    if (link) {
        cellAttr.SetTextColour(kLinkColour);
        cellAttr.SetFont(linkFont);
    } else {
        if (!cellAttr.HasTextColour()) {
            cellAttr.SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        }
        cellAttr.SetFont(GetFont());
    }
    return &cellAttr;
}

bool ProjectsView::CellAt(const wxMouseEvent& event, long& item, int& column) const {
    // The event may come from a child window whose coordinates differ from the list's. Both the
    // raw point and the point converted into the list's client coordinates are tried, first to
    // find the row and then against each column's rectangle. The first column containing either
    // point wins, and zero-width columns are skipped.
    const wxPoint raw = event.GetPosition();
    wxPoint converted = raw;
    auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (source != nullptr && source != this) {
        converted = ScreenToClient(source->ClientToScreen(raw));
    }
    int flags = 0;
    item = HitTest(raw, flags);
    if (item < 0) {
        item = HitTest(converted, flags);
    }
    if (item < 0) {
        return false;
    }
    column = -1;
    for (int c = 0; c < GetColumnCount(); ++c) {
        wxRect bounds;
        if (!GetSubItemRect(item, c, bounds) || bounds.width <= 0) {
            continue;
        }
        if (bounds.Contains(converted) || bounds.Contains(raw)) {
            column = c;
            return true;
        }
    }
    return false;
}

void ProjectsView::OnMotion(wxMouseEvent& event) {
    // Skip lets the list's own motion handling run as well.
    event.Skip();
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (window == nullptr) {
        return;
    }
    long item = -1;
    int column = -1;
    if (CellAt(event, item, column) && column == kProjectLinkColumn && !LinkAt(item).empty()) {
        // handShown stops the cursor being set on every move. The default cursor comes back once
        // the pointer leaves a link cell.
        if (!handShown) {
            handShown = true;
            window->SetCursor(wxCursor(wxCURSOR_HAND));
        }
    } else if (handShown) {
        handShown = false;
        window->SetCursor(wxNullCursor);
    }
}

void ProjectsView::OnLeftDown(wxMouseEvent& event) {
    // Skip lets the list's own handling of the click run as well.
    event.Skip();
    long item = -1;
    int column = -1;
    if (CellAt(event, item, column) && column == kProjectLinkColumn) {
        const wxString link = LinkAt(item);
        if (!link.empty() && openUrl) {
            openUrl(link);
        }
    }
}

std::vector<TwProjectRow> ProjectsView::Selection() const {
    std::vector<TwProjectRow> selection;
    // Selected rows past the kept copy are skipped, so a table out of step with the rows gives a
    // shorter selection instead of a bad index.
    for (std::size_t row : SelectedRows()) {
        if (row < projects.size()) {
            selection.push_back(projects[row]);
        }
    }
    return selection;
}

std::unique_ptr<wxMenu> ProjectsView::BuildMenu(const TwProjectMenuLinks& links) {
    auto menu = std::make_unique<wxMenu>();
    for (const ProjectCommand& command : kCommands) {
        menu->Append(command.id, command.label);
        // Separators after update, resume, allow and detach.
        if (command.id == 6299 || command.id == 6301 || command.id == 6303 || command.id == 6305) {
            menu->AppendSeparator();
        }
    }
    // Both link items are always added, but each is disabled when TwProjectLinksFor gave it no
    // link.
    menu->Append(kCpidId, "Tallyweb Host CPID")->Enable(!links.cpidLink.empty());
    menu->Append(kHostId, links.hostLabel)->Enable(!links.hostLink.empty());
    return menu;
}

void ProjectsView::OnMenuChoice(int id, const std::vector<TwProjectRow>& selection,
                                const TwProjectMenuLinks& links) {
    // Link items open their link and never reach onCommand.
    if (id == kCpidId || id == kHostId) {
        const wxString& link = id == kCpidId ? links.cpidLink : links.hostLink;
        if (!link.empty() && openUrl) {
            openUrl(link);
        }
        return;
    }
    for (const ProjectCommand& command : kCommands) {
        if (command.id != id) {
            continue;
        }
        if (command.warning != nullptr) {
            const wxString question =
                wxString(command.warning) +
                wxString::Format("\n\nContinue for %zu project(s)?", selection.size());
            // With no confirm function, a warning command is dropped instead of being run unasked.
            // The count is the size of the selection copied when the menu opened; for example,
            // three rows ask "Continue for 3 project(s)?".
            if (!confirm || !confirm(question, "Confirm", wxICON_WARNING)) {
                return;
            }
        }
        // The command's op string, such as "detach", goes to onCommand together with the copied
        // rows.
        if (onCommand) {
            onCommand(selection, command.op);
        }
        return;
    }
}

void ProjectsView::OnContextMenu(wxContextMenuEvent& event) {
    std::vector<TwProjectRow> selection = Selection();
    // With nothing selected, or with no command handler, the event is passed on and no menu
    // appears.
    if (selection.empty() || !onCommand) {
        event.Skip();
        return;
    }
    const TwProjectMenuLinks links = TwProjectLinksFor(selection);
    std::unique_ptr<wxMenu> menu = BuildMenu(links);
    // The selection and links are captured by value. A choice therefore acts on the rows selected
    // when the menu opened, even if SetRows has replaced projects since.
    menu->Bind(wxEVT_MENU, [this, selection, links](wxCommandEvent& choice) {
        OnMenuChoice(choice.GetId(), selection, links);
    });
    // PopupMenu returns only after the menu closes, so the menu owned by the unique_ptr outlives
    // every choice handled through it.
    PopupMenu(menu.get());
}
