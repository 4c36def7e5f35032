// A form dialog that asks again until what the user entered is accepted: a
// refused entry is explained in a warning box and the same dialog opens
// again holding everything as the user left it, so nothing typed is lost.
// GUI thread only.
#pragma once

#include <functional>

#include <wx/string.h>

class wxDialog;

// Why the dialog's present entry is refused, or the empty text to accept it.
using TwEntryRefusal = std::function<wxString()>;

// Shows `dialog` modally until the user cancels it or `refusal` finds
// nothing against the entry; each refusal shows in a warning box under
// `caption` over the dialog's parent before the dialog opens again. True
// when the entry was accepted.
bool TwAskUntilAccepted(wxDialog& dialog, const wxString& caption, const TwEntryRefusal& refusal);
