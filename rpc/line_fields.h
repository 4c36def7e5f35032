#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "rpc/error_numbers.h"
#include "rpc/parse.h"

// One field of a line-scanned record: the tag searched for in a line
// ("<name>" with brackets, or a bare name found anywhere in the line) and
// the reader that tries to set the field from the line (it is handed the
// tag). A reader returns true when the line set its field.
template <class R>
struct LINE_FIELD {
    const char* tag;
    bool (*read)(R& record, const char* tag, const char* line, MIOFILE& in);
};

// A reply line and, when it holds a single element, that element's names.
// Most reply lines do: "<x>text</y>", "<x>text", "<x/>" or "</x>", where
// the text holds neither "<" nor ">". Found in one pass over the line.
class LINE_SHAPE {
  public:
    enum KIND { OTHER, END_TAG, ELEMENT };

    const char* text;
    KIND kind = OTHER;
    std::string_view name;   // x
    std::string_view close;  // y of a closing "</y>"; empty when there is none

    explicit LINE_SHAPE(const char* line);
    // Whether the line contains end_tag, a closing tag "</name>".
    bool holds(const char* end_tag) const;
};

// Which fields of a table could read a line. For a one-element line only
// fields whose tag is "<x>" or x, and bare tags that occur inside x, can
// read it: a bracketed tag, "<name/>" or "<name>" can only start at the
// "<" before x, and a bare string tag found later finds no "<" after the
// next ">". Any other line may be read by every field. The readers still
// decide, so a line is handled exactly as if every field had been tried.
class LINE_CANDIDATES {
  public:
    using MASK = std::uint64_t;  // bit i: field i of the table

    // The tags must outlive the candidates (the tables hold literals).
    explicit LINE_CANDIDATES(const std::vector<const char*>& tags);
    MASK of(const LINE_SHAPE& line) const;

  private:
    struct SLOT {
        std::string_view name;  // into the table's tags; empty: a free slot
        MASK bits = 0;
    };
    MASK all_ = 0;
    std::vector<std::string> bare_;  // bare tags, with their bits
    std::vector<MASK> bare_bits_;
    std::vector<SLOT> slots_;  // open addressing by element name

    MASK bare_inside(std::string_view name) const;
    size_t slot_of(std::string_view name) const;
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
    MASK read_first(R& record, const LINE_SHAPE& line, MIOFILE& in, MASK done = 0) const {
        for (MASK left = candidates_.of(line) & ~done; left; left &= left - 1) {
            int i = std::countr_zero(left);
            const LINE_FIELD<R>& field = fields_[i];
            if (field.read(record, field.tag, line.text, in))
                return MASK(1) << i;
        }
        return 0;
    }
    MASK read_first(R& record, const char* line, MIOFILE& in, MASK done = 0) const {
        return read_first(record, LINE_SHAPE(line), in, done);
    }

    // Line scan of a record up to a line holding end_tag, where the first
    // field that reads a line sets it and a later line overwrites.
    // 0, or -112 at the end of the text.
    int scan(R& record, MIOFILE& in, const char* end_tag) const {
        char buffer[256];
        while (in.fgets(buffer, sizeof buffer)) {
            LINE_SHAPE line(buffer);
            if (line.holds(end_tag))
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
