// A scrolled page on a short screen: what the wheel does over its controls
// and where its scroll bar stands.
#include "views/tw_scrolledpage.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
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
        dialog = new wxDialog(nullptr, wxID_ANY, "Page", wxDefaultPosition, wxDefaultSize,
                              wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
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
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND);
        sizer->Add(dialog->CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND);
        dialog->SetSizerAndFit(sizer);
        return *page;
    }

    wxDialog* dialog = nullptr;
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

}  // namespace
