// The line scan: values picked out of one line at a time, and the
// routines that copy or edit whole elements line by line.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rpc/error_numbers.h"
#include "rpc/parse.h"
#include "rpc/str_util.h"
#include "rpc/util.h"

// ---- Line scan

bool parse_str(const char* line, const char* tag, char* buffer, int size) {
    // Finds the first occurrence of tag anywhere in the line, then takes the text between the next
    // '>' and the next '<', so tag works with or without its brackets. The copy is cut to size - 1
    // bytes before whitespace is stripped and entities are decoded. Example: line "<name> a&amp;b
    // </name>" with tag "<name>" gives " a&amp;b ", then "a&amp;b", then "a&b".
    const char* p = strstr(line, tag);
    if (!p || size <= 0)
        return false;
    p = strchr(p, '>');
    if (!p)
        return false;
    p++;
    const char* q = strchr(p, '<');
    if (!q)
        return false;
    size_t n = q - p;
    if (n > static_cast<size_t>(size - 1))
        n = size - 1;
    memcpy(buffer, p, n);
    buffer[n] = 0;
    strip_whitespace(buffer);
    xml_unescape(buffer);
    return true;
}

bool parse_str(const char* line, const char* tag, std::string& value) {
    // Values longer than 1023 bytes are cut to that length; value is left untouched when the line
    // holds no such element.
    char buffer[1024];
    if (!parse_str(line, tag, buffer, sizeof buffer))
        return false;
    value = buffer;
    return true;
}

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Decimal numbers as clients write them ("42", "-7", "1700000000.000000")
// are converted here; everything else (signs, spaces, octal, hexadecimal,
// exponents, long numbers) by the C library, whose results these match.
//
// An integer of 1 to 18 digits without a leading 0, or a lone 0, not
// followed by anything strtol in base 0 would read on.
bool plain_long(const char* p, long& value) {
    // Returns false instead of guessing, so the caller falls back to strtol; false never means a
    // bad number. Leading spaces, a plus sign or a bare sign give no digits here. Example: "0x1F"
    // and "017" are refused at the leading 0 and left to base 0 (31 and 15), while "42</x>" gives
    // 42 because '<' ends the digits.
    bool negative = *p == '-';
    if (negative)
        p++;
    if (*p == '0') {
        if (is_digit(p[1]) || p[1] == 'x' || p[1] == 'X')
            return false;
        value = 0;
        return true;
    }
    long n = 0;
    int digits = 0;
    // Stopping at 18 digits keeps n below 10^18; a 19th digit makes the test below fail, so strtol
    // takes the number and reports its range.
    for (; is_digit(*p) && digits < 18; p++, digits++)
        n = n * 10 + (*p - '0');
    if (!digits || is_digit(*p))
        return false;
    value = negative ? -n : n;
    return true;
}

// A decimal whose digits, read as one integer without the zeros that end
// its decimals, stay within 2^53 and that has at most 22 decimals left:
// that integer and the power of ten are both exact doubles, so one
// correctly rounded division gives the correctly rounded value, which is
// what strtod gives.
bool plain_double(const char* p, double& value) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Integers up to 2^53 are exact in a double, and so is every power of ten in the table.
    constexpr std::int64_t kExact = std::int64_t(1) << 53;
    bool negative = *p == '-';
    if (negative)
        p++;
    // A text starting with '.', a plus sign or a space is left to strtod.
    if (!is_digit(*p))
        return false;
    const char* start = p;
    std::int64_t digits = 0;
    for (; is_digit(*p); p++) {
        digits = digits * 10 + (*p - '0');
        if (digits > kExact)
            return false;
    }
    int decimals = 0;
    if (*p == '.') {
        int zeros = 0;  // decimal zeros not yet taken into digits
        // Zeros are only counted, and multiplied in when a later nonzero digit arrives, so
        // trailing zeros never enlarge digits or decimals. Example: "2.50" gives digits 25 and
        // decimals 1, so 25 / 1e1 = 2.5; "1700000000.000000" keeps digits 1700000000 and decimals
        // 0.
        for (p++; is_digit(*p); p++) {
            if (*p == '0') {
                zeros++;
                continue;
            }
            // Each pending zero and the new digit's own place shift digits one decimal left; the
            // bound is checked after every multiply, so digits stays below ten times 2^53 and the
            // int64 cannot overflow.
            for (; zeros >= 0; zeros--, decimals++) {
                digits *= 10;
                if (digits > kExact)
                    return false;
            }
            digits += *p - '0';
            zeros = 0;
            if (digits > kExact || decimals > 22)
                return false;
        }
    }
    // An exponent, or the x of a hexadecimal number after "0", is read on.
    if (*p == 'e' || *p == 'E' || ((*p == 'x' || *p == 'X') && p - start == 1 && *start == '0'))
        return false;
    const double magnitude = static_cast<double>(digits) / kPow10[decimals];
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

