// The add-project dialog: the requests its form gives, the project tree's
// groups, the details text, and the dialog's wiring of them.
#include <gtest/gtest.h>

#include <wx/checklst.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "app/tw_addproject.h"
#include "tests/support/tree_search.h"
#include "tests/support/wx_gui_environment.h"

namespace {

// Fills fields 1, 2, 3 and 5 of TwProjectChoice; the fourth, sixth and seventh stay empty, so
// TwProjectDetails prints no line for them.
TwProjectChoice Choice(const wxString& name, const wxString& url, const wxString& area = {},
                       const wxString& description = {}) {
    return {name, url, area, {}, description, {}, {}};
}

// Chosen for the cases below: two areas differing only in case, one empty area, one URL without a
// trailing slash, and names of mixed case.
const std::vector<TwProjectChoice> kChoices = {
    Choice("Asteroids@home", "https://asteroids.example/", "Astronomy", "Shapes of asteroids"),
    Choice("einstein@home", "https://einstein.example", "Physics", "Pulsar search"),
    Choice("LHC@home", "https://lhc.example/", "physics", "Collider"),
    Choice("Rosetta", "https://rosetta.example/", "", "Protein folding"),
    Choice("Cosmology", "https://cosmo.example/", "Physics", "Dark energy"),
};

// One field of each request, read through a member pointer, in request order.
std::vector<wxString> Field(const std::vector<TwAttachRequest>& requests,
                            wxString TwAttachRequest::*field) {
    std::vector<wxString> values;
    for (const TwAttachRequest& request : requests)
        values.push_back(request.*field);
    return values;
}

TEST(AttachRequestsTest, OneRequestPerTickedComputer) {
    // The ticked computers, then URL, email, password and account key; the spaces around them show
    // which fields are trimmed.
    const TwAttachForm form{
        {"a", "c"}, "  https://new.example \t", " ann@example.org ", " pw ", " key "};
    const std::vector<TwAttachRequest> requests = TwAttachRequests(form, kChoices, -1);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Field(requests, &TwAttachRequest::computer), (std::vector<wxString>{"a", "c"}));
    const TwAttachRequest& r = requests[1];
    // The URL is trimmed and gains a trailing slash; with no project picked (-1), the name is that
    // URL.
    EXPECT_EQ(r.url, "https://new.example/");
    EXPECT_EQ(r.name, "https://new.example/");
    EXPECT_EQ(r.email, "ann@example.org");
    // The password is the only field kept exactly as typed.
    EXPECT_EQ(r.password, " pw ");
    EXPECT_EQ(r.account_key, "key");

    // A blank URL or no ticked computer gives no requests at all.
    EXPECT_TRUE(TwAttachRequests({{"a"}, " \t ", "e", "p", ""}, kChoices, -1).empty());
    EXPECT_TRUE(TwAttachRequests({{}, "https://new.example/", "e", "p", ""}, kChoices, -1).empty());
}

TEST(AttachRequestsTest, ListedNameOnlyForThePickedProjectsUrl) {
    const struct {
        const char* typed;
        int picked;
        const char* name;
    } cases[] = {
        {"https://asteroids.example/", 0, "Asteroids@home"},
        {"HTTPS://Asteroids.Example/", 0, "Asteroids@home"},
        {"https://einstein.example/", 1, "einstein@home"},  // the listed URL lacks the "/"
        {"https://einstein.example", 1, "einstein@home"},
        {"https://lhc.example/", 0, "https://lhc.example/"},  // another listed project's URL
        {"https://asteroids.example/", -1, "https://asteroids.example/"},
        {"https://asteroids.example/", 99, "https://asteroids.example/"},
    };
    // The listed name is used only for a valid pick whose URL matches the typed one after case and
    // the trailing slash are normalised; another listed URL, no pick or an out-of-range pick falls
    // back to the normalised URL.
    for (const auto& c : cases) {
        const auto requests = TwAttachRequests({{"a"}, c.typed, "", "", ""}, kChoices, c.picked);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].name, c.name) << c.typed << " picked " << c.picked;
    }
}

std::vector<wxString> Keys(const std::vector<TwProjectGroup>& groups) {
    std::vector<wxString> keys;
    for (const TwProjectGroup& group : groups)
        keys.push_back(group.key);
    return keys;
}

TEST(ProjectGroupsTest, GroupedByAreaInCharacterOrder) {
    const std::vector<TwProjectGroup> groups = TwGroupProjects(kChoices, "");
    // Keys sort by character, so "Physics" comes before "physics"; the choice with an empty area
    // lands in "Other".
    EXPECT_EQ(Keys(groups), (std::vector<wxString>{"Astronomy", "Other", "Physics", "physics"}));
    // groups[1] is "Other" and holds index 3, the one choice with an empty area.
    EXPECT_EQ(groups[1].indexes, std::vector<int>{3});
    // Names ignoring case: Cosmology before einstein@home.
    EXPECT_EQ(groups[2].indexes, (std::vector<int>{4, 1}));
}

TEST(ProjectGroupsTest, FilterLooksEverywhereIgnoringCase) {
    const struct {
        const char* filter;
        std::vector<wxString> keys;
    } cases[] = {
        {"PULSAR", {"Physics"}},              // description
        {"physics", {"Physics", "physics"}},  // area
        {"rosetta.example", {"Other"}},       // URL
        {"@HOME", {"Astronomy", "Physics", "physics"}},
        {"home collider", {}},                                // the whole text, not its words
        {" ", {"Astronomy", "Other", "Physics", "physics"}},  // not trimmed
    };
    // Each filter is matched whole, ignoring case, against name, URL, area and description; a
    // group left with no match disappears.
    for (const auto& c : cases)
        EXPECT_EQ(Keys(TwGroupProjects(kChoices, c.filter)), c.keys) << c.filter;
}

