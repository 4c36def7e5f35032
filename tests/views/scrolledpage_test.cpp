// A scrolled page on a short screen: what the wheel does over its controls
// and where its scroll bar stands.
#include "views/tw_scrolledpage.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "tests/support/real_wheel.h"
#include "tests/support/wx_gui_environment.h"

namespace {

class ScrolledPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TwWxGuiReady())
            GTEST_SKIP() << "no display";
    }
    void TearDown() override {
        if (dialog != nullptr)
            dialog->Destroy();
    }

    // A dialog as the program builds them, whose scrolled page holds every
    // kind of control the wheel can change, loose on the page and inside a
    // group box, with a note `notes` pixels below them; the note is wider
    // than the buttons, so the page sets the dialog's width.
    wxPanel& Open(int notes) {
        NewDialog();
        wxPanel* page = TwScrolledPage(dialog);
        auto* group = new wxStaticBoxSizer(wxVERTICAL, page, "Group");
        wxWindow* box = group->GetStaticBox();
        auto* choice = new wxChoice(box, wxID_ANY);
        choice->Append({"one", "two", "three"});
        choice->SetSelection(1);
        const wxString entries[] = {"red", "green", "blue"};
        group->Add(new wxSpinCtrl(box, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                  wxSP_ARROW_KEYS, 0, 100, 50));
        group->Add(new wxSpinCtrlDouble(box, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                        wxSP_ARROW_KEYS, 0, 10, 5, 0.5));
        group->Add(choice);
        group->Add(new wxComboBox(box, wxID_ANY, "green", wxDefaultPosition, wxDefaultSize, 3,
                                  entries, wxCB_READONLY));
        group->Add(new wxSlider(box, wxID_ANY, 5, 0, 10));

        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxSpinCtrl(page, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                   wxSP_ARROW_KEYS, 0, 100, 0));
        column->Add(group, 0, wxEXPAND | wxALL, 8);
        column->Add(new wxStaticText(page, wxID_ANY, wxString('n', 120)), 0, wxTOP, notes);
        TwSetPageSizer(page, column);
        Finish(*page);
        return *page;
    }

    // A shown dialog whose notebook holds two scrolled pages, each with two
    // spin controls in mid-range and a check box above a tall note; the
    // first page shows.
    wxNotebook& OpenBook() {
        NewDialog();
        auto* book = new wxNotebook(dialog, wxID_ANY);
        check_boxes.clear();
        for (const char* name : {"One", "Two"}) {
            wxPanel* page = TwScrolledPage(book);
            auto* column = new wxBoxSizer(wxVERTICAL);
            for (int i = 0; i < 2; ++i)
                column->Add(new wxSpinCtrl(page, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                           wxSP_ARROW_KEYS, 0, 100, 50));
            check_boxes.push_back(new wxCheckBox(page, wxID_ANY, "Check"));
            column->Add(check_boxes.back());
            column->Add(new wxStaticText(page, wxID_ANY, "note"), 0, wxTOP, 800);
            TwSetPageSizer(page, column);
            book->AddPage(page, name);
        }
        Finish(*book);
        TwShowWithin(*dialog, kTwWheelRoom, *book->GetPage(0));
        return *book;
    }

    void NewDialog() {
        if (dialog != nullptr)
            dialog->Destroy();
        dialog = new wxDialog(nullptr, wxID_ANY, "Page", wxDefaultPosition, wxDefaultSize,
                              wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    }

    // Puts `body` above the dialog's buttons and fits the dialog to them.
    void Finish(wxWindow& body) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(&body, 1, wxEXPAND);
        sizer->Add(dialog->CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND);
        dialog->SetSizerAndFit(sizer);
    }

    wxDialog* dialog = nullptr;
    std::vector<wxCheckBox*> check_boxes;  // of each page of OpenBook's notebook
};

