// A main window over a temporary home whose configuration lists the given
// computers, closed and destroyed at the end of the test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include <wx/app.h>
#include <wx/treectrl.h>

#include "app/tw_knownprojects.h"
#include "app/tw_mainframe.h"
#include "core/tw_computer.h"
#include "core/tw_config.h"
#include "core/tw_settings.h"
#include "tests/support/temp_home.h"
#include "tests/support/tree_search.h"
#include "tests/support/wx_gui_environment.h"

class FrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TwWxGuiReady()) {
            GTEST_SKIP() << "no display";
        }
        gSettings = TwSettings();
        // No test reads a real client's files: the frame seeds its history
        // from the local job logs, local pollers read the password file.
        TwSetBoincDataDir(BoincDataDir());
        // No test window asks a real client for its projects.
        gKnownProjectsLoader = [](const std::vector<TwComputer>&) {
            return std::vector<TwProjectChoice>();
        };
    }
    void TearDown() override {
        if (frame != nullptr) {
            frame->Close(true);
            Settle();
        }
        gSettings = saved;
        TwSetBoincDataDir(wxString());
        gKnownProjectsLoader = saved_loader;
    }

    // A computer nobody listens for: disabled, so no poller starts for it.
    static TwComputer Computer(const wxString& name, const wxString& group = {},
                               bool enabled = true, long port = 1) {
        TwComputer computer;
        computer.name = name;
        computer.group = group;
        computer.host = "127.0.0.1";
        computer.port = port;
        computer.enabled = enabled;
        return computer;
    }

    // Stores `computers` (and whatever the test put into gSettings) and
    // builds the frame over them.
    MainFrame& Open(const std::vector<TwComputer>& computers) {
        TwSaveComputers(computers);
        gSettings.Save();
        frame = new MainFrame;
        frame->Show();
        Settle();
        return *frame;
    }

    // Sends the menu command `id` as a click would, with the check state a
    // check item would then have.
    void Click(int id, bool checked = false) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetInt(checked ? 1 : 0);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        Settle();
    }

    // The computers-tree item whose text is `text`, searched under `parent`.
    wxTreeItemId TreeItem(const wxString& text, wxTreeItemId parent = {}) {
        return TwFindTreeItem(*frame->computer_tree, text, parent);
    }

    // Where the frame looks for the local client's files: in the temporary
    // home, missing until a test creates it.
    wxString BoincDataDir() const { return wxString((home.Path() / "boinc-client").string()); }

    static void Settle(int rounds = 5) {
        for (int i = 0; i < rounds; ++i) {
            wxYield();
        }
    }

    // Runs the event loop until `done` holds; false once `limit` has passed.
    static bool PumpUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds limit = std::chrono::seconds(15)) {
        return TwPumpUntil(done, limit);
    }

    TwTempHome home;
    TwSettings saved = gSettings;
    TwKnownProjectsLoader saved_loader = gKnownProjectsLoader;
    MainFrame* frame = nullptr;
};
