// Checks that a dialog stays usable on a short screen. Needs a display.
#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "tests/support/wx_gui_environment.h"

// The height a dialog gets on a 1366 x 768 screen: nine tenths of it.
inline constexpr int kTwShortScreenRoom = 691;

// Shows `dialog` at the short screen's height and expects every page of
// `book` to reach its last control by scrolling, not squeezed over itself.
inline void TwExpectPagesScrollOnAShortScreen(wxDialog& dialog, wxNotebook& book) {
    dialog.SetMinSize(wxSize(dialog.GetMinSize().GetWidth(), kTwShortScreenRoom));
    dialog.SetSize(dialog.GetSize().GetWidth(), kTwShortScreenRoom);
    dialog.Show();
    TwPumpUntil([&] { return book.GetPage(0)->GetClientSize().GetHeight() > 0; },
                std::chrono::seconds(5));
    for (size_t i = 0; i < book.GetPageCount(); ++i) {
        book.SetSelection(i);
        wxWindow* page = book.GetPage(i);
        page->Layout();
        EXPECT_GE(page->GetVirtualSize().GetHeight(), page->GetSizer()->GetMinSize().GetHeight())
            << book.GetPageText(i);
    }
}
