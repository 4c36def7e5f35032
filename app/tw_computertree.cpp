/*
 * Builds the main frame's two selection trees and answers which computers and projects pass the
 * current selection. The computer tree has an "All computers" node, one node per group and one
 * leaf per enabled computer. RebuildTree attaches a TwTreeData to each node, and Includes reads it
 * back from the current selection. The project tree is rebuilt from the rows' project names only
 * when the sorted set changes. Picking a project stores its name in selected_project and calls
 * Rebuild. FitTreePane places the outer splitter's sash at the saved position, or fits it to the
 * widest item text.
 */
#include <algorithm>
#include <set>

#include <wx/notebook.h>
#include <wx/splitter.h>
#include <wx/treectrl.h>

#include "app/tw_mainframe.h"
#include "core/tw_settings.h"

namespace {

constexpr int kSidebarWidth = 200;
constexpr int kComputerPaneWidth = 220;

// The largest right edge of an item's text under `parent`, recursively.
int WidestTextEdge(wxTreeCtrl& tree, const wxTreeItemId& parent) {
    int widest = 0;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree.GetFirstChild(parent, cookie); item.IsOk();
         item = tree.GetNextChild(parent, cookie)) {
        wxRect rect;
        // With textOnly set, the rect covers the label alone; an item whose rect cannot be had
        // adds nothing itself, but its children are still visited.
        if (tree.GetBoundingRect(item, rect, true)) {
            // The right edge is the last pixel column of the label: a label at x 40 that is 100
            // wide gives 139.
            widest = std::max(widest, rect.x + rect.width - 1);
        }
        widest = std::max(widest, WidestTextEdge(tree, item));
    }
    return widest;
}

}  // namespace

// 0 tells the caller no item was measured, and the sash is left alone. The width is the text edge
// plus a 40-pixel margin, at least 160, capped at 200 in a client area of 401 or less and at half
// the width otherwise. For example, an edge of 300 in a client 1000 wide gives 340 (cap 500),
// while an edge of 100 in a client 400 wide gives 160.
int TwFittedTreeWidth(int widest_edge, int client_width) {
    if (widest_edge < 1) {
        return 0;
    }
    const int wanted = std::max(widest_edge + 40, 160);
    const int limit = client_width <= 401 ? 200 : client_width / 2;
    return std::min(wanted, limit);
}

void MainFrame::RebuildTree() {
    computer_tree->DeleteAllItems();
    const wxTreeItemId root = computer_tree->AddRoot("root");
    // An empty computer and empty group mark this node; Includes treats that as "every computer".
    all_computers_item = computer_tree->AppendItem(root, "All computers", -1, -1,
                                                   new TwTreeData(wxEmptyString, wxEmptyString));
    // Maps each group name to its node, created when the first computer of that group is met, so
    // groups appear in the order of their first member.
    std::map<wxString, wxTreeItemId> group_nodes;
    for (const TwComputer& computer : computers) {
        // Disabled computers get no node at all.
        if (!computer.enabled) {
            continue;
        }
        wxTreeItemId parent = all_computers_item;
        if (!computer.group.empty()) {
            auto [node, added] = group_nodes.try_emplace(computer.group);
            if (added) {
                node->second =
                    computer_tree->AppendItem(all_computers_item, computer.group, -1, -1,
                                              new TwTreeData(wxEmptyString, computer.group));
            }
            parent = node->second;
        }
        computer_tree->AppendItem(parent, computer.name, -1, -1,
                                  new TwTreeData(computer.name, computer.group));
    }
    computer_tree->ExpandAll();
    // Every rebuild resets the selection to "All computers", so any earlier computer filter is
    // dropped.
    computer_tree->SelectItem(all_computers_item);
    // With fit false, a saved sash position takes precedence over measuring.
    FitTreePane(false);
}

