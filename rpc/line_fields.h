#pragma once

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rpc/error_numbers.h"
#include "rpc/parse.h"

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
    // Of an ELEMENT: the text after "<x>" up to the next "<" or the end of
    // the line; closed when a "<" follows it. "<x/>" is empty, with no text.
    std::string_view value;
    bool closed = false;
    bool empty = false;

    explicit LINE_SHAPE(const char* line);
    // Whether the line contains end_tag, a closing tag "</name>".
    bool holds(std::string_view end_tag) const;
};

// One field of a line-scanned record: the tag searched for in a line
// ("<name>" with brackets, or a bare name found anywhere in the line) and
// the reader that tries to set the field from the line (it is handed the
// tag). A reader returns true when the line set its field. The common
// kinds (line_field below) also read a one-element line whose element the
// tag names from its shape, with the same result as the reader.
template <class R>
struct LINE_FIELD {
    using READ = bool (*)(R& record, const char* tag, const char* line, MIOFILE& in);
    using TAKE = bool (*)(R& record, const char* tag, const LINE_SHAPE& line);

    const char* tag;
    READ read;
    TAKE take = nullptr;

    LINE_FIELD(const char* t, READ r) : tag(t), read(r) {}
    template <class KIND>
    LINE_FIELD(const char* t, KIND) : tag(t), read(KIND::read), take(KIND::take) {
        assert(KIND::bare || t[0] == '<');
    }
};

// Which fields of a table could read a line. For a one-element line only
// fields whose tag is "<x>" or x, and bare tags that occur inside x, can
// read it: a bracketed tag, "<name/>" or "<name>" can only start at the
// "<" before x, and a bare string tag found later finds no "<" after the
// next ">" (bare tags are only used for flags and strings; a bare number
// would read after its name in the text too). Any other line may be read by every field. The
// readers still decide, so a line is handled exactly as if every field had been tried.
class LINE_CANDIDATES {
  public:
    using MASK = std::uint64_t;  // bit i: field i of the table

    // The fields that could read a line, and among them those whose tag
    // names the line's one element exactly.
    struct FOUND {
        MASK could = 0;
        MASK exact = 0;
    };

    // The tags must outlive the candidates (the tables hold literals).
    explicit LINE_CANDIDATES(const std::vector<const char*>& tags);
    FOUND of(const LINE_SHAPE& line) const;

  private:
    // A name in a form that compares without a call.
    struct KEY {
        std::uint64_t head = 0, tail = 0;
        size_t size = 0;
        KEY() = default;
        explicit KEY(std::string_view name);
        size_t hash() const;
        bool operator==(const KEY&) const = default;
    };
    struct SLOT {
        std::string_view name;  // into the table's tags; empty: a free slot
        KEY key;
        MASK bits = 0;
        MASK exact = 0;
    };
    MASK all_ = 0;
    std::vector<std::string> bare_;  // bare tags, with their bits
    std::vector<MASK> bare_bits_;
    std::vector<SLOT> slots_;  // open addressing by element name

    MASK bare_inside(std::string_view name) const;
    size_t slot_of(std::string_view name, const KEY& key) const;
};

// A table of line fields in the order they are tried on a line.
template <class R>
class LINE_TABLE {
  public:
    using MASK = LINE_CANDIDATES::MASK;

    LINE_TABLE(std::initializer_list<LINE_FIELD<R>> fields)
        : LINE_TABLE(std::vector<LINE_FIELD<R>>(fields)) {}
    explicit LINE_TABLE(std::vector<LINE_FIELD<R>> fields)
        : fields_(std::move(fields)), candidates_(tags(fields_)) {}

    // The first field not in done that reads the line sets its field;
    // returns its bit, or 0 when none reads.
    MASK read_first(R& record, const LINE_SHAPE& line, MIOFILE& in, MASK done = 0) const {
        const LINE_CANDIDATES::FOUND found = candidates_.of(line);
        for (MASK left = found.could & ~done; left; left &= left - 1) {
            int i = std::countr_zero(left);
            const LINE_FIELD<R>& field = fields_[i];
            const MASK bit = MASK(1) << i;
            const bool read = field.take && (found.exact & bit)
                                  ? field.take(record, field.tag, line)
                                  : field.read(record, field.tag, line.text, in);
            if (read)
                return bit;
        }
        return 0;
    }
    MASK read_first(R& record, const char* line, MIOFILE& in, MASK done = 0) const {
        return read_first(record, LINE_SHAPE(line), in, done);
    }

