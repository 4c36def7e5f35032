#include "rpc/line_fields.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Byte classes of the shapes, so that each step of a scan tests one entry.
enum : unsigned char {
    SPACE = 1,      // white space
    NAME = 2,       // of an element name: not NUL, "<", ">", "/" or white space
    TEXT_STOP = 4,  // ends a text free of "<" and ">": NUL, "<" or ">"
};

const std::array<unsigned char, 256> kClass = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; c++) {
        if (is_space(char(c)))
            table[c] |= SPACE;
        else if (c && c != '<' && c != '>' && c != '/')
            table[c] |= NAME;
        if (!c || c == '<' || c == '>')
            table[c] |= TEXT_STOP;
    }
    return table;
}();

bool is(char c, unsigned char kind) {
    return kClass[static_cast<unsigned char>(c)] & kind;
}

[[maybe_unused]] bool is_name(std::string_view text) {
    for (char c : text) {
        if (!is(c, NAME))
            return false;
    }
    return !text.empty();
}

const char* skip(const char* p, unsigned char kind) {
    while (is(*p, kind))
        p++;
    return p;
}

// The scans below take 16 bytes at a time while they lie before end, the
// line's NUL, and finish byte by byte.
#ifdef __SSE2__
__m128i bytes_equal(__m128i v, char c) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(c));
}

// Bytes of text ends: NUL, "<" or ">".
__m128i text_stops(__m128i v) {
    return _mm_or_si128(_mm_or_si128(bytes_equal(v, 0), bytes_equal(v, '<')), bytes_equal(v, '>'));
}

// Bytes that end a name: text ends, "/" and white space.
__m128i name_stops(__m128i v) {
    // Tab to carriage return become 0 to 4.
    const __m128i from_tab = _mm_sub_epi8(v, _mm_set1_epi8('\t'));
    const __m128i control_space =
        _mm_cmpeq_epi8(_mm_min_epu8(from_tab, _mm_set1_epi8(4)), from_tab);
    return _mm_or_si128(_mm_or_si128(text_stops(v), bytes_equal(v, '/')),
                        _mm_or_si128(bytes_equal(v, ' '), control_space));
}

// Past the blocks free of stops: at the first stop, or at the first
// block that does not fit before end.
template <__m128i (*STOPS)(__m128i)>
const char* skip_blocks(const char* p, const char* end) {
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (const int stops = _mm_movemask_epi8(STOPS(v)))
            return p + std::countr_zero(static_cast<unsigned>(stops));
    }
    return p;
}

const char* skip_name_blocks(const char* p, const char* end) {
    return skip_blocks<name_stops>(p, end);
}
const char* skip_text_blocks(const char* p, const char* end) {
    return skip_blocks<text_stops>(p, end);
}
#else
const char* skip_name_blocks(const char* p, const char*) {
    return p;
}
const char* skip_text_blocks(const char* p, const char*) {
    return p;
}
#endif

const char* skip_name(const char* p, const char* end) {
    return skip(skip_name_blocks(p, end), NAME);
}

// Past a text free of "<" and ">": at the end of the line or at one of them.
const char* skip_text(const char* p, const char* end) {
    p = skip_text_blocks(p, end);
    while (!is(*p, TEXT_STOP))
        p++;
    return p;
}

bool only_space(const char* p) {
    return !*skip(p, SPACE);
}

}  // namespace

LINE_SHAPE::LINE_SHAPE(const char* line) : text(line) {
    const char* end = line + strlen(line);
    const char* p = skip(line, SPACE);
    if (*p++ != '<')
        return;
    bool end_tag = *p == '/';
    if (end_tag)
        p++;
    const char* start = p;
    p = skip_name(p, end);
    if (p == start)
        return;
    std::string_view found(start, p - start);
    if (end_tag) {
        if (*p == '>' && only_space(p + 1)) {
            kind = END_TAG;
            name = close = found;
        }
        return;
    }
    if (*p == '/') {
        if (p[1] == '>' && only_space(p + 2)) {
            kind = ELEMENT;
            name = found;
            value = std::string_view(p, 0);
            empty = true;
        }
        return;
    }
    if (*p != '>')
        return;
    const char* value_start = p + 1;
    p = skip_text(value_start, end);
    if (*p == '<' && p[1] == '/') {
        const char* close_start = p + 2;
        p = skip_text(close_start, end);
        if (*p != '>' || !only_space(p + 1))
            return;
        close = std::string_view(close_start, p - close_start);
        value = std::string_view(value_start, close_start - 2 - value_start);
        closed = true;
    } else if (*p) {
        return;
    } else {
        value = std::string_view(value_start, p - value_start);
    }
    kind = ELEMENT;
    name = found;
}

