// A main window over a temporary home whose configuration lists the given
// computers, closed and destroyed at the end of the test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/treectrl.h>

#include "app/tw_mainframe.h"
#include "core/tw_computer.h"
#include "core/tw_config.h"
#include "core/tw_settings.h"
#include "tests/support/temp_home.h"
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
    }
    void TearDown() override {
        if (frame != nullptr) {
            frame->Close(true);
            Settle();
        }
        gSettings = saved;
        TwSetBoincDataDir(wxString());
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

    // The computers-tree item whose text is `text`, searched under `parent`.
    wxTreeItemId TreeItem(const wxString& text, wxTreeItemId parent = {}) {
        wxTreeCtrl& tree = *frame->computer_tree;
        if (!parent.IsOk())
            parent = tree.GetRootItem();
        wxTreeItemIdValue cookie;
        for (auto item = tree.GetFirstChild(parent, cookie); item.IsOk();
             item = tree.GetNextChild(parent, cookie)) {
            if (tree.GetItemText(item) == text)
                return item;
            if (auto found = TreeItem(text, item); found.IsOk())
                return found;
        }
        return {};
    }

    // Where the frame looks for the local client's files: in the temporary
    // home, missing until a test creates it.
    wxString BoincDataDir() const { return wxString((home.Path() / "boinc-client").string()); }

    static void Settle(int rounds = 5) {
        for (int i = 0; i < rounds; ++i) {
            wxYield();
        }
    }

    // Runs the event loop until `done` holds; false after the time-out.
    static bool PumpUntil(const std::function<bool()>& done,
                          std::chrono::seconds timeout = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            Settle(1);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    TwTempHome home;
    TwSettings saved = gSettings;
    MainFrame* frame = nullptr;
};
