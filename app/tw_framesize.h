#pragma once

#include <wx/gdicmn.h>
#include <wx/toplevel.h>

// `wanted` reduced, side by side, to what `room` can hold; a size that fits
// is kept exactly.
wxSize TwFitWithin(const wxSize& wanted, const wxSize& room);

// Gives a window that was never shown the size its native window is to be
// created with. Call it after the window's last size change and before its
// first Show.
void TwSizeNativeWindow(wxTopLevelWindow& window);