bool parse_long_at(const char* text, long& value) {
    if (plain_long(text, value))
        return true;
    // errno is cleared first so that only this call's range error counts. In base 0 strtol also
    // takes 0x hexadecimal, leading-0 octal, leading whitespace and a plus sign; on failure value
    // is left unchanged.
    errno = 0;
    long number = strtol(text, nullptr, 0);
    if (errno)
        return false;
    value = number;
    return true;
}

bool parse_int_at(const char* text, int& value) {
    long number;
    if (!parse_long_at(text, number))
        return false;
    value = static_cast<int>(number);
    return true;
}

bool parse_double_at(const char* text, double& value) {
    if (plain_double(text, value))
        return true;
    errno = 0;
    // Overflow shows in errno, and texts such as inf or nan are refused by the finiteness test, so
    // value only receives finite numbers.
    double number = c_strtod(text, nullptr);
    if (errno || !boinc_is_finite(number))
        return false;
    value = number;
    return true;
}

bool parse_int(const char* line, const char* tag, int& value) {
    const char* p = strstr(line, tag);
    // The number is read right after the tag text, so tag is expected to include its closing '>',
    // and the conversion stops at the '<' of the end tag. Example: "<max_cpus>4</max_cpus>" with
    // tag "<max_cpus>" reads "4</max_cpus>" and yields 4.
    return p && parse_int_at(p + strlen(tag), value);
}

bool parse_double(const char* line, const char* tag, double& value) {
    const char* p = strstr(line, tag);
    return p && parse_double_at(p + strlen(tag), value);
}

bool parse_bool(const char* line, const char* name, bool& value) {
    // name comes without brackets; this strstr is a quick reject. The empty forms <name/> and
    // <name /> mean true; otherwise <name>N means N != 0, so <name>0</name> sets false and still
    // returns true.
    if (!strstr(line, name))
        return false;
    char tag[256];
    snprintf(tag, sizeof tag, "<%s/>", name);
    bool empty = strstr(line, tag);
    snprintf(tag, sizeof tag, "<%s />", name);
    if (empty || strstr(line, tag)) {
        value = true;
        return true;
    }
    snprintf(tag, sizeof tag, "<%s>", name);
    const char* p = strstr(line, tag);
    long number;
    if (!p || !parse_long_at(p + strlen(tag), number))
        return false;
    value = number != 0;
    return true;
}

int parse_attr(const char* text, const char* attribute, char* buffer, int size) {
    // buffer is emptied first, so it reads as empty whenever 0 is returned. The result is the
    // offset just past the closing quote, letting a caller resume scanning there. Example: text a
    // name="x" b with attribute name copies x and returns 10.
    if (size > 0)
        buffer[0] = 0;
    const char* p = strstr(text, attribute);
    if (!p)
        return 0;
    const char* open = strchr(p + strlen(attribute), '"');
    if (!open)
        return 0;
    const char* close = strchr(open + 1, '"');
    if (!close)
        return 0;
    if (size > 0) {
        size_t n = close - open - 1;
        if (n > static_cast<size_t>(size - 1))
            n = size - 1;
        memcpy(buffer, open + 1, n);
        buffer[n] = 0;
    }
    return static_cast<int>(close - text + 1);
}

int skip_unrecognized(const char* line, MIOFILE& in) {
    // Two '<' on the line mean the element closes on it, and a '/' before the '>' means it is
    // empty. Otherwise lines are read until one contains "</" plus everything between '<' and '>'
    // plus ">"; no '<', no '>' or end of input give ERR_XML_PARSE.
    const char* open = strchr(line, '<');
    if (!open)
        return ERR_XML_PARSE;
    if (strchr(open + 1, '<'))
        return 0;
    const char* close = strchr(open + 1, '>');
    if (!close)
        return ERR_XML_PARSE;
    if (close[-1] == '/')
        return 0;
    std::string end_tag = "</" + std::string(open + 1, close) + ">";
    char buffer[256];
    while (in.fgets(buffer, sizeof buffer)) {
        if (strstr(buffer, end_tag.c_str()))
            return 0;
    }
    return ERR_XML_PARSE;
}

