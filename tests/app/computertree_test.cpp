// The computers tree with its selection rule, the project side bar and the
// width of the computers pane.
#include <wx/treectrl.h>

#include "tests/app/frame_fixture.h"

namespace {

using ComputerTreeTest = FrameTest;

// The tree below `parent` as "text(child,child)" lines.
wxString Outline(const wxTreeCtrl& tree, const wxTreeItemId& parent) {
    wxString text;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree.GetFirstChild(parent, cookie); item.IsOk();
         item = tree.GetNextChild(parent, cookie)) {
        if (!text.empty()) {
            text += ",";
        }
        text += tree.GetItemText(item);
        if (tree.ItemHasChildren(item)) {
            text += "(" + Outline(tree, item) + ")";
        }
    }
    return text;
}

// The first item below `parent` whose text is `text`.
wxTreeItemId Find(const wxTreeCtrl& tree, const wxTreeItemId& parent, const wxString& text) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree.GetFirstChild(parent, cookie); item.IsOk();
         item = tree.GetNextChild(parent, cookie)) {
        if (tree.GetItemText(item) == text) {
            return item;
        }
        if (wxTreeItemId found = Find(tree, item, text); found.IsOk()) {
            return found;
        }
    }
    return {};
}

// Grouping is case-sensitive, so "Lab" and "lab" form separate groups. Groups and ungrouped
// computers appear in order of first appearance. c4 is disabled, so its group "Old" never appears.
// The "All computers" item is a child of the root, which is why it leads the outline.
TEST_F(ComputerTreeTest, GroupsInOrderOfFirstAppearanceWithoutDisabledComputers) {
    MainFrame& main =
        Open({Computer("c1", "Lab", false), Computer("c2", "", false), Computer("c3", "Lab", false),
              Computer("c4", "Old", false), Computer("c5", "lab", false)});
    // Disabled computers stay out of the tree: enable all but c4 and rebuild.
    for (TwComputer& computer : main.computers) {
        // Each computer's enabled flag is set here by name alone, overriding whatever `Computer`
        // was given.
        computer.enabled = computer.name != "c4";
    }
    main.RebuildTree();
    const wxTreeCtrl& tree = *main.computer_tree;
    EXPECT_EQ(Outline(tree, tree.GetRootItem()), "All computers(Lab(c1,c3),c2,lab(c5))");
    // A rebuild leaves the "All computers" item selected.
    EXPECT_EQ(tree.GetSelection(), main.all_computers_item);
}

TEST_F(ComputerTreeTest, IncludesFollowsTheSelection) {
    MainFrame& main = Open({Computer("idle", "", false)});
    // The list is replaced directly, without reopening, so only RebuildTree reflects it in the
    // tree.
    main.computers = {Computer("c1", "Lab"), Computer("c2"), Computer("c3", "Lab"),
                      Computer("dup", "Lab"), Computer("dup", "Other")};
    main.RebuildTree();
    wxTreeCtrl& tree = *main.computer_tree;
    // Selecting "All computers" includes any name, even an unknown one. A group includes only its
    // members. A computer includes only itself.
    const struct {
        wxString selected;  // empty: "All computers"
        wxString name;
        bool included;
    } cases[] = {
        {"", "c1", true},     {"", "nowhere", true},   {"Lab", "c1", true},
        {"Lab", "c3", true},  {"Lab", "c2", false},    {"Lab", "nowhere", false},
        {"Lab", "dup", true}, {"Other", "dup", false},  // the first "dup" in the list decides
        {"c2", "c2", true},   {"c2", "c1", false},
    };
    for (const auto& c : cases) {
        // Find searches depth first, so "c2" reaches the computer item and "Lab" reaches the group
        // item.
        tree.SelectItem(c.selected.empty() ? main.all_computers_item
                                           : Find(tree, tree.GetRootItem(), c.selected));
        EXPECT_EQ(main.Includes(c.name), c.included) << c.selected << " " << c.name;
    }
    // With nothing selected, every name is included.
    tree.Unselect();
    EXPECT_TRUE(main.Includes("anything"));
}

// Project names are taken from both project rows and task rows. Empty names are dropped,
// duplicates such as "Rosetta" appear once, and the names are listed alphabetically.
TEST_F(ComputerTreeTest, ProjectSidebarFollowsTheNames) {
    gSettings.project_sidebar = true;
    MainFrame& main = Open({Computer("idle", "", false)});
    const wxTreeCtrl& tree = *main.project_tree;
    EXPECT_EQ(tree.GetCount(), 0u);  // nothing until names are seen

    auto project = [](const wxString& name) {
        TwProjectRow row;
        row.project = name;
        return row;
    };
    auto task = [](const wxString& name) {
        TwTaskRow row;
        row.project = name;
        return row;
    };
    // The side bar follows the rows of the snapshots, through the rebuild.
    auto feed = [&](std::vector<TwProjectRow> projects, std::vector<TwTaskRow> tasks) {
        auto snapshot = std::make_shared<TwSnapshot>();
        snapshot->connected = true;
        snapshot->projects = std::move(projects);
        snapshot->tasks = std::move(tasks);
        // Each feed replaces the one snapshot under "box", so names from earlier feeds no longer
        // count.
        main.snapshots["box"] = snapshot;
        main.Rebuild();
        Settle();
    };
    feed({project("Rosetta"), project(""), project("Einstein")},
         {task("Asteroids"), task("Rosetta")});
    EXPECT_EQ(Outline(tree, tree.GetRootItem()), "All projects(Asteroids,Einstein,Rosetta)");
    main.project_tree->SelectItem(Find(tree, tree.GetRootItem(), "Einstein"));
    EXPECT_EQ(main.selected_project, "Einstein");
    EXPECT_TRUE(main.IncludesProject("Einstein"));
    EXPECT_FALSE(main.IncludesProject("Rosetta"));

    // The chosen project stays chosen while it is listed.
    feed({project("Einstein"), project("Milkyway")}, {});
    EXPECT_EQ(main.selected_project, "Einstein");
    EXPECT_EQ(tree.GetItemText(tree.GetSelection()), "Einstein");

    // Once gone, "All projects" is chosen.
    feed({project("Milkyway")}, {});
    EXPECT_EQ(main.selected_project, "");
    EXPECT_EQ(tree.GetSelection(), main.all_projects_item);
    EXPECT_TRUE(main.IncludesProject("anything"));
}

// The width is the edge plus 40, raised to at least 160 and held to half the client width, rounded
// down. For example, (300, 800) gives 340 and (300, 400) gives 200. (100, 1000) gives 140, raised
// to 160. (300, 401) gives 200 because 401 / 2 rounds down. An edge of 0 gives 0.
TEST(FittedTreeWidth, WidestNamePlusMarginWithinHalfTheWindow) {
    const struct {
        int edge;
        int client;
        int width;
    } cases[] = {{300, 800, 340}, {300, 400, 200}, {50, 800, 160},   {0, 800, 0},
                 {300, 401, 200}, {300, 402, 201}, {100, 1000, 160}, {121, 1000, 161}};
    for (const auto& c : cases) {
        // Each failure message carries both inputs.
        EXPECT_EQ(TwFittedTreeWidth(c.edge, c.client), c.width) << c.edge << " " << c.client;
    }
}

}  // namespace