// A one-element line has "</" only where its closing tag starts.
bool LINE_SHAPE::holds(std::string_view end_tag) const {
    if (kind == OTHER)
        return strstr(text, end_tag.data()) != nullptr;
    assert(end_tag.starts_with("</") && end_tag.ends_with(">"));
    return end_tag.size() == close.size() + 3 && end_tag.substr(2, close.size()) == close;
}

// The length and the first and last eight bytes (four, or all, when the
// name is shorter) hold every byte of a name of up to 16 bytes.
LINE_CANDIDATES::KEY::KEY(std::string_view name) : size(name.size()) {
    const char* p = name.data();
    if (size >= 8) {
        memcpy(&head, p, 8);
        memcpy(&tail, p + size - 8, 8);
    } else if (size >= 4) {
        std::uint32_t a, b;
        memcpy(&a, p, 4);
        memcpy(&b, p + size - 4, 4);
        head = a;
        tail = b;
    } else {
        for (size_t i = 0; i < size; i++)
            head |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
    }
}

size_t LINE_CANDIDATES::KEY::hash() const {
    std::uint64_t h = head * 0x9E3779B97F4A7C15ull ^ (tail + size) * 0xC2B2AE3D27D4EB4Full;
    return size_t(h ^ h >> 29);
}

LINE_CANDIDATES::LINE_CANDIDATES(const std::vector<const char*>& tags) {
    assert(tags.size() <= 64);
    std::vector<std::pair<std::string_view, MASK>> names;
    for (size_t i = 0; i < tags.size(); i++) {
        std::string_view tag = tags[i];
        MASK bit = MASK(1) << i;
        all_ |= bit;
        bool bracketed = tag.size() > 2 && tag.front() == '<' && tag.back() == '>';
        if (bracketed)
            tag = tag.substr(1, tag.size() - 2);
        assert(is_name(tag));
        names.emplace_back(tag, bit);
        if (!bracketed) {
            bare_.emplace_back(tag);
            bare_bits_.push_back(bit);
        }
    }
    // Shortest first: a name is searched only for the bare tags it can hold.
    std::vector<size_t> order(bare_.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return bare_[a].size() < bare_[b].size(); });
    std::vector<std::string> bare;
    std::vector<MASK> bare_bits;
    for (size_t i : order) {
        bare.push_back(bare_[i]);
        bare_bits.push_back(bare_bits_[i]);
    }
    bare_.swap(bare);
    bare_bits_.swap(bare_bits);
    slots_.resize(std::bit_ceil(names.size() * 4));
    for (const auto& [name, bit] : names) {
        SLOT& s = slots_[slot_of(name, KEY(name))];
        s.name = name;
        s.key = KEY(name);
        s.bits |= bit | bare_inside(name);
        s.exact |= bit;
    }
}

// A bare tag is found anywhere in a line: inside a longer element name
// too, where a string field reads the element's text.
LINE_CANDIDATES::MASK LINE_CANDIDATES::bare_inside(std::string_view name) const {
    MASK bits = 0;
    for (size_t i = 0; i < bare_.size() && bare_[i].size() <= name.size(); i++) {
        if (name.find(bare_[i]) != std::string_view::npos)
            bits |= bare_bits_[i];
    }
    return bits;
}

// The slot holding name, or the free slot where it would go.
size_t LINE_CANDIDATES::slot_of(std::string_view name, const KEY& key) const {
    size_t mask = slots_.size() - 1;
    for (size_t i = key.hash() & mask;; i = (i + 1) & mask) {
        const SLOT& s = slots_[i];
        if (s.name.empty())
            return i;
        if (s.key == key && (key.size <= 16 || s.name == name))
            return i;
    }
}

LINE_CANDIDATES::FOUND LINE_CANDIDATES::of(const LINE_SHAPE& line) const {
    switch (line.kind) {
        case LINE_SHAPE::OTHER:
            return {all_, 0};
        case LINE_SHAPE::END_TAG:
            return {};
        case LINE_SHAPE::ELEMENT:
            break;
    }
    const SLOT& s = slots_[slot_of(line.name, KEY(line.name))];
    if (s.name.empty())
        return {bare_inside(line.name), 0};
    return {s.bits, s.exact};
}

namespace line_field {

void take_text(const LINE_SHAPE& line, std::string& value) {
    std::string_view text = line.value;
    while (!text.empty() && is(text.front(), SPACE))
        text.remove_prefix(1);
    while (!text.empty() && is(text.back(), SPACE))
        text.remove_suffix(1);
    if (text.find('&') == std::string_view::npos) {
        value.assign(text);
        return;
    }
    // An entity may decode to a NUL, which ends the text as it does for parse_str.
    char buffer[256];
    memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = 0;
    xml_unescape(buffer);
    value = buffer;
}

}  // namespace line_field
