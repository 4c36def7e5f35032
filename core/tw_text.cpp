#include "core/tw_text.h"

#include <cstddef>
#include <iterator>
#include <memory>

namespace {

// Decodes well-formed UTF-8 as RFC 3629 defines it into out, one wchar_t per
// code point, and returns the count; -1 at the first ill-formed sequence.
// wxWidgets' own decoder also takes overlong forms, surrogates and code
// points above U+10FFFF; a text decoded from those could not be encoded back.
ptrdiff_t decodeUtf8(std::string_view bytes, wchar_t* out) {
    const wchar_t* start = out;
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            *out++ = lead;
            ++i;
            continue;
        }
        size_t follow = 0;
        unsigned char low = 0x80, high = 0xBF;  // range of the first follow byte
        wchar_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            cp = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0;  // overlong
            if (lead == 0xED)
                high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            cp = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;  // overlong
            if (lead == 0xF4)
                high = 0x8F;  // above U+10FFFF
        } else {
            return -1;
        }
        if (bytes.size() - i - 1 < follow)
            return -1;
        for (size_t k = 1; k <= follow; ++k) {
            const unsigned char b = bytes[i + k];
            if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF))
                return -1;
            cp = cp << 6 | (b & 0x3F);
        }
        *out++ = cp;
        i += follow + 1;
    }
    return out - start;
}

}  // namespace

// Decoded straight into one buffer: no character is ever longer than its
// bytes, so bytes.size() wide characters always suffice.
void TwAppendFromClient(wxString& text, std::string_view bytes) {
    if (bytes.empty())
        return;
    wchar_t small[256];
    std::unique_ptr<wchar_t[]> large;
    wchar_t* wide = small;
    if (bytes.size() > std::size(small)) {
        large.reset(new wchar_t[bytes.size()]);
        wide = large.get();
    }
    ptrdiff_t n = decodeUtf8(bytes, wide);
    if (n < 0) {
        for (size_t i = 0; i < bytes.size(); ++i)
            wide[i] = static_cast<unsigned char>(bytes[i]);  // ISO 8859-1
        n = static_cast<ptrdiff_t>(bytes.size());
    }
    text.append(wide, static_cast<size_t>(n));
}

wxString TwFromClient(std::string_view bytes) {
    wxString text;
    TwAppendFromClient(text, bytes);
    return text;
}

std::string TwToClient(const wxString& text) {
    return text.utf8_string();
}
