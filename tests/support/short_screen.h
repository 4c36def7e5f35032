// Checks that a dialog stays usable on a short screen. Needs a display.
#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "tests/support/wx_gui_environment.h"
#include "views/tw_scrolledpage.h"

// The height a dialog gets on a 1366 x 768 screen: nine tenths of it.
inline constexpr int kTwShortScreenRoom = 691;

// Shows `dialog` fitted within `room` pixels of height, as
// TwFitHeightToScreen fits it to nine tenths of a screen, and waits until
// `page` has its room.
inline void TwShowWithin(wxDialog& dialog, int room, const wxWindow& page) {
    TwFitHeightTo(dialog, room);
    dialog.Show();
    TwPumpUntil([&] { return page.GetClientSize().GetHeight() > 0; }, std::chrono::seconds(5));
}

// Shows `dialog` at the short screen's height and expects every page of
// `book` to reach its last control by scrolling, not squeezed over itself,
// and its scroll bar to cover none of it.
inline void TwExpectPagesScrollOnAShortScreen(wxDialog& dialog, wxNotebook& book) {
    TwShowWithin(dialog, kTwShortScreenRoom, *book.GetPage(0));
    for (size_t i = 0; i < book.GetPageCount(); ++i) {
        book.SetSelection(i);
        wxWindow* page = book.GetPage(i);
        page->Layout();
        const wxSize needed = page->GetSizer()->GetMinSize();
        EXPECT_GE(page->GetVirtualSize().GetHeight(), needed.GetHeight()) << book.GetPageText(i);
        EXPECT_GE(page->GetClientSize().GetWidth(), needed.GetWidth()) << book.GetPageText(i);
    }
}
