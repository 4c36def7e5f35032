/*
 * Turns a MIOFILE's bytes into tokens. get_aux skips whitespace, then either scan_tag reads a tag,
 * handing off to scan_comment or scan_cdata once the name reads "!--" or "![CDATA[", or
 * copy_until_tag reads a text up to the next "<". The typed reads take parsed_tag as the start tag
 * the caller's loop has just read, then consume the value token and the matching end tag. Over a
 * text buffer, names and texts are read by walking the pointer directly; over a FILE, one byte at
 * a time.
 */
#include "rpc/parse.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "rpc/error_numbers.h"
#include "rpc/str_util.h"
#include "rpc/util.h"

namespace {

// Example: ("/seqno", "seqno") is true, ("seqno", "seqno") is false.
bool is_end_tag_of(const char* tag, const char* name) {
    return tag[0] == '/' && !strcmp(tag + 1, name);
}

// Walks the common prefix, then needs the whole name matched and exactly "/" left. "seqno/" is
// true; "seqnox/" and "seqno" are false.
bool is_empty_element(const char* tag, const char* name) {
    while (*name && *tag == *name) {
        tag++;
        name++;
    }
    return !*name && tag[0] == '/' && tag[1] == 0;
}

// A byte that goes to a tag's name whatever came before it.
bool is_plain_name_byte(unsigned char c) {
    return c != '>' && c != 0 && c != 0xFF && !is_ascii_space(c);
}

bool ends_with(const char* text, size_t n, const char* tail, size_t tail_len) {
    return n >= tail_len && !memcmp(text + n - tail_len, tail, tail_len);
}

}  // namespace

// ---- Token reader

// A byte 0xFF inside a token ends a text buffer, as it always has.
int XML_PARSER::read_in_token() {
    // Over a FILE, 0xFF is returned as an ordinary byte.
    int c = f->_getc();
    return (c == 0xFF && !f->f) ? EOF : c;
}

bool XML_PARSER::scan_nonws(int& c) {
    for (;;) {
        c = f->_getc();
        // Unlike read_in_token, 0xFF ends the scan even when reading from a FILE.
        if (c == EOF || c == 0xFF)
            return true;
        if (!is_ascii_space(static_cast<unsigned char>(c)))
            return false;
    }
}

int XML_PARSER::scan_comment() {
    // The two bytes before the current one. Both start at 0, so the dashes of the opening "!--"
    // never count toward the closing "-->".
    int before_last = 0;
    int last = 0;
    for (;;) {
        int c = read_in_token();
        if (c == EOF)
            return XML_PARSE_EOF;
        if (c == '>' && last == '-' && before_last == '-')
            return XML_PARSE_COMMENT;
        before_last = last;
        last = c;
    }
}

// The section's bytes are stored from the buffer's start; a "]]>" that
// does not fit is never seen, and the section then runs to the end.
int XML_PARSER::scan_cdata(char* buffer, int size) {
    // Bytes past size - 9 are still read, so the cursor keeps moving, but they are dropped.
    // Example: "<![CDATA[ab]]>" stores "ab]]>". At the ">" the text ends with "]]>", so it is cut
    // at n - 3 = 2, leaving "ab".
    int room = size - 9;
    int n = 0;
    for (;;) {
        int c = read_in_token();
        if (c == EOF)
            return XML_PARSE_EOF;
        if (n >= room)
            continue;
        buffer[n++] = static_cast<char>(c);
        if (c == '>' && ends_with(buffer, n, "]]>", 3)) {
            buffer[n - 3] = 0;
            strip_whitespace(buffer);
            return XML_PARSE_CDATA;
        }
    }
}