TEST_F(ScrolledPageTest, TheWheelChangesOnlyAFocusedControlAndElseScrollsThePage) {
    wxPanel& page = Open(800);
    TwShowWithin(*dialog, kTwWheelRoom, page);
    ASSERT_EQ(TwWheelControls(page).size(), 6u);
    TwExpectWheelScrollsThePage(page, "page");
    TwExpectAFocusedSpinTakesTheWheel(page, "page");
}

// The toolkit's overlay bar floats hidden over the controls; a bar in view
// stands beside them, and the dialog widens by it instead of covering them.
TEST_F(ScrolledPageTest, AScrollBarStandsBesideTheControlsWhileThePageScrolls) {
    const struct {
        int notes;
        bool scrolls;
    } cases[] = {{800, true}, {0, false}};
    for (const auto& c : cases) {
        wxPanel& page = Open(c.notes);
        TwShowWithin(*dialog, 400, page);
        TwPumpUntil([&] { return page.GetClientSize().GetWidth() < page.GetSize().GetWidth(); },
                    std::chrono::seconds(c.scrolls ? 5 : 1));
        EXPECT_EQ(page.GetClientSize().GetWidth() < page.GetSize().GetWidth(), c.scrolls)
            << c.notes;
        EXPECT_GE(page.GetClientSize().GetWidth(), page.GetSizer()->GetMinSize().GetWidth())
            << c.notes;
        dialog->Destroy();
        dialog = nullptr;
    }
}

// However the user picks another page, the keyboard stays on the tab row:
// the toolkit would carry it into the new page's first spin control, which
// the wheel would then change as the user scrolls past it.
TEST_F(ScrolledPageTest, PickingAPageLeavesTheKeyboardOnTheTabRow) {
    const struct {
        const char* how;
        bool from_page;  // the keyboard in the old page's check box, else on the tab row
        std::function<void(wxNotebook&)> pick;
    } cases[] = {
        {"click on the tab", true, [](wxNotebook& book) { TwClickTab(book, 1); }},
        {"click on the tab's lower edge", true,
         [](wxNotebook& book) { TwClickTab(book, 1, TwTabSpot::kLowerEdge); }},
        {"Ctrl+PgDn", true,
         [](wxNotebook&) {
             TwPressKeys({kTwKeyControl, kTwKeyPageDown});
         }},
        {"Right on the tab row", false, [](wxNotebook&) { TwPressKeys({kTwKeyRight}); }},
    };
    for (const auto& c : cases) {
        wxNotebook& book = OpenBook();
        if (c.from_page) {
            TwClickInto(*check_boxes[0]);
            ASSERT_TRUE(TwKeyboardComesTo(*check_boxes[0])) << c.how;
        } else {
            TwClickTab(book, 0);
            ASSERT_TRUE(TwKeyboardComesTo(book)) << c.how;
        }
        c.pick(book);
        wxWindow& page = *book.GetPage(1);
        EXPECT_TRUE(TwPumpUntil([&] { return page.IsShownOnScreen(); }, std::chrono::seconds(2)))
            << c.how;
        EXPECT_TRUE(TwKeyboardComesTo(book)) << c.how;
        TwExpectWheelScrollsThePage(page, c.how);
    }
}

// The keyboard left on the tab row still moves into the page: Tab, or a
// click into a control, puts it there, and the control then takes the wheel.
TEST_F(ScrolledPageTest, TabOrAClickMovesTheKeyboardOnIntoThePickedPage) {
    wxNotebook& book = OpenBook();
    TwClickTab(book, 1);
    ASSERT_TRUE(TwKeyboardComesTo(book));
    const std::vector<wxWindow*> spins = TwWheelControls(*book.GetPage(1));
    TwPressKeys({kTwKeyTab});
    EXPECT_TRUE(TwKeyboardComesTo(*spins[0]));
    TwExpectTheSpinTakesTheWheel(*spins[0], "after Tab");
    TwClickInto(*spins[1]);
    EXPECT_TRUE(TwKeyboardComesTo(*spins[1]));
    TwExpectTheSpinTakesTheWheel(*spins[1], "after a click");
}

}  // namespace
