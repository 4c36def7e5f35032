// A main window whose settings dialog the test fills in and ends.
#pragma once

#include <functional>
#include <initializer_list>

#include <wx/button.h>

#include "app/tw_settingsdlg.h"
#include "tests/app/frame_fixture.h"
#include "tests/support/dialog_answers.h"

// Clicks the button labelled `label` inside `within`.
inline void ClickButton(wxWindow& within, const wxString& label) {
    auto* button = dynamic_cast<wxButton*>(wxWindow::FindWindowByLabel(label, &within));
    ASSERT_NE(button, nullptr) << label;
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

class SettingsFrameTest : public FrameTest {
  protected:
    // Opens the settings from the menu item `id`, lets `edit` change the
    // dialog and ends it with `button`. Dialogs that `edit` opens get the
    // `nested` buttons in turn.
    void Settings(const std::function<void(TwSettingsDlg&)>& edit, int button = wxID_OK,
                  int id = 6003, std::initializer_list<int> nested = {}) {
        TwDialogAnswers answers;
        answers.Then([&](wxDialog& dialog) {
            edit(dynamic_cast<TwSettingsDlg&>(dialog));
            return button;
        });
        for (int answer : nested) {
            answers.Then(answer);
        }
        wxCommandEvent click(wxEVT_MENU, id);
        click.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(answers.Left(), 0u);
        Settle();
    }

    // The settings as the configuration file holds them.
    static TwSettings Stored() {
        TwSettings stored;
        stored.Load();
        return stored;
    }
};
