// Reading XML replies: the token reader XML_PARSER, the line scan that
// picks values out of one line at a time, and the XML escape rules.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "rpc/miofile.h"
#include "rpc/str_util.h"

// Token kinds of the token reader.
enum {
    XML_PARSE_COMMENT = 1,
    XML_PARSE_EOF = 2,
    XML_PARSE_CDATA = 3,
    XML_PARSE_TAG = 4,
    XML_PARSE_DATA = 5,
};

constexpr int TAG_BUF_LEN = 4096;

// Reads tags and texts one at a time from a MIOFILE. Names are given
// without angle brackets, as the tag stands in parsed_tag; an end tag is
// "/name", an empty element "name/".
class XML_PARSER {
  public:
    char parsed_tag[TAG_BUF_LEN];  // the last token of the usual loop
    bool is_tag;                   // that token is a tag
    MIOFILE* f;

    explicit XML_PARSER(MIOFILE* in) : f(in) {}

    // The next tag or text into buffer: false, or true at the end of input.
    bool get(char* buffer, int size, bool& is_tag, char* attributes = nullptr, int attr_size = 0);
    // get into parsed_tag and is_tag.
    bool get_tag(char* attributes = nullptr, int attr_size = 0) {
        return get(parsed_tag, TAG_BUF_LEN, is_tag, attributes, attr_size);
    }
    // The same, returning the token kind; comments are skipped.
    int get_aux(char* buffer, int size, char* attributes, int attr_size);
    bool match_tag(const char* name) const { return !strcmp(parsed_tag, name); }

    // Typed reads of the element parsed_tag opened: false, reading
    // nothing, when parsed_tag is not name.
    bool parse_str(const char* name, char* buffer, int size);
    bool parse_string(const char* name, std::string& value);
    bool parse_int(const char* name, int& value);
    bool parse_double(const char* name, double& value);
    bool parse_ulong(const char* name, unsigned long& value);
    bool parse_ulonglong(const char* name, unsigned long long& value);
    bool parse_bool(const char* name, bool& value);

    // The document starts with tag name (after an XML declaration).
    bool parse_start(const char* name);
    // Raw text up to end_text, stripped: 0 or ERR_XML_PARSE.
    int element_contents(const char* end_text, char* buffer, int size);
    // Skips the element tag opened (nested elements too): 0, or
    // ERR_XML_PARSE at the end of input.
    int skip_unexpected(const char* tag, bool verbose, const char* where);
    int skip_unexpected(bool verbose = false, const char* where = "") {
        return skip_unexpected(parsed_tag, verbose, where);
    }
    // The whole element parsed_tag opened as text: 0 or ERR_XML_PARSE.
    int copy_element(std::string& out);

    // The steps of the token reader.
    bool scan_nonws(int& c);
    int scan_comment();
    int scan_cdata(char* buffer, int size);
    int scan_tag(char* buffer, int size, char* attributes, int attr_size);
    int copy_until_tag(char* buffer, int size);

  private:
    int read_in_token();
    int read_text_value(const char* name, char* buffer, int size);
    bool read_end_tag(const char* name);
    template <class T, class Convert>
    bool parse_number(const char* name, T& value, int size, Convert convert);
};

// ---- Line scan: a line is what MIOFILE::fgets returned.

// tag (usually with brackets) occurs in the line.
inline bool match_tag(const char* line, const char* tag) {
    return strstr(line, tag) != nullptr;
}
inline bool match_tag(const std::string& line, const char* tag) {
    return line.find(tag) != std::string::npos;
}

// The text after tag up to the next "<" on the line, stripped and
// unescaped, at most size - 1 bytes.
bool parse_str(const char* line, const char* tag, char* buffer, int size);
bool parse_str(const char* line, const char* tag, std::string& value);
// The number after tag (base 0, stored as int); fails when errno is set.
bool parse_int(const char* line, const char* tag, int& value);
// The number after tag; fails when errno is set or it is not finite.
bool parse_double(const char* line, const char* tag, double& value);
// The number at the start of text as the two above convert what follows
// their tag: strtol base 0 (parse_int_at narrows to int), strtod in the
// "C" locale; the same failures.
bool parse_long_at(const char* text, long& value);
bool parse_int_at(const char* text, int& value);
bool parse_double_at(const char* text, double& value);
// name without brackets: "<name/>" or "<name />" is true, "<name>n" is n != 0.
bool parse_bool(const char* line, const char* name, bool& value);
// The text between the first two double quotes after attribute, at most
// size - 1 bytes. Returns 0 when the attribute or a quote is missing,
// else the offset in text just past the closing quote.
int parse_attr(const char* text, const char* attribute, char* buffer, int size);

// Skips an element whose start tag is on line: 0 or ERR_XML_PARSE.
int skip_unrecognized(const char* line, MIOFILE& in);

// Lines up to one containing end_tag (not copied) into the emptied
// buffer: 0, or ERR_XML_PARSE at the end of input or when full.
int copy_element_contents(MIOFILE& in, const char* end_tag, char* buffer, int size);
int copy_element_contents(FILE* in, const char* end_tag, char* buffer, int size);
int copy_element_contents(FILE* in, const char* end_tag, std::string& out);
int copy_element_contents(MIOFILE& in, const char* end_tag, std::string& out);
// The lines before the one holding end_tag in a new malloc buffer.
int dup_element_contents(FILE* in, const char* end_tag, char** out);
// "<name>\n", the lines up to "</name>", "</name>\n" in a new malloc buffer.
int dup_element(FILE* in, const char* name, char** out);
// Copies in to out: 0 or ERR_FWRITE.
int copy_stream(FILE* in, FILE* out);
// Grows text (malloc memory or null) and appends: 0 or ERR_MALLOC.
int strcatdup(char*& text, const char* append);

// Replaces what lies between the first start_tag and the end_tag after
// it (the tail moved is at most 4095 bytes). False, unchanged, when a tag
// is missing or the result would not fit size bytes.
bool replace_element_contents(char* text, size_t size, const char* start_tag, const char* end_tag,
                              const char* replacement);
// Removes start_tag through the end_tag after it; false when missing.
bool remove_element(char* text, const char* start_tag, const char* end_tag);
// Replaces the first old_text by new_text (the tail moved is at most 4095
// bytes); false, unchanged, when absent or the result would not fit size.
bool str_replace(char* text, size_t size, const char* old_text, const char* new_text);
// The named venue's text, or in without any venue blocks; at most
// out_size - 1 bytes.
void extract_venue(const char* in, const char* venue_name, char* out, size_t out_size);
// The next line of an in-memory text without its "\n"; null when no "\n"
// is left.
char* sgets(char* buffer, int size, char*& cursor);

// XML text escapes; out holds size bytes.
void xml_escape(const char* in, char* out, int size);
void non_ascii_escape(const char* in, char* out, int size);
void xml_unescape(char* text);
void xml_unescape(std::string& text);
