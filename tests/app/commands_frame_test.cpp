// The mode submenus and the choice of the computer a remote editor acts on.
#include <wx/menu.h>
#include <wx/treectrl.h>

#include <memory>

#include "tests/app/frame_fixture.h"
#include "views/tw_computersview.h"

namespace {

class CommandsTargetTest : public FrameTest {
  protected:
    // Shows the computers on the "Computers" page and selects the given lines.
    void SelectLines(std::initializer_list<long> lines) {
        ComputersView& view = *frame->computers_view;
        view.SetRows(frame->computers, {});
        for (long line = 0; line < view.GetItemCount(); ++line)
            view.SetItemState(line, 0, wxLIST_STATE_SELECTED);
        for (long line : lines)
            view.SetItemState(line, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
};

TEST_F(CommandsTargetTest, ModeMenuHoldsThreePlainItems) {
    Open({Computer("idle", "", false)});
    std::unique_ptr<wxMenu> menu(frame->ModeMenu(6034));
    ASSERT_EQ(menu->GetMenuItemCount(), 3u);
    const char* labels[] = {"&Always", "&Based on preferences", "&Never"};
    for (size_t i = 0; i < 3; ++i) {
        const wxMenuItem* item = menu->FindItemByPosition(i);
        EXPECT_EQ(item->GetId(), 6034 + int(i));
        EXPECT_EQ(item->GetItemLabel(), labels[i]);
        EXPECT_EQ(item->GetKind(), wxITEM_NORMAL);
        EXPECT_EQ(item->GetHelp(), "");
    }
}

TEST_F(CommandsTargetTest, TreeComputerFirstThenTheUppermostSelectedLine) {
    Open({Computer("c1", "Lab", false), Computer("c2", "Lab", false), Computer("c3", "", false),
          Computer("c4", "", false), Computer("c5", "Lab", false)});
    // Disabled computers have no tree node; give the tree some by enabling.
    for (TwComputer& computer : frame->computers)
        computer.enabled = true;
    frame->RebuildTree();
    Settle();

    // "All computers" and nothing on the page: no target.
    SelectLines({});
    EXPECT_EQ(frame->TargetComputer(), "");

    SelectLines({4, 2});
    const std::vector<wxString> shown = frame->computers_view->SelectedNames();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(frame->TargetComputer(), shown.front());

    // A computer node wins over the page's lines.
    frame->computer_tree->SelectItem(TreeItem("c3"));
    EXPECT_EQ(frame->TargetComputer(), "c3");

    // A group node is no computer: the page decides, and without lines nobody.
    frame->computer_tree->SelectItem(TreeItem("Lab"));
    EXPECT_EQ(frame->TargetComputer(), shown.front());
    SelectLines({});
    EXPECT_EQ(frame->TargetComputer(), "");
}

}  // namespace