TEST(ProjectDetailsTest, OnlyTheFieldsGiven) {
    TwProjectChoice full{"Rosetta",       "https://rosetta.example/",
                         "Biology",       "Proteins",
                         "Folding.",      "University A",
                         "linux, windows"};
    // A line appears only for a field that is set, and the description follows after a blank line.
    EXPECT_EQ(TwProjectDetails(full),
              "Rosetta\n\nRun by: University A\nArea: Proteins\nRuns on: linux, windows\n\n"
              "Folding.");
    // With only a name, the text is the name and two newlines; a description adds one more newline
    // before it.
    EXPECT_EQ(TwProjectDetails(Choice("Bare", "https://bare.example/")), "Bare\n\n");
    TwProjectChoice described = Choice("D", "https://d.example/", "Biology", "Text");
    EXPECT_EQ(TwProjectDetails(described), "D\n\n\nText");
}

class AddProjectDlgTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // GUI tests are skipped where no display is available.
        if (!TwWxGuiReady())
            GTEST_SKIP() << "no display";
    }

    // The texts of the tree's items under `parent`, depth first, with the
    // expanded state of groups.
    static std::vector<wxString> Items(const wxTreeCtrl& tree, wxTreeItemId parent = {}) {
        // The default id stands for the root, so the first call lists the top-level items.
        if (!parent.IsOk())
            parent = tree.GetRootItem();
        std::vector<wxString> texts;
        wxTreeItemIdValue cookie;
        for (auto item = tree.GetFirstChild(parent, cookie); item.IsOk();
             item = tree.GetNextChild(parent, cookie)) {
            wxString text = tree.GetItemText(item);
            // The " +" mark records which groups are expanded, so the expansion done by filtering
            // can be checked.
            if (tree.ItemHasChildren(item) && tree.IsExpanded(item))
                text += " +";
            texts.push_back(text);
            for (const wxString& child : Items(tree, item))
                texts.push_back("  " + child);
        }
        return texts;
    }
};

TEST_F(AddProjectDlgTest, PickingFindingAndTheRequests) {
    TwAddProjectDlg dialog(nullptr, {"a", "b", "c"}, kChoices);
    // The dialog opens at a fixed 760 by 640.
    EXPECT_EQ(dialog.GetSize(), wxSize(760, 640));
    ASSERT_EQ(dialog.computers_list->GetCount(), 3u);
    // Every computer starts ticked.
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_TRUE(dialog.computers_list->IsChecked(i));
    EXPECT_EQ(
        Items(*dialog.tree),
        (std::vector<wxString>{"Astronomy", "  Asteroids@home", "Other", "  Rosetta", "Physics",
                               "  Cosmology", "  einstein@home", "physics", "  LHC@home"}));

    // Typing in the find box filters and expands.
    dialog.find_text->SetValue("Dark");
    // Only the group holding the match remains, and it is expanded.
    EXPECT_EQ(Items(*dialog.tree), (std::vector<wxString>{"Physics +", "  Cosmology"}));
    dialog.find_text->SetValue("");
    // Clearing the filter brings back every group in sort order.
    EXPECT_EQ(Items(*dialog.tree).front(), "Astronomy");

    // A group item picks nothing; a project item fills URL and details.
    dialog.tree->SelectItem(TwFindTreeItem(*dialog.tree, "Physics"));
    // A group item leaves selected at -1 and the URL empty.
    EXPECT_EQ(dialog.selected, -1);
    EXPECT_EQ(dialog.url_text->GetValue(), "");
    dialog.tree->SelectItem(TwFindTreeItem(*dialog.tree, "einstein@home"));
    EXPECT_EQ(dialog.selected, 1);
    // The URL field shows the listed URL as it is, without the slash that Result adds.
    EXPECT_EQ(dialog.url_text->GetValue(), "https://einstein.example");
    EXPECT_EQ(dialog.details_text->GetValue(), TwProjectDetails(kChoices[1]));

    dialog.computers_list->Check(1, false);
    dialog.password_text->SetValue(" secret ");
    // With b unticked, two requests remain, and both take the listed name because the URL matches
    // the picked project.
    const std::vector<TwAttachRequest> requests = dialog.Result();
    EXPECT_EQ(Field(requests, &TwAttachRequest::computer), (std::vector<wxString>{"a", "c"}));
    EXPECT_EQ(Field(requests, &TwAttachRequest::name),
              (std::vector<wxString>{"einstein@home", "einstein@home"}));
    // Result adds the trailing slash to the listed URL.
    EXPECT_EQ(requests[0].url, "https://einstein.example/");
    EXPECT_EQ(requests[0].password, " secret ");
}

TEST_F(AddProjectDlgTest, WithoutKnownProjectsAUrlStillAttaches) {
    // An empty list of known projects still lets a typed URL through.
    TwAddProjectDlg dialog(nullptr, {"a"}, {});
    EXPECT_TRUE(Items(*dialog.tree).empty());
    EXPECT_TRUE(dialog.details_text->GetValue().StartsWith("The list of known projects is empty."));
    dialog.url_text->SetValue("https://typed.example");
    const std::vector<TwAttachRequest> requests = dialog.Result();
    ASSERT_EQ(requests.size(), 1u);
    // With nothing picked, the name is the normalised URL.
    EXPECT_EQ(requests[0].name, "https://typed.example/");
}

}  // namespace