// ---- Copying and editing whole elements

namespace {

// A line reader over a MIOFILE or a FILE, both with 256-byte lines.
struct LineSource {
    MIOFILE* mio = nullptr;
    FILE* file = nullptr;
    // mio is used whenever set; file is read only when mio is null.
    char* next(char* line) { return mio ? mio->fgets(line, 256) : fgets(line, 256, file); }
};

int copy_lines(LineSource in, const char* end_tag, char* buffer, int size) {
    if (size <= 0)
        return ERR_XML_PARSE;
    buffer[0] = 0;
    char line[256];
    size_t n = 0;
    // The line holding end_tag ends the copy and is not copied itself. Each kept line, newline
    // included, is appended with its terminator, and the test keeps one byte spare. Example: with
    // size 10 an 8-byte first line fits (0 + 8 + 2 = 10) but a 9-byte one fails. Overflow and end
    // of input both give ERR_XML_PARSE, leaving the partial copy in buffer.
    while (in.next(line)) {
        if (strstr(line, end_tag))
            return 0;
        size_t k = strlen(line);
        if (n + k + 2 > static_cast<size_t>(size))
            return ERR_XML_PARSE;
        memcpy(buffer + n, line, k + 1);
        n += k;
    }
    return ERR_XML_PARSE;
}

int copy_lines(LineSource in, const char* end_tag, std::string& out) {
    out.clear();
    char line[256];
    // Same rule as the buffer form, without a size limit; out keeps the lines read so far on
    // failure.
    while (in.next(line)) {
        if (strstr(line, end_tag))
            return 0;
        out += line;
    }
    return ERR_XML_PARSE;
}

// A malloc text that grows geometrically; the caller takes it over.
class GrowingText {
  public:
    ~GrowingText() { free(text); }
    // Capacity starts at 4096 on the first append, even of an empty text, and doubles until the
    // text plus its terminator fits. Example: length 4000 plus 200 bytes needs 4201, so 4096 grows
    // to 8192. On realloc failure the old block stays and the destructor frees it.
    bool append(const char* data) {
        size_t n = strlen(data);
        if (length + n + 1 > capacity) {
            size_t grown = capacity ? capacity : 4096;
            while (grown < length + n + 1)
                grown *= 2;
            char* p = static_cast<char*>(realloc(text, grown));
            if (!p)
                return false;
            text = p;
            capacity = grown;
        }
        memcpy(text + length, data, n + 1);
        length += n;
        return true;
    }
    // After release the destructor frees nothing; the caller must free the block.
    char* release() {
        char* p = text;
        text = nullptr;
        return p;
    }

  private:
    char* text = nullptr;
    size_t length = 0;
    size_t capacity = 0;
};

// Bounded copy of at most n bytes of from into out (out_size bytes).
void copy_bounded(char* out, size_t out_size, const char* from, size_t n) {
    // A zero out_size writes nothing; memmove lets from overlap out.
    if (!out_size)
        return;
    if (n > out_size - 1)
        n = out_size - 1;
    memmove(out, from, n);
    out[n] = 0;
}

constexpr size_t MAX_TAIL = 4095;

// Writes replacement at at and the tail behind it (at most 4095 bytes of
// it), when all fits the text's size bytes.
bool splice(char* text, size_t size, char* at, const char* replacement, const char* tail) {
    // The tail is saved first because a longer replacement would overwrite it in place; nothing is
    // written when the result would not fit. Example: size 20, text <a>old</a>, at just after <a>,
    // replacement newer, tail </a>: 3 + 5 + 4 + 1 = 13 fits and gives <a>newer</a>.
    std::string kept(tail, strnlen(tail, MAX_TAIL));
    size_t k = strlen(replacement);
    if (static_cast<size_t>(at - text) + k + kept.size() + 1 > size)
        return false;
    memmove(at, replacement, k);
    memcpy(at + k, kept.c_str(), kept.size() + 1);
    return true;
}

}  // namespace

int copy_element_contents(MIOFILE& in, const char* end_tag, char* buffer, int size) {
    return copy_lines(LineSource{&in, nullptr}, end_tag, buffer, size);
}