int XML_PARSER::scan_tag(char* buffer, int size, char* attributes, int attr_size) {
    int n = 0;
    int attr_n = 0;
    int nread = 0;
    bool found_space = false;
    // A null attributes buffer is given size 0, so no attribute byte is ever written.
    if (!attributes)
        attr_size = 0;
    // The fast path stops at size - 1 bytes or at the first space, ">", NUL or 0xFF. The byte loop
    // below then finishes the tag from there.
    if (!f->f && *f->buf != '!') {
        // Fast path over a text buffer for the name's plain bytes; a tag
        // not starting with "!" can be neither a comment nor CDATA.
        const char* p = f->buf;
        while (n < size - 1 && is_plain_name_byte(static_cast<unsigned char>(*p))) {
            buffer[n++] = *p++;
        }
        // nread counts every byte of the tag read so far. The comment and CDATA checks therefore
        // fire only when exactly those first bytes form the name.
        nread = n;
        f->buf = p;
    }
    for (;;) {
        int c = read_in_token();
        if (c == EOF)
            return XML_PARSE_EOF;
        if (c == '>') {
            if (size > 0)
                buffer[n] = 0;
            if (attr_size > 0)
                attributes[attr_n] = 0;
            return XML_PARSE_TAG;
        }
        nread++;
        if (is_ascii_space(static_cast<unsigned char>(c))) {
            // The first whitespace ends the name; later ones belong to
            // the attributes.
            if (found_space && attr_n < attr_size - 1)
                attributes[attr_n++] = static_cast<char>(c);
            found_space = true;
        } else if (c == '/' || !found_space) {
            if (n < size - 1)
                buffer[n++] = static_cast<char>(c);
        } else if (attr_n < attr_size - 1) {
            attributes[attr_n++] = static_cast<char>(c);
        }
        if (nread == 3 && n == 3 && !memcmp(buffer, "!--", 3)) {
            int kind = scan_comment();
            // The name is cleared so that a comment leaves no tag text behind; get_aux then loops
            // to the next token.
            if (size > 0)
                buffer[0] = 0;
            return kind;
        }
        if (nread == 8 && n == 8 && !memcmp(buffer, "![CDATA[", 8))
            return scan_cdata(buffer, size);
    }
}

// Returns 0 when stopped before a "<", which is left unread for the next token, and 1 at the end
// of input. Text past size - 1 bytes is consumed but dropped.
int XML_PARSER::copy_until_tag(char* buffer, int size) {
    int n = 0;
    if (!f->f) {
        // Fast path over a text buffer, with the same end rules as below.
        const char* p = f->buf;
        for (;; p++) {
            unsigned char c = static_cast<unsigned char>(*p);
            if (c == '<' || c == 0 || c == 0xFF) {
                // The cursor stays on a "<" or a NUL and steps past a 0xFF, matching what the byte
                // loop below does.
                f->buf = c == 0xFF ? p + 1 : p;
                if (size > 0)
                    buffer[n] = 0;
                return c == '<' ? 0 : 1;
            }
            if (n < size - 1)
                buffer[n++] = static_cast<char>(c);
        }
    }
    for (;;) {
        int c = read_in_token();
        if (c == EOF) {
            if (size > 0)
                buffer[n] = 0;
            return 1;
        }
        if (c == '<') {
            f->_ungetc(c);
            if (size > 0)
                buffer[n] = 0;
            return 0;
        }
        if (n < size - 1)
            buffer[n++] = static_cast<char>(c);
    }
}

int XML_PARSER::get_aux(char* buffer, int size, char* attributes, int attr_size) {
    for (;;) {
        int c;
        if (scan_nonws(c))
            return XML_PARSE_EOF;
        if (c == '<') {
            int kind = scan_tag(buffer, size, attributes, attr_size);
            if (kind == XML_PARSE_COMMENT)
                continue;
            return kind;
        }
        // c has already been consumed, so it becomes the text's first byte. Example: "  42 <"
        // gives c = '4', copies "2 ", and stripping leaves "42". With size 1 the byte is dropped.
        int end;
        if (size > 1) {
            buffer[0] = static_cast<char>(c);
            end = copy_until_tag(buffer + 1, size - 1);
        } else {
            end = copy_until_tag(buffer, size);
        }
        // Text that runs to the end of input with no "<" after it is reported as the end, not as
        // data.
        if (end)
            return XML_PARSE_EOF;
        strip_whitespace(buffer);
        return XML_PARSE_DATA;
    }
}

bool XML_PARSER::get(char* buffer, int size, bool& tag, char* attributes, int attr_size) {
    int kind = get_aux(buffer, size, attributes, attr_size);
    if (kind == XML_PARSE_EOF)
        return true;
    // The tag flag is written only for a real token; at the end it keeps its old value.
    tag = kind == XML_PARSE_TAG;
    return false;
}

// ---- Typed reads

bool XML_PARSER::read_end_tag(const char* name) {
    char tag[TAG_BUF_LEN];
    // Uses the member is_tag as its flag, so afterwards is_tag describes this end tag while
    // parsed_tag still holds the start tag.
    if (get(tag, sizeof tag, is_tag))
        return false;
    return is_tag && is_end_tag_of(tag, name);
}

// The token after the start tag: its kind, or 0 for the element's own end
// tag (an empty value), or XML_PARSE_EOF for anything unusable.
int XML_PARSER::read_text_value(const char* name, char* buffer, int size) {
    // size bounds the value text, so a caller can read less than its buffer holds.
    int kind = get_aux(buffer, size, nullptr, 0);
    if (kind == XML_PARSE_TAG)
        return is_end_tag_of(buffer, name) ? 0 : XML_PARSE_EOF;
    return kind;
}

