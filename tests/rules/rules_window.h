// A frame to build rule windows on, destroyed at the end of the test;
// window tests skip themselves without a display.
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/frame.h>

#include "tests/support/wx_gui_environment.h"

class RulesWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TwWxGuiReady()) {
            GTEST_SKIP() << "no display";
        }
        frame = new wxFrame(nullptr, wxID_ANY, "rules", wxDefaultPosition, wxSize(900, 700));
        frame->Show();
    }
    void TearDown() override {
        if (frame != nullptr) {
            frame->Destroy();
            Settle();
        }
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i) {
            wxYield();
        }
    }
    // Picks an item as the user does, so the choice's handlers run.
    static void Choose(wxChoice& choice, int position) {
        choice.SetSelection(position);
        wxCommandEvent picked(wxEVT_CHOICE, choice.GetId());
        picked.SetInt(position);
        picked.SetEventObject(&choice);
        choice.ProcessWindowEvent(picked);
    }

    // A mouse event at `at` as the user makes it, left button held or not.
    static void Mouse(wxWindow& target, wxEventType type, wxPoint at, bool left_held) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetLeftDown(left_held);
        event.SetEventObject(&target);
        target.ProcessWindowEvent(event);
    }
    // The middle of a week grid's cell.
    static wxPoint CellCentre(int day, int hour) {
        return {78 + 22 * hour + 11, 15 + 17 * day + 8};
    }

    wxFrame* frame = nullptr;
};
