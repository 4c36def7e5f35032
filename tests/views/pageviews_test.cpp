// The pages as windows: their menus, confirmations, links and the log.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include "core/tw_settings.h"
#include "tests/support/temp_home.h"
#include "tests/support/wx_gui_environment.h"
#include "views/tw_logview.h"
#include "views/tw_projectsview.h"
#include "views/tw_tallyweb.h"
#include "views/tw_transfersview.h"

namespace {

class PageTest : public ::testing::Test {
  protected:
    // SetUp and TearDown both call TwTallywebReload right after changing gSettings, so its state
    // follows the settings in force.
    void SetUp() override {
        if (!TwWxGuiReady()) {
            GTEST_SKIP() << "no display";
        }
        gSettings = TwSettings();
        TwTallywebReload();
        // The frame is shown only by the link test that needs cell geometry.
        frame = new wxFrame(nullptr, wxID_ANY, "pages", wxDefaultPosition, wxSize(900, 400));
    }
    void TearDown() override {
        if (frame != nullptr) {
            frame->Destroy();
            Settle();
        }
        gSettings = saved;
        TwTallywebReload();
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i) {
            wxYield();
        }
    }
    // Records each question and answers with `answer`.
    TwConfirm Answer(bool answer) {
        // Records caption and text joined by "|", ignores the style argument, and returns the
        // fixed answer.
        return [this, answer](const wxString& text, const wxString& caption, long) {
            questions.push_back(caption + "|" + text);
            return answer;
        };
    }
    static std::vector<wxString> Labels(const wxMenu& menu) {
        std::vector<wxString> labels;
        for (const wxMenuItem* item : menu.GetMenuItems()) {
            // Separators become "-" so menu layouts compare as plain lists.
            labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabel());
        }
        return labels;
    }

    TwTempHome home;
    TwSettings saved = gSettings;
    wxFrame* frame = nullptr;
    std::vector<wxString> questions;
    std::vector<wxString> sent;
};

TEST_F(PageTest, TransferMenuRetriesAndAbortsAfterYes) {
    // Views are owned by the frame and destroyed with it in TearDown.
    auto* view = new TransfersView(frame);
    std::vector<TwTransferRow> rows(3);
    for (int i = 0; i < 3; ++i) {
        rows[i].computer = "pc";
        rows[i].file_name = wxString::Format("f%d", i);
    }
    view->SetRows(rows);
    // A view with no selected items returns an empty selection.
    EXPECT_TRUE(view->Selection().empty());
    for (long item = 0; item < 3; ++item) {
        view->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    const std::vector<TwTransferRow> selection = view->Selection();
    ASSERT_EQ(selection.size(), 3u);
    // BuildMenu takes the count and shows it in both labels.
    EXPECT_EQ(Labels(*TransfersView::BuildMenu(3)),
              (std::vector<wxString>{"&Retry now (3)", "-", "&Abort transfer (3)"}));

    view->onCommand = [this](const std::vector<TwTransferRow>& chosen, const wxString& op) {
        sent.push_back(op + wxString::Format(" %zu", chosen.size()));
    };
    view->confirm = Answer(false);
    // A refused abort records the question but sends nothing.
    view->OnMenuChoice(TransfersView::kAbortId, selection);
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
              "Abort transfers|Abort 3 transfer(s)?\n\nThe associated task will be lost.");
    view->confirm = Answer(true);
    view->OnMenuChoice(TransfersView::kAbortId, selection);
    view->OnMenuChoice(TransfersView::kRetryId, selection);
    EXPECT_EQ(sent, (std::vector<wxString>{"abort 3", "retry 3"}));
    EXPECT_EQ(questions.size(), 2u);  // retry asks nothing
}

TEST_F(PageTest, ProjectMenuConfirmsResetAndOpensLinks) {
    auto* view = new ProjectsView(frame);
    TwProjectRow mapped;
    mapped.computer = "pc";
    mapped.master_url = "https://www.primegrid.com/";
    mapped.project = "PrimeGrid";
    mapped.hostid = 12;
    mapped.host_cpid = "abc";
    TwProjectRow unmapped = mapped;
    unmapped.master_url = "https://x.example/";
    unmapped.project = "X";
    view->SetRows({mapped, unmapped, mapped});
    std::vector<wxString> opened;
    view->openUrl = [&opened](const wxString& url) { opened.push_back(url); };

    // A mapped row with a host id links to its host-id page. An unmapped row, or an index past the
    // rows, gives an empty link.
    EXPECT_EQ(view->LinkAt(0), TwTallywebHostIdUrl(mapped.master_url, mapped.project, 12));
    EXPECT_EQ(view->LinkAt(1), "");
    EXPECT_EQ(view->LinkAt(7), "");

    // With a single unmapped row, the CPID item is enabled while the host item is disabled, and
    // its label says why.
    const TwProjectMenuLinks one = TwProjectLinksFor({unmapped});
    std::unique_ptr<wxMenu> menu = ProjectsView::BuildMenu(one);
    EXPECT_EQ(
        Labels(*menu),
        (std::vector<wxString>{"&Update project", "-", "&Suspend", "&Resume", "-", "&No new tasks",
                               "&Allow new tasks", "-", "Rese&t project", "&Detach project", "-",
                               "Tallyweb Host CPID", "Tallyweb Host ID  (project not mapped)"}));
    EXPECT_TRUE(menu->IsEnabled(ProjectsView::kCpidId));
    EXPECT_FALSE(menu->IsEnabled(ProjectsView::kHostId));

    view->onCommand = [this](const std::vector<TwProjectRow>& chosen, const wxString& op) {
        sent.push_back(op + wxString::Format(" %zu", chosen.size()));
    };
    const std::vector<TwProjectRow> three{mapped, unmapped, mapped};
    // The rows share one computer and CPID but mix mapped and unmapped projects, so there is a
    // CPID link and no host link.
    const TwProjectMenuLinks links = TwProjectLinksFor(three);
    view->confirm = Answer(false);
    // Refusing sends nothing. The question recorded is the reset warning with the count of 3.
    view->OnMenuChoice(6304, three, links);
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
              "Confirm|Reset will delete all tasks in progress for the selected project(s)."
              "\n\nContinue for 3 project(s)?");
    view->confirm = Answer(true);
    // Under a yes answer, this choice asks once more and sends detach. The next sends nomorework
    // without asking, and 9999 matches no item.
    view->OnMenuChoice(6305, three, links);
    view->OnMenuChoice(6302, three, links);  // no question
    view->OnMenuChoice(9999, three, links);  // ignored
    EXPECT_EQ(sent, (std::vector<wxString>{"detach 3", "nomorework 3"}));
    EXPECT_EQ(questions.size(), 2u);

    view->OnMenuChoice(ProjectsView::kCpidId, three, links);
    // The host link is empty for this mix, so only the CPID link reaches openUrl.
    view->OnMenuChoice(ProjectsView::kHostId, three, links);  // empty: nothing opens
    EXPECT_EQ(opened, (std::vector<wxString>{TwTallywebHostCpidUrl("abc")}));
}