int copy_element_contents(FILE* in, const char* end_tag, char* buffer, int size) {
    return copy_lines(LineSource{nullptr, in}, end_tag, buffer, size);
}

int copy_element_contents(FILE* in, const char* end_tag, std::string& out) {
    return copy_lines(LineSource{nullptr, in}, end_tag, out);
}

int copy_element_contents(MIOFILE& in, const char* end_tag, std::string& out) {
    // Only this form reports a missing end tag on stderr.
    int result = copy_lines(LineSource{&in, nullptr}, end_tag, out);
    if (result)
        fprintf(stderr, "copy_element_contents(): no end tag\n");
    return result;
}

int dup_element_contents(FILE* in, const char* end_tag, char** out) {
    GrowingText text;
    // Appending the empty text allocates at once, so an element ending on its first line still
    // yields an empty, non-null string. *out is set only on success; on failure the partial text
    // is freed with text.
    if (!text.append(""))
        return ERR_MALLOC;
    char line[256];
    while (fgets(line, sizeof line, in)) {
        if (strstr(line, end_tag)) {
            *out = text.release();
            return 0;
        }
        if (!text.append(line))
            return ERR_MALLOC;
    }
    return ERR_XML_PARSE;
}

int dup_element(FILE* in, const char* name, char** out) {
    // The start tag line, already read by the caller, is rebuilt as <name> and a newline; the line
    // holding the end tag becomes </name> and a newline, dropping anything else on it.
    std::string start_tag = std::string("<") + name + ">\n";
    std::string end_tag = std::string("</") + name + ">";
    GrowingText text;
    if (!text.append(start_tag.c_str()))
        return ERR_MALLOC;
    char line[256];
    while (fgets(line, sizeof line, in)) {
        if (strstr(line, end_tag.c_str())) {
            if (!text.append((end_tag + "\n").c_str()))
                return ERR_MALLOC;
            *out = text.release();
            return 0;
        }
        if (!text.append(line))
            return ERR_MALLOC;
    }
    return ERR_XML_PARSE;
}

int copy_stream(FILE* in, FILE* out) {
    char block[1024];
    for (;;) {
        // A read shorter than the block, after its bytes are written, is taken as the end of
        // input.
        size_t n = fread(block, 1, sizeof block, in);
        if (n && fwrite(block, 1, n, out) != n)
            return ERR_FWRITE;
        if (n < sizeof block)
            return 0;
    }
}

int strcatdup(char*& text, const char* append) {
    // text may be null to start a new string, since realloc of null allocates; on failure text is
    // unchanged and still owned by the caller.
    size_t have = text ? strlen(text) : 0;
    size_t n = strlen(append);
    char* p = static_cast<char*>(realloc(text, have + n + 1));
    if (!p)
        return ERR_MALLOC;
    memcpy(p + have, append, n + 1);
    text = p;
    return 0;
}

bool replace_element_contents(char* text, size_t size, const char* start_tag, const char* end_tag,
                              const char* replacement) {
    // Uses the first start_tag and the first end_tag after it, keeping both tags; false with text
    // unchanged when either is missing or the result would not fit size.
    char* p = strstr(text, start_tag);
    if (!p)
        return false;
    p += strlen(start_tag);
    char* q = strstr(p, end_tag);
    if (!q)
        return false;
    return splice(text, size, p, replacement, q);
}

bool remove_element(char* text, const char* start_tag, const char* end_tag) {
    // Removes from the first start_tag through the end of the first end_tag after it, moving the
    // rest of the text down.
    char* p = strstr(text, start_tag);
    if (!p)
        return false;
    char* q = strstr(p + strlen(start_tag), end_tag);
    if (!q)
        return false;
    strcpy_overlap(p, q + strlen(end_tag));
    return true;
}

bool str_replace(char* text, size_t size, const char* old_text, const char* new_text) {
    // Only the first occurrence of old_text is replaced.
    char* p = strstr(text, old_text);
    if (!p)
        return false;
    return splice(text, size, p, new_text, p + strlen(old_text));
}

