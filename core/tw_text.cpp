#include "core/tw_text.h"

#include <cstddef>

#include <wx/strconv.h>

namespace {

// Well-formed UTF-8 as RFC 3629 defines it. wxWidgets' own decoder also takes
// overlong forms, surrogates and code points above U+10FFFF; a text decoded
// from those could not be encoded back.
bool isValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t follow = 0;
        unsigned char low = 0x80, high = 0xBF;  // range of the first follow byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            if (lead == 0xE0)
                low = 0xA0;  // overlong
            if (lead == 0xED)
                high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            if (lead == 0xF0)
                low = 0x90;  // overlong
            if (lead == 0xF4)
                high = 0x8F;  // above U+10FFFF
        } else {
            return false;
        }
        if (bytes.size() - i - 1 < follow)
            return false;
        for (size_t k = 1; k <= follow; ++k) {
            const unsigned char b = bytes[i + k];
            if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF))
                return false;
        }
        i += follow + 1;
    }
    return true;
}

}  // namespace

wxString TwFromClient(std::string_view bytes) {
    if (bytes.empty())
        return wxString();
    if (isValidUtf8(bytes))
        return wxString::FromUTF8(bytes.data(), bytes.size());
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

std::string TwToClient(const wxString& text) {
    return text.utf8_string();
}
