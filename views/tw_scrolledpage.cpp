#include "views/tw_scrolledpage.h"

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

wxPanel* TwScrolledPage(wxWindow* parent) {
    auto* page = new wxScrolled<wxPanel>(parent);
    page->SetScrollRate(0, 10);
    return page;
}

void TwSetPageSizer(wxPanel* page, wxSizer* sizer) {
    page->SetSizer(sizer);
    page->FitInside();
    // A scrolled window asks for no height of its own: ask for the whole
    // page, so the dialog fits it where the screen has the room.
    page->SetMinSize(sizer->GetMinSize());
}

void TwFitHeightToScreen(wxDialog& dialog) {
    const int room = wxDisplay(&dialog).GetClientArea().GetHeight() * 9 / 10;
    if (dialog.GetSize().GetHeight() > room) {
        // The fitted size is also the least one: lower it, or the toolkit
        // keeps the dialog as tall as the screen.
        dialog.SetMinSize(wxSize(dialog.GetMinSize().GetWidth(), room));
        dialog.SetSize(dialog.GetSize().GetWidth(), room);
    }
}