// Example: "<title>a &amp; b</title>" reads the text "a &amp; b", checks the end tag, and
// unescapes it to "a & b". A CDATA value is returned as it stood.
bool XML_PARSER::parse_str(const char* name, char* buffer, int size) {
    if (size <= 0)
        return false;
    if (is_empty_element(parsed_tag, name)) {
        buffer[0] = 0;
        return true;
    }
    if (strcmp(parsed_tag, name))
        return false;
    int kind = read_text_value(name, buffer, size);
    if (kind == XML_PARSE_EOF)
        return false;
    if (kind == 0) {
        buffer[0] = 0;
        return true;
    }
    if (!read_end_tag(name))
        return false;
    if (kind != XML_PARSE_CDATA)
        xml_unescape(buffer);
    return true;
}

bool XML_PARSER::parse_string(const char* name, std::string& value) {
    // Records offer every token to several names, so this runs per token:
    // the name is checked first, and the large working buffer is made once
    // per thread, not per call. It is left unfilled: only the pages a long
    // value reaches are ever touched, not a quarter megabyte per thread.
    if (strcmp(parsed_tag, name) && !is_empty_element(parsed_tag, name))
        return false;
    constexpr int kBufferSize = 262144;
    thread_local const std::unique_ptr<char[]> buffer(new char[kBufferSize]);
    if (!parse_str(name, buffer.get(), kBufferSize))
        return false;
    // value is assigned only after a complete read, so on failure it keeps its previous content.
    value = buffer.get();
    return true;
}

template <class T, class Convert>
bool XML_PARSER::parse_number(const char* name, T& value, int size, Convert convert) {
    // Unlike parse_str, an empty-element form such as "seqno/" does not match here.
    // "<seqno></seqno>", however, gives 0.
    if (strcmp(parsed_tag, name))
        return false;
    char buffer[256];
    int kind = read_text_value(name, buffer, size);
    if (kind == XML_PARSE_EOF)
        return false;
    if (kind == 0) {
        value = 0;
        return true;
    }
    T number;
    if (!convert(buffer, number))
        return false;
    if (!read_end_tag(name))
        return false;
    // value changes only after both the conversion and the end tag succeed.
    value = number;
    return true;
}

// strtol and kin: the whole text, at least one character, errno not set.
template <class T, class Strto>
static bool convert_whole(const char* text, T& value, Strto strto) {
    char* end;
    // errno is cleared first, so only a range error from this call counts. end != text rejects an
    // empty text, and *end rejects trailing bytes. Example: "12" passes, "12abc" fails.
    errno = 0;
    value = static_cast<T>(strto(text, &end));
    return !errno && end != text && !*end;
}

bool XML_PARSER::parse_int(const char* name, int& value) {
    return parse_number(name, value, 256, [](const char* text, int& v) {
        return convert_whole(text, v, [](const char* s, char** e) { return strtol(s, e, 0); });
    });
}

bool XML_PARSER::parse_double(const char* name, double& value) {
    return parse_number(name, value, 256, [](const char* text, double& v) {
        return convert_whole(text, v, c_strtod);
    });
}

bool XML_PARSER::parse_ulong(const char* name, unsigned long& value) {
    return parse_number(name, value, 256, [](const char* text, unsigned long& v) {
        return convert_whole(text, v, [](const char* s, char** e) { return strtoul(s, e, 0); });
    });
}

// Hexadecimal from a "0x" on, else decimal.
bool XML_PARSER::parse_ulonglong(const char* name, unsigned long long& value) {
    return parse_number(name, value, 64, [](const char* text, unsigned long long& v) {
        // The whole text is searched, so anything before the first "0x" is not looked at. Example:
        // "0x1F" gives 31, and "255" gives 255 in base 10.
        const char* hex = strstr(text, "0x");
        if (!hex)
            hex = strstr(text, "0X");
        if (hex) {
            return convert_whole(hex, v,
                                 [](const char* s, char** e) { return strtoull(s, e, 16); });
        }
        return convert_whole(text, v, [](const char* s, char** e) { return strtoull(s, e, 10); });
    });
}

