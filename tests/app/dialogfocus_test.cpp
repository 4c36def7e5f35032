// The form dialogs open with the keyboard in their first control: left to
// the toolkit, the default button takes the focus and the first keys typed
// are lost (a blank even presses OK).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/tw_accountmgr.h"
#include "app/tw_addproject.h"
#include "app/tw_computerdlg.h"
#include "app/tw_configedit.h"
#include "app/tw_proxyedit.h"
#include "tests/support/dialog_answers.h"
#include "tests/support/toolkit_focus.h"
#include "tests/support/wx_gui_environment.h"
#include "views/tw_askuntilaccepted.h"

namespace {

// A dialog and the control that should have the keyboard once it shows.
struct Opened {
    std::unique_ptr<wxDialog> dialog;
    wxWindow* first = nullptr;
};

Opened AddComputer() {
    auto dialog = std::make_unique<AddComputerDlg>(nullptr, nullptr);
    wxWindow* first = dialog->name_text;
    return {std::move(dialog), first};
}

Opened EditComputer() {
    TwComputer computer;
    computer.name = "lab-1";
    computer.host = "127.0.0.1";
    auto dialog = std::make_unique<AddComputerDlg>(nullptr, &computer);
    wxWindow* first = dialog->name_text;
    return {std::move(dialog), first};
}

Opened Proxy() {
    auto dialog = std::make_unique<TwProxyDlg>(nullptr, "lab-1", TwProxyFields());
    wxWindow* first = dialog->use_http;
    return {std::move(dialog), first};
}

Opened AccountManager() {
    auto dialog = std::make_unique<TwAccountManagerDlg>(nullptr);
    wxWindow* first = dialog->url;
    return {std::move(dialog), first};
}

Opened AddProject() {
    auto dialog = std::make_unique<TwAddProjectDlg>(
        nullptr, std::vector<wxString>{"lab-1", "lab-2"}, std::vector<TwProjectChoice>());
    wxWindow* first = dialog->computers_list;
    return {std::move(dialog), first};
}

Opened ConfigEditor() {
    auto dialog = std::make_unique<TwConfigEditDlg>(nullptr, "lab-1", "<cc_config/>\n");
    wxWindow* first = dialog->editor;
    return {std::move(dialog), first};
}

// Lets the toolkit settle the focus of a dialog just shown; where it is.
wxWindow* SettledFocus(const wxWindow* expected) {
    for (int i = 0; i < 10 && wxWindow::FindFocus() != expected; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    return wxWindow::FindFocus();
}

}  // namespace

TEST(DialogFocus, FormDialogsOpenWithTheKeyboardInTheirFirstControl) {
    if (!TwWxGuiReady()) {
        GTEST_SKIP() << "no display";
    }
    const struct {
        const char* dialog;
        std::function<Opened()> open;
    } cases[] = {
        {"add computer", AddComputer},
        {"edit computer", EditComputer},
        {"proxy", Proxy},
        {"account manager", AccountManager},
        {"add project", AddProject},
        {"cc_config.xml", ConfigEditor},
    };
    for (const auto& c : cases) {
        Opened opened = c.open();
        opened.dialog->Show();
        EXPECT_EQ(SettledFocus(opened.first), opened.first) << c.dialog;
        opened.dialog->Hide();
    }
}

// A dialog that comes back after a refused entry has the keyboard in its
// first control again, not in the OK button that was pressed.
TEST(DialogFocus, ADialogAskedAgainOpensWithTheKeyboardInItsFirstControl) {
    if (!TwWxGuiReady()) {
        GTEST_SKIP() << "no display";
    }
    AddComputerDlg dialog(nullptr, nullptr);
    const auto keyboard_in = [&](const wxWindow* control) {
        SettledFocus(control);
        return TwHasKeyboard(*control);
    };
    std::vector<bool> in_name;  // at each opening
    const auto press_ok = [&](wxDialog& shown) {
        shown.CallAfter([&] {
            in_name.push_back(keyboard_in(dialog.name_text));
            wxWindow* ok = shown.FindWindow(wxID_OK);
            ok->SetFocus();
            EXPECT_TRUE(keyboard_in(ok));
            shown.EndModal(wxID_OK);
        });
        return wxID_NONE;  // shown for real
    };
    TwDialogAnswers answers;
    answers.Then(press_ok).Then(wxID_OK).Then(press_ok);
    int asked = 0;
    const bool accepted = TwAskUntilAccepted(dialog, "Computers", [&] {
        return ++asked == 1 ? wxString("A computer called \"x\" already exists.") : wxString();
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(in_name, (std::vector<bool>{true, true}));
    EXPECT_EQ(answers.Left(), 0u);
}
