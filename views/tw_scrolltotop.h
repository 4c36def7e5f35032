// Scrolls a data-view control so that a row stands at its top.
#pragma once

class wxDataViewCtrl;

// Puts row `row` of a list control at the top of its visible rows, as far
// as the list scrolls. The control has no such call: its EnsureVisible
// scrolls by the least amount, so after a model reset, which scrolls back
// to the start, it would leave the row at the bottom. GUI thread only.
void TwScrollRowToTop(wxDataViewCtrl& control, unsigned row);