void extract_venue(const char* in, const char* venue_name, char* out, size_t out_size) {
    std::string marker = std::string("<venue name=\"") + venue_name + "\">";
    // With the named venue present, its body up to the next </venue, or to the end of in, is
    // copied. Otherwise in is copied with every venue element cut out, and a venue without
    // </venue> drops everything from its start. Example: <a/><venue name="home">X</venue><b/>
    // gives X for home and <a/><b/> for any other name.
    if (const char* p = strstr(in, marker.c_str())) {
        p += marker.size();
        const char* q = strstr(p, "</venue");
        copy_bounded(out, out_size, p, q ? q - p : strlen(p));
        return;
    }
    std::string rest;
    for (const char* p = in;;) {
        const char* venue = strstr(p, "<venue");
        if (!venue) {
            rest += p;
            break;
        }
        rest.append(p, venue);
        const char* end = strstr(venue, "</venue>");
        if (!end)
            break;
        p = end + strlen("</venue>");
    }
    copy_bounded(out, out_size, rest.c_str(), rest.size());
}

char* sgets(char* buffer, int size, char*& cursor) {
    // Copies up to the next newline, without it, cut to size - 1 bytes, and moves cursor past the
    // newline; a last line with no newline is never returned.
    char* newline = strchr(cursor, '\n');
    if (!newline || size <= 0)
        return nullptr;
    copy_bounded(buffer, size, cursor, newline - cursor);
    cursor = newline + 1;
    return buffer;
}

// ---- Escapes

namespace {

// One escaping pass; markup also escapes "<", "&" and control bytes.
void escape(const char* in, char* out, int size, bool markup) {
    if (size <= 0)
        return;
    int n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(in); *p; p++) {
        unsigned char c = *p;
        char piece[8];
        int k = 1;
        // Bytes of 0x80 and above always become a decimal reference, e.g. 0xE9 as &#233;; markup
        // adds tab, newline and carriage return to these, escapes '<' and '&', and drops other
        // control bytes, while '>' and quotes pass through.
        if (c >= 0x80 || (markup && (c == '\t' || c == '\n' || c == '\r'))) {
            k = snprintf(piece, sizeof piece, "&#%d;", c);
        } else if (markup && c == '<') {
            memcpy(piece, "&lt;", k = 4);
        } else if (markup && c == '&') {
            memcpy(piece, "&amp;", k = 5);
        } else if (markup && c < 0x20) {
            k = 0;
        } else {
            piece[0] = static_cast<char>(c);
        }
        // A piece that would not fit with the terminator is dropped whole, so no reference is cut;
        // the second test stops once fewer than 8 bytes remain, so output can end before space
        // runs out.
        if (n + k >= size)
            break;
        memcpy(out + n, piece, k);
        n += k;
        if (n > size - 8)
            break;
    }
    out[n] = 0;
}

}  // namespace

void xml_escape(const char* in, char* out, int size) {
    escape(in, out, size, true);
}

void non_ascii_escape(const char* in, char* out, int size) {
    escape(in, out, size, false);
}

void xml_unescape(char* text) {
    static const struct {
        const char* entity;
        size_t length;
        char value;
    } named[] = {{"&lt;", 4, '<'},
                 {"&gt;", 4, '>'},
                 {"&quot;", 6, '"'},
                 {"&apos;", 6, '\''},
                 {"&amp;", 5, '&'}};
    // Decoding only shrinks the text, so it works in place with out trailing in, starting at the
    // first '&'.
    char* in = strchr(text, '&');
    if (!in)
        return;
    char* out = in;
    while (*in) {
        if (*in != '&') {
            *out++ = *in++;
            continue;
        }
        bool decoded = false;
        for (const auto& e : named) {
            if (!strncmp(in, e.entity, e.length)) {
                *out++ = e.value;
                in += e.length;
                decoded = true;
                break;
            }
        }
        if (decoded)
            continue;
        // Only decimal references are decoded and their low byte stored, so &#65; and &#321; both
        // give 'A' (321 & 0xFF = 65); &#x41; and unknown entities are copied literally.
        if (in[1] == '#' && is_digit(in[2])) {
            // The entity ends after the next ";" anywhere further on, or
            // right after its digits when none follows.
            char* digits_end;
            long number = strtol(in + 2, &digits_end, 10);
            *out++ = static_cast<char>(number & 0xFF);
            char* semicolon = strchr(in, ';');
            in = semicolon ? semicolon + 1 : digits_end;
            continue;
        }
        *out++ = *in++;
    }
    *out = 0;
}

void xml_unescape(std::string& text) {
    // The result is taken back through c_str, so a NUL decoded from &#0; or &#256; cuts the text
    // there.
    if (text.find('&') == std::string::npos)
        return;
    std::string work = text;
    xml_unescape(work.data());
    text = work.c_str();
}