void MainFrame::RefreshProjectTree(const std::vector<TwProjectRow>& projects,
                                   const std::vector<TwTaskRow>& tasks) {
    // The set drops duplicates and keeps the names sorted, so the vector compared below is in a
    // stable order.
    std::set<wxString> names;
    for (const TwProjectRow& row : projects) {
        if (!row.project.empty()) {
            names.insert(row.project);
        }
    }
    for (const TwTaskRow& row : tasks) {
        if (!row.project.empty()) {
            names.insert(row.project);
        }
    }
    std::vector<wxString> sorted(names.begin(), names.end());
    // An unchanged list leaves the tree untouched, and so keeps its current selection.
    if (sorted == project_names) {
        return;
    }
    project_names = std::move(sorted);
    // Deleting the selected item may itself report a selection change.
    const wxString wanted = selected_project;
    project_tree->DeleteAllItems();
    const wxTreeItemId root = project_tree->AddRoot("root");
    all_projects_item = project_tree->AppendItem(root, "All projects");
    wxTreeItemId chosen;
    for (const wxString& name : project_names) {
        const wxTreeItemId item = project_tree->AppendItem(all_projects_item, name);
        if (name == wanted) {
            chosen = item;
        }
    }
    project_tree->ExpandAll();
    if (chosen.IsOk()) {
        // The name is restored explicitly, since a selection event raised during the deletion may
        // have cleared or replaced it.
        selected_project = wanted;
        project_tree->SelectItem(chosen);
    } else {
        // The chosen project no longer appears in any row, so the project filter is dropped.
        selected_project.clear();
        project_tree->SelectItem(all_projects_item);
    }
}

void MainFrame::OnProjectSelected(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    // The "All projects" node or an invalid item means no project filter.
    if (item.IsOk() && item != all_projects_item) {
        selected_project = project_tree->GetItemText(item);
    } else {
        selected_project.clear();
    }
    Rebuild();
}

bool MainFrame::Includes(const wxString& computer) const {
    const wxTreeItemId selected = computer_tree->GetSelection();
    const auto* data = selected.IsOk()
                           ? dynamic_cast<const TwTreeData*>(computer_tree->GetItemData(selected))
                           : nullptr;
    // No data (nothing selected, or the root) or the "All computers" node includes everything.
    if (data == nullptr || (data->group.empty() && data->computer.empty())) {
        return true;
    }
    // A computer leaf includes only the computer with exactly that name.
    if (!data->computer.empty()) {
        return computer == data->computer;
    }
    // A group node: the first configured computer of that name decides.
    auto found = std::find_if(computers.begin(), computers.end(),
                              [&](const TwComputer& c) { return c.name == computer; });
    // A name that is not among the configured computers is excluded.
    return found != computers.end() && found->group == data->group;
}

bool MainFrame::IncludesProject(const wxString& project) const {
    // An empty selection means every project passes.
    return selected_project.empty() || project == selected_project;
}

void MainFrame::FitTreePane(bool fit) {
    // There is no sash to place while the splitter is missing or the computer pane is hidden.
    if (outer_splitter == nullptr || !outer_splitter->IsSplit()) {
        return;
    }
    // A saved position wins unless a fit is forced.
    if (gSettings.tree_sash > 0 && !fit) {
        outer_splitter->SetSashPosition(gSettings.tree_sash);
        return;
    }
    const wxTreeItemId root = computer_tree->GetRootItem();
    const int widest = root.IsOk() ? WidestTextEdge(*computer_tree, root) : 0;
    const int width = TwFittedTreeWidth(widest, GetClientSize().GetWidth());
    // Width 0 means nothing was measured, so the sash stays where it is.
    if (width > 0) {
        outer_splitter->SetSashPosition(width);
    }
}

// The tree keeps its selection while hidden, and Includes goes on using it.
void MainFrame::ShowComputerPane(bool show) {
    if (!show) {
        // Only the pane is hidden; the tree and its selection stay as they are.
        outer_splitter->Unsplit(computer_book);
        return;
    }
    // Uses the saved sash if there is one, else 220.
    const int width = gSettings.tree_sash > 0 ? gSettings.tree_sash : kComputerPaneWidth;
    outer_splitter->SplitVertically(computer_book, inner_splitter, width);
    // Applies the saved sash again, or fits the pane to its text when none is saved.
    FitTreePane(false);
}

void MainFrame::ShowProjectSidebar(bool show) {
    // The choice is saved at once, before the splitter changes.
    gSettings.project_sidebar = show;
    gSettings.Save();
    if (show) {
        inner_splitter->SplitVertically(project_book, notebook, kSidebarWidth);
        project_names.clear();  // rebuilt at the next rebuild even when unchanged
    } else {
        inner_splitter->Unsplit(project_book);
        // A hidden sidebar must not go on filtering by a project that can no longer be seen.
        selected_project.clear();
    }
    Rebuild();
}
