// Text between the program and its clients. The program runs in the "C"
// locale, where the multibyte conversion would turn every non-ASCII text into
// an empty one; clients speak UTF-8, and older ones may send Latin-1 bytes.
#pragma once

#include <string>
#include <string_view>

#include <wx/string.h>

// Decodes bytes from a client: UTF-8, or ISO 8859-1 where the bytes are not
// valid UTF-8, so no text is ever lost.
wxString TwFromClient(std::string_view bytes);
// The same, appended to text. wxString has no move assignment, so filling
// a field in place saves a copy of the text.
void TwAppendFromClient(wxString& text, std::string_view bytes);

// Encodes a text for a client (names in commands, passwords) as UTF-8.
std::string TwToClient(const wxString& text);
