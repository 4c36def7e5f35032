// Pages and dialogs that stay usable on a short screen: what does not fit
// scrolls instead of being squeezed over itself or cut off. GUI thread only.
#pragma once

class wxDialog;
class wxPanel;
class wxSizer;
class wxWindow;

// A page that scrolls vertically when it is given less height than it asks,
// with a scroll bar in view whenever it can scroll. In a notebook, picking
// it on the tab row leaves the keyboard on the tab row.
wxPanel* TwScrolledPage(wxWindow* parent);

// Gives a page from TwScrolledPage its sizer, the room it scrolls over and
// the size it asks for. Call it once the page's controls are built: over a
// spin control, choice or slider without the keyboard focus the wheel then
// scrolls the page instead of changing the control.
void TwSetPageSizer(wxPanel* page, wxSizer* sizer);

// Keeps a fitted dialog within `room` pixels of height, so its buttons stay
// on the screen; its scrolled pages take the cut, and the dialog widens by
// their scroll bar.
void TwFitHeightTo(wxDialog& dialog, int room);

// TwFitHeightTo nine tenths of the dialog's screen.
void TwFitHeightToScreen(wxDialog& dialog);
