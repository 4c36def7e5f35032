#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rpc/error_numbers.h"
#include "rpc/parse.h"

// One field of a line-scanned record: the tag searched for in a line
// ("<name>" with brackets, or a bare name found anywhere in the line) and
// the reader that tries to set the field from the line. A reader returns
// true when the line set its field.
template <class R>
struct LINE_FIELD {
    const char* tag;
    bool (*read)(R& record, const char* tag, const char* line, MIOFILE& in);
};

// Which fields of a table could read a line. Most reply lines hold one
// element, "<x>text</x>", "<x/>", "<x>" or "</x>"; for those only fields
// whose tag is "<x>" or x, and bare tags that occur inside x, can match,
// because the text holds neither "<" nor ">". Any other line may match
// every field. The readers themselves still decide, so a line is handled
// exactly as if every field had been tried in table order.
class LINE_CANDIDATES {
  public:
    using MASK = std::uint64_t;  // bit i: field i of the table

    explicit LINE_CANDIDATES(const std::vector<const char*>& tags);
    MASK of(const char* line) const;

  private:
    MASK all_ = 0;
    std::vector<std::string> bare_;  // bare tags, with their bits
    std::vector<MASK> bare_bits_;
    struct NAME_HASH {
        using is_transparent = void;
        size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    std::unordered_map<std::string, MASK, NAME_HASH, std::equal_to<>> by_name_;

    MASK bare_inside(std::string_view name) const;
};

// A table of line fields in the order they are tried on a line.
template <class R>
class LINE_TABLE {
  public:
    using MASK = LINE_CANDIDATES::MASK;

    LINE_TABLE(std::initializer_list<LINE_FIELD<R>> fields)
        : fields_(fields), candidates_(tags(fields_)) {}

    // The first field not in done that reads the line sets its field;
    // returns its bit, or 0 when none reads.
    MASK read_first(R& record, const char* line, MIOFILE& in, MASK done = 0) const {
        for (MASK left = candidates_.of(line) & ~done; left; left &= left - 1) {
            int i = std::countr_zero(left);
            const LINE_FIELD<R>& field = fields_[i];
            if (field.read(record, field.tag, line, in))
                return MASK(1) << i;
        }
        return 0;
    }

    // Line scan of a record up to a line holding end_tag, where the first
    // field that reads a line sets it and a later line overwrites.
    // 0, or -112 at the end of the text.
    int scan(R& record, MIOFILE& in, const char* end_tag) const {
        char line[256];
        while (in.fgets(line, sizeof line)) {
            if (strstr(line, end_tag))
                return 0;
            read_first(record, line, in);
        }
        return ERR_XML_PARSE;
    }

  private:
    std::vector<LINE_FIELD<R>> fields_;
    LINE_CANDIDATES candidates_;

    static std::vector<const char*> tags(const std::vector<LINE_FIELD<R>>& fields) {
        std::vector<const char*> out;
        for (const auto& field : fields)
            out.push_back(field.tag);
        return out;
    }
};

// Readers for the common field kinds, with the line forms of the scan:
// strings up to the next "<", numbers right after the tag, flags by name.
namespace line_field {

template <class T>
struct member;
template <class R, class V>
struct member<V R::*> {
    using record = R;
};
template <auto F>
using record_of = typename member<decltype(F)>::record;

template <auto F>
bool string(record_of<F>& r, const char* tag, const char* line, MIOFILE&) {
    return parse_str(line, tag, r.*F);
}
template <auto F>
bool integer(record_of<F>& r, const char* tag, const char* line, MIOFILE&) {
    return parse_int(line, tag, r.*F);
}
template <auto F>
bool real(record_of<F>& r, const char* tag, const char* line, MIOFILE&) {
    return parse_double(line, tag, r.*F);
}
template <auto F>
bool flag(record_of<F>& r, const char* tag, const char* line, MIOFILE&) {
    return parse_bool(line, tag, r.*F);
}
// Set when the tag occurs in the line at all.
template <auto F>
bool present(record_of<F>& r, const char* tag, const char* line, MIOFILE&) {
    if (!strstr(line, tag))
        return false;
    r.*F = true;
    return true;
}

}  // namespace line_field
