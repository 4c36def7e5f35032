#include "rpc/line_fields.h"

#include <cassert>
#include <cstring>

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_name_char(char c) {
    return c && c != '<' && c != '>' && c != '/' && !is_space(c);
}

[[maybe_unused]] bool is_name(std::string_view text) {
    for (char c : text) {
        if (!is_name_char(c))
            return false;
    }
    return !text.empty();
}

const char* skip_space(const char* p) {
    while (is_space(*p))
        p++;
    return p;
}

// Shapes of a line holding one element; see LINE_CANDIDATES.
enum class SHAPE { OTHER, END_TAG, ELEMENT };

// Finds the element name of a one-element line. The name is followed by
// "/>", or by ">" and a text free of "<" and ">" that runs to the end of
// the line or to one "</...>" that ends it.
SHAPE shape_of(const char* line, std::string_view& name) {
    const char* p = skip_space(line);
    if (*p++ != '<')
        return SHAPE::OTHER;
    bool end_tag = *p == '/';
    if (end_tag)
        p++;
    const char* start = p;
    while (is_name_char(*p))
        p++;
    name = std::string_view(start, p - start);
    if (name.empty())
        return SHAPE::OTHER;
    if (end_tag)
        return *p == '>' && !*skip_space(p + 1) ? SHAPE::END_TAG : SHAPE::OTHER;
    if (*p == '/')
        return p[1] == '>' && !*skip_space(p + 2) ? SHAPE::ELEMENT : SHAPE::OTHER;
    if (*p != '>')
        return SHAPE::OTHER;
    p = strpbrk(p + 1, "<>");
    if (!p)
        return SHAPE::ELEMENT;
    if (*p == '>' || p[1] != '/')
        return SHAPE::OTHER;
    p = strpbrk(p + 2, "<>");
    return p && *p == '>' && !*skip_space(p + 1) ? SHAPE::ELEMENT : SHAPE::OTHER;
}

}  // namespace

LINE_CANDIDATES::LINE_CANDIDATES(const std::vector<const char*>& tags) {
    assert(tags.size() <= 64);
    for (size_t i = 0; i < tags.size(); i++) {
        std::string_view tag = tags[i];
        MASK bit = MASK(1) << i;
        all_ |= bit;
        bool bracketed = tag.size() > 2 && tag.front() == '<' && tag.back() == '>';
        if (bracketed)
            tag = tag.substr(1, tag.size() - 2);
        assert(is_name(tag));
        by_name_[std::string(tag)] |= bit;
        if (!bracketed) {
            bare_.emplace_back(tag);
            bare_bits_.push_back(bit);
        }
    }
    for (auto& [name, bits] : by_name_)
        bits |= bare_inside(name);
}

// A bare tag is found anywhere in a line: inside a longer element name
// too, where a string field reads the element's text.
LINE_CANDIDATES::MASK LINE_CANDIDATES::bare_inside(std::string_view name) const {
    MASK bits = 0;
    for (size_t i = 0; i < bare_.size(); i++) {
        if (name.find(bare_[i]) != std::string_view::npos)
            bits |= bare_bits_[i];
    }
    return bits;
}

LINE_CANDIDATES::MASK LINE_CANDIDATES::of(const char* line) const {
    std::string_view name;
    switch (shape_of(line, name)) {
        case SHAPE::OTHER:
            return all_;
        case SHAPE::END_TAG:
            return 0;
        case SHAPE::ELEMENT:
            break;
    }
    auto it = by_name_.find(name);
    return it != by_name_.end() ? it->second : bare_inside(name);
}
