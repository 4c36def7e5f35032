/*
 * Checks the conversion of client text. TwFromClient decodes the whole input as strict UTF-8 when
 * every sequence is valid. Otherwise it maps each byte to the character of the same value.
 * TwToClient encodes to UTF-8. The cases include overlong forms, surrogates, values above U+10FFFF
 * and cut sequences. The "valid then invalid" case shows that the fallback applies to the whole
 * text, not per sequence.
 */
#include "core/tw_text.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// The bytes are the input, the text is the expected result, and what labels a failure.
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
    {"lowest forms", "\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", L"\u0080\u0800\U00010000"},
    {"below the surrogates", "\xED\x9F\xBF", L"\uD7FF"},
    {"overlong one-byte", "\xC1\xBF", L"\u00C1\u00BF"},
    {"lead above F4", "\xF5\x80\x80\x80", L"\u00F5\u0080\u0080\u0080"},
    {"follow byte too high", "\xC3\xC0", L"\u00C3\u00C0"},
    {"cut four-byte form", "x\xF0\x9F\x98", L"x\u00F0\u009F\u0098"},
    {"valid then invalid", "\xC3\xA9\xE9", L"\u00C3\u00A9\u00E9"},
};

TEST(ClientText, DecodesUtf8ElseLatin1) {
    for (const auto& c : kDecodeCases) {
        const wxString got = TwFromClient(c.bytes);
        EXPECT_EQ(got.ToStdWstring(), c.text) << c.what;
    }
}

// Every scalar value's UTF-8 form is taken as UTF-8, not as Latin-1 bytes.
TEST(ClientText, EveryCodePointSurvivesTheRoundTrip) {
    // Capped at five so that a broken decoder gives a short report instead of one failure per code
    // point.
    int failures = 0;
    for (wchar_t cp = 1; cp <= 0x10FFFF && failures < 5; ++cp) {
        // Surrogate halves have no UTF-8 form, so they are skipped.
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

// Texts longer than the decoder's own buffer, such as message bodies.
TEST(ClientText, DecodesLongTexts) {
    std::string utf8, latin1;
    std::wstring text;
    // 300 repeats give 900 UTF-8 bytes and 300 Latin-1 bytes.
    for (int i = 0; i < 300; ++i) {
        utf8 += "\xE2\x82\xAC";
        latin1 += "\xE9";
        text += L'\u20AC';
    }
    EXPECT_EQ(TwFromClient(utf8).ToStdWstring(), text);
    EXPECT_EQ(TwFromClient(latin1).ToStdWstring(), std::wstring(300, L'\u00E9'));
    wxString appended = "x";
    // Appends after the existing "x" rather than replacing it.
    TwAppendFromClient(appended, utf8);
    EXPECT_EQ(appended.ToStdWstring(), L"x" + text);
}

TEST(ClientText, DecodesCharArrayUpToNul) {
    // The rest of the 16-byte array is zero, and decoding stops at the first NUL.
    char title[16] = "Caf\xC3\xA9";
    EXPECT_EQ(TwFromClient(title), wxString::FromUTF8("Caf\xC3\xA9"));
}

TEST(ClientText, EncodesUtf8AndRoundTrips) {
    EXPECT_EQ(TwToClient(wxString(L"p\u00E4ss \u20AC")), "p\xC3\xA4ss \xE2\x82\xAC");
    EXPECT_EQ(TwToClient(wxString()), "");
    // A Latin-1 name from one client goes out as UTF-8 in a command.
    EXPECT_EQ(TwToClient(TwFromClient("M\xFCller")), "M\xC3\xBCller");
    // Valid UTF-8 passes through decode and encode unchanged.
    for (const std::string utf8 : {"plain", "\xF0\x9F\x98\x80 x", "\xE2\x82\xAC"})
        EXPECT_EQ(TwToClient(TwFromClient(utf8)), utf8);
}

}  // namespace
