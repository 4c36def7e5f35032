#pragma once

#include <wx/gdicmn.h>
#include <wx/toplevel.h>

// `wanted` reduced, side by side, to what `room` can hold; a size that fits
// is kept exactly.
wxSize TwFitWithin(const wxSize& wanted, const wxSize& room);

// Keeps the window's client area from being made smaller than `least`.
void TwHoldMinClientSize(wxTopLevelWindow& window, const wxSize& least);

// Gives a window that was never shown the size its native window is to be
// created with. Call it after the window's last size change and before its
// first Show.
void TwSizeNativeWindow(wxTopLevelWindow& window);

// Lays the window's contents out at its size now rather than in the
// toolkit's next layout pass. A window started iconised has never been laid
// out when it is first restored: its pages are still at their placeholder
// size, and filling one there makes its list's scroll bar report a critical.
void TwLayOutNow(wxTopLevelWindow& window);
