// A main window whose settings dialog the test fills in and ends.
#pragma once

#include <functional>

#include "app/tw_settingsdlg.h"
#include "tests/app/frame_fixture.h"
#include "tests/support/dialog_answers.h"

class SettingsFrameTest : public FrameTest {
  protected:
    // Opens the settings from the menu item `id`, lets `edit` change the
    // dialog and ends it with `button`.
    void Settings(const std::function<void(TwSettingsDlg&)>& edit, int button = wxID_OK,
                  int id = 6003) {
        TwDialogAnswers answers;
        answers.Then([&](wxDialog& dialog) {
            edit(dynamic_cast<TwSettingsDlg&>(dialog));
            return button;
        });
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