bool XML_PARSER::parse_bool(const char* name, bool& value) {
    // Example: "<is_private/>" is true, "<is_private>0</is_private>" is false.
    // "<is_private></is_private>" returns false because the token after the start tag is a tag,
    // not data.
    if (is_empty_element(parsed_tag, name)) {
        value = true;
        return true;
    }
    if (strcmp(parsed_tag, name))
        return false;
    char buffer[256];
    int kind = get_aux(buffer, sizeof buffer, nullptr, 0);
    if (kind != XML_PARSE_DATA && kind != XML_PARSE_CDATA)
        return false;
    char* end;
    long number = strtol(buffer, &end, 0);
    if (end == buffer || *end)
        return false;
    if (!read_end_tag(name))
        return false;
    value = number != 0;
    return true;
}

// ---- Whole elements

bool XML_PARSER::parse_start(const char* name) {
    if (get_tag() || !is_tag)
        return false;
    // One declaration tag such as "<?xml ...?>" may come first. The tag after it must then be
    // name.
    if (strstr(parsed_tag, "?xml") && (get_tag() || !is_tag))
        return false;
    return !strcmp(parsed_tag, name);
}

// Reads raw bytes, tags included, until they end with end_text. Example: end_text "</x>" and input
// "a<b/></x>" give "a<b/>". When the buffer fills first or input ends, the bytes read so far stay
// in buffer and ERR_XML_PARSE is returned.
int XML_PARSER::element_contents(const char* end_text, char* buffer, int size) {
    if (size <= 0)
        return ERR_XML_PARSE;
    size_t end_len = strlen(end_text);
    int n = 0;
    int result = ERR_XML_PARSE;
    while (n < size - 1) {
        int c = read_in_token();
        if (c == EOF)
            break;
        buffer[n++] = static_cast<char>(c);
        if (ends_with(buffer, n, end_text, end_len)) {
            n -= static_cast<int>(end_len);
            result = 0;
            break;
        }
    }
    buffer[n] = 0;
    strip_whitespace(buffer);
    return result;
}

// Iterative, so that deeply nested hostile input cannot exhaust the
// stack: the names of the open elements are kept NUL-separated in one
// string, which grows no larger than the input read.
int XML_PARSER::skip_unexpected(const char* tag, bool verbose, const char* where) {
    if (verbose)
        fprintf(stderr, "Unrecognized XML in %s: %s\n", where, tag);
    // An end tag or an empty element has no contents to skip.
    if (strchr(tag, '/'))
        return 0;
    // Example: tag "a" gives open "a" and starts {0}. Token "b" makes open "a\0b" and starts
    // {0,2}. "/b" matches the innermost name, so open shrinks back to "a". "/a" then closes the
    // outermost element and returns 0. End tags that do not match the innermost name are ignored.
    std::string open = tag;
    std::vector<size_t> starts{0};
    char token[TAG_BUF_LEN];
    bool token_is_tag;
    while (!get(token, sizeof token, token_is_tag)) {
        // Only tokens at the outermost level are printed.
        if (verbose && starts.size() == 1)
            fprintf(stderr, "Skipping: %s\n", token);
        if (!token_is_tag)
            continue;
        if (is_end_tag_of(token, open.c_str() + starts.back())) {
            if (starts.size() == 1)
                return 0;
            open.resize(starts.back() - 1);
            starts.pop_back();
        } else if (!strchr(token, '/')) {
            open.push_back(0);
            starts.push_back(open.size());
            open += token;
        }
    }
    return ERR_XML_PARSE;
}

int XML_PARSER::copy_element(std::string& out) {
    size_t n = strlen(parsed_tag);
    // "name/" is written as "<name/>" with nothing more to read. parsed_tag holds no attributes,
    // since get_tag stores them elsewhere.
    if (n && parsed_tag[n - 1] == '/') {
        out = std::string("<") + parsed_tag + ">";
        return 0;
    }
    if (strchr(parsed_tag, '/'))
        return ERR_XML_PARSE;
    out = std::string("<") + parsed_tag + ">";
    std::string end_tag = std::string("</") + parsed_tag + ">";
    char window[1024];
    size_t k = 0;
    // The element's raw text, nested tags included, must end within 1023 bytes or ERR_XML_PARSE is
    // returned. Example: " x </a>" after "<a>" gives "<a>x</a>".
    while (k < sizeof window - 1) {
        int c = read_in_token();
        if (c == EOF)
            return ERR_XML_PARSE;
        window[k++] = static_cast<char>(c);
        if (ends_with(window, k, end_tag.c_str(), end_tag.size())) {
            window[k - end_tag.size()] = 0;
            strip_whitespace(window);
            out += window;
            out += end_tag;
            return 0;
        }
    }
    return ERR_XML_PARSE;
}