    // Line scan of a record up to a line holding end_tag, where the first
    // field that reads a line sets it and a later line overwrites.
    // 0, or -112 at the end of the text.
    int scan(R& record, MIOFILE& in, std::string_view end_tag) const {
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

// The take readers get a one-element line "<x>text</y>", "<x>text" or
// "<x/>" whose x the tag names: the tag is "<x>" or the bare x.
inline bool bracketed(const char* tag) {
    return tag[0] == '<';
}
// Where the line forms of the number readers start converting: right
// after the tag text.
inline const char* after_tag(const char* tag, const LINE_SHAPE& line) {
    return bracketed(tag) ? line.value.data() : line.name.data() + line.name.size();
}
// The stripped, unescaped text of the element, as parse_str reads it.
void take_text(const LINE_SHAPE& line, std::string& value);

template <auto F>
struct STRING {
    static constexpr bool bare = true;
    static bool read(record_of<F>& r, const char* tag, const char* line, MIOFILE&) {
        return parse_str(line, tag, r.*F);
    }
    // "<x/>" holds no "<x>", and after its ">" no "<" follows.
    static bool take(record_of<F>& r, const char*, const LINE_SHAPE& line) {
        if (line.empty || !line.closed)
            return false;
        take_text(line, r.*F);
        return true;
    }
};
template <auto F>
struct INTEGER {
    static constexpr bool bare = false;
    static bool read(record_of<F>& r, const char* tag, const char* line, MIOFILE&) {
        return parse_int(line, tag, r.*F);
    }
    static bool take(record_of<F>& r, const char* tag, const LINE_SHAPE& line) {
        if (line.empty && bracketed(tag))
            return false;
        return parse_int_at(after_tag(tag, line), r.*F);
    }
};
template <auto F>
struct REAL {
    static constexpr bool bare = false;
    static bool read(record_of<F>& r, const char* tag, const char* line, MIOFILE&) {
        return parse_double(line, tag, r.*F);
    }
    static bool take(record_of<F>& r, const char* tag, const LINE_SHAPE& line) {
        if (line.empty && bracketed(tag))
            return false;
        return parse_double_at(after_tag(tag, line), r.*F);
    }
};
template <auto F>
struct FLAG {
    static constexpr bool bare = true;
    static bool read(record_of<F>& r, const char* tag, const char* line, MIOFILE&) {
        return parse_bool(line, tag, r.*F);
    }
    // Flags are named bare: "<x/>" is true, "<x>n" is n != 0.
    static bool take(record_of<F>& r, const char* tag, const LINE_SHAPE& line) {
        if (bracketed(tag))
            return parse_bool(line.text, tag, r.*F);
        if (line.empty) {
            r.*F = true;
            return true;
        }
        long number;
        if (!parse_long_at(line.value.data(), number))
            return false;
        r.*F = number != 0;
        return true;
    }
};
// Set when the tag occurs in the line at all.
template <auto F>
struct PRESENT {
    static constexpr bool bare = false;
    static bool read(record_of<F>& r, const char* tag, const char* line, MIOFILE&) {
        if (!strstr(line, tag))
            return false;
        r.*F = true;
        return true;
    }
    static bool take(record_of<F>& r, const char* tag, const LINE_SHAPE& line) {
        if (line.empty && bracketed(tag))
            return false;
        r.*F = true;
        return true;
    }
};

template <auto F>
inline constexpr STRING<F> string{};
template <auto F>
inline constexpr INTEGER<F> integer{};
template <auto F>
inline constexpr REAL<F> real{};
template <auto F>
inline constexpr FLAG<F> flag{};
template <auto F>
inline constexpr PRESENT<F> present{};

}  // namespace line_field
