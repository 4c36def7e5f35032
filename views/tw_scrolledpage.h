// Pages and dialogs that stay usable on a short screen: what does not fit
// scrolls instead of being squeezed over itself or cut off. GUI thread only.
#pragma once

class wxDialog;
class wxPanel;
class wxSizer;
class wxWindow;

// A page that scrolls vertically when it is given less height than it asks.
wxPanel* TwScrolledPage(wxWindow* parent);

// Gives a page from TwScrolledPage its sizer, the room it scrolls over and
// the size it asks for.
void TwSetPageSizer(wxPanel* page, wxSizer* sizer);

// Keeps a fitted dialog within nine tenths of its screen's height, so its
// buttons stay on the screen; its scrolled pages take the cut.
void TwFitHeightToScreen(wxDialog& dialog);