TEST_F(PageTest, ProjectLinkCellsOpenOnPressAndLookLikeLinks) {
    auto* view = new ProjectsView(frame);
    // Shown so that cells have real positions for the clicks below.
    frame->Show();
    TwProjectRow mapped;
    mapped.computer = "pc";
    mapped.master_url = "https://www.primegrid.com/";
    mapped.project = "PrimeGrid";
    mapped.hostid = 12;
    TwProjectRow unmapped = mapped;
    unmapped.master_url = "https://x.example/";
    unmapped.project = "X";
    view->SetRows({mapped, unmapped});
    Settle();
    std::vector<wxString> opened;
    view->openUrl = [&opened](const wxString& url) { opened.push_back(url); };
    // The item area is the child that is not at the top.
    wxWindow* area = nullptr;
    for (wxWindow* child : view->GetChildren()) {
        // Keeps the child placed lowest, which the test takes to be the item area below the
        // header.
        if (area == nullptr || child->GetPosition().y > area->GetPosition().y) {
            area = child;
        }
    }
    ASSERT_NE(area, nullptr);
    auto send = [&](wxEventType type, long item, int column) {
        // Converts the cell from view coordinates to the area's own and clicks its centre, the way
        // a real press would arrive.
        wxRect cell;
        ASSERT_TRUE(view->GetSubItemRect(item, column, cell));
        cell.Offset(-area->GetPosition());
        wxMouseEvent event(type);
        event.SetPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
        event.SetEventObject(area);
        area->GetEventHandler()->ProcessEvent(event);
    };
    view->EnsureVisible(0);
    view->ScrollList(2000, 0);  // the link column lies beyond the window's width
    Settle();
    // The unmapped row's link cell is empty and column 3 is not the link column, so neither press
    // opens anything.
    send(wxEVT_LEFT_DOWN, 1, kProjectLinkColumn);
    send(wxEVT_LEFT_DOWN, 0, 3);
    EXPECT_TRUE(opened.empty());
    send(wxEVT_LEFT_DOWN, 0, kProjectLinkColumn);
    EXPECT_EQ(opened, (std::vector<wxString>{view->LinkAt(0)}));

    // Only a cell holding a link gets the link colour and an underlined font.
    const wxItemAttr* link = view->OnGetItemColumnAttr(0, kProjectLinkColumn);
    EXPECT_EQ(link->GetTextColour(), kLinkColour);
    EXPECT_TRUE(link->GetFont().GetUnderlined());
    const wxItemAttr* plain = view->OnGetItemColumnAttr(1, kProjectLinkColumn);
    EXPECT_NE(plain->GetTextColour(), kLinkColour);
    EXPECT_FALSE(plain->GetFont().GetUnderlined());
}

TEST_F(PageTest, LogKeepsNewestOnTopAndDropsTheOldest) {
    auto* view = new LogView(frame);
    // 5001 lines, one more than the log keeps. Odd lines carry the computer "pc" and even lines
    // carry none.
    for (int i = 1; i <= 5001; ++i) {
        view->Append(i % 2 == 0 ? wxString() : wxString("pc"), wxString::Format("line %d", i));
    }
    Settle();
    ASSERT_EQ(view->GetItemCount(), 5000);
    EXPECT_EQ(view->GetItemText(0, 2), "line 5001");
    EXPECT_EQ(view->GetItemText(0, 1), "pc");
    EXPECT_EQ(view->GetItemText(1, 1), "");
    EXPECT_EQ(view->GetItemText(4999, 2), "line 2");
    EXPECT_EQ(view->Entries().size(), 5000u);

    view->SortBy(2);  // "line 1..." sorts as text
    // "a" sorts before "line", so the top position here comes from the text sort, not from being
    // newest.
    view->Append("", "a first");
    Settle();
    EXPECT_EQ(view->GetItemText(0, 2), "a first");
}

}  // namespace
