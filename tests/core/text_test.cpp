#include "core/tw_text.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    const char* what;
    std::string bytes;
    std::wstring text;
};

// Valid UTF-8 decodes as such; anything else (including the forms a lax
// decoder would take) falls back to one character per byte.
const DecodeCase kDecodeCases[] = {
    {"empty", "", L""},
    {"ascii", "Einstein@Home", L"Einstein@Home"},
    {"two-byte utf-8", "caf\xC3\xA9", L"caf\u00E9"},
    {"three-byte utf-8", "\xE2\x82\xAC 5", L"\u20AC 5"},
    {"four-byte utf-8", "\xF0\x9F\x98\x80", L"\U0001F600"},
    {"highest code point", "\xF4\x8F\xBF\xBF", L"\U0010FFFF"},
    {"latin-1 byte", "caf\xE9", L"caf\u00E9"},
    {"latin-1 name", "M\xFCller \xD8rsted", L"M\u00FCller \u00D8rsted"},
    {"cut sequence", "ab\xC3", L"ab\u00C3"},
    {"lone follow byte", "a\x80", L"a\u0080"},
    {"overlong slash", "\xE0\x80\xAF", L"\u00E0\u0080\u00AF"},
    {"overlong two-byte", "\xC0\xAF", L"\u00C0\u00AF"},
    {"surrogate", "\xED\xA0\x80", L"\u00ED\u00A0\u0080"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", L"\u00F4\u0090\u0080\u0080"},
    {"five-byte form", "\xF8\x88\x80\x80\x80", L"\u00F8\u0088\u0080\u0080\u0080"},
    {"embedded nul", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
};

TEST(ClientText, DecodesUtf8ElseLatin1) {
    for (const auto& c : kDecodeCases) {
        const wxString got = TwFromClient(c.bytes);
        EXPECT_EQ(got.ToStdWstring(), c.text) << c.what;
    }
}

// Every scalar value's UTF-8 form is taken as UTF-8, not as Latin-1 bytes.
TEST(ClientText, EveryCodePointSurvivesTheRoundTrip) {
    int failures = 0;
    for (wchar_t cp = 1; cp <= 0x10FFFF && failures < 5; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const wxString text(cp, 1);
        const std::string utf8 = TwToClient(text);
        if (TwFromClient(utf8) != text) {
            ADD_FAILURE() << "code point " << std::hex << static_cast<long>(cp);
            ++failures;
        }
    }
}

TEST(ClientText, DecodesCharArrayUpToNul) {
    char title[16] = "Caf\xC3\xA9";
    EXPECT_EQ(TwFromClient(title), wxString::FromUTF8("Caf\xC3\xA9"));
}

TEST(ClientText, EncodesUtf8AndRoundTrips) {
    EXPECT_EQ(TwToClient(wxString(L"p\u00E4ss \u20AC")), "p\xC3\xA4ss \xE2\x82\xAC");
    EXPECT_EQ(TwToClient(wxString()), "");
    // A Latin-1 name from one client goes out as UTF-8 in a command.
    EXPECT_EQ(TwToClient(TwFromClient("M\xFCller")), "M\xC3\xBCller");
    for (const std::string utf8 : {"plain", "\xF0\x9F\x98\x80 x", "\xE2\x82\xAC"})
        EXPECT_EQ(TwToClient(TwFromClient(utf8)), utf8);
}

}  // namespace
