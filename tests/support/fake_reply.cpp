/*
 * Turns raw request bytes into a FakeRequest and builds the FakeReply values that handlers return.
 * parse drops a trailing 0x03, strips the request envelope when both of its tags are present, and
 * takes the first tag's name as the command. body wraps text in the reply envelope ending in 0x03.
 * late, split, drip and cut only set fields on a reply and return it, so calls chain, and the
 * server reads those fields when it queues the reply.
 */
#include "tests/support/fake_client.h"

namespace {

const std::string kRequestStart = "<boinc_gui_rpc_request>\n";
const std::string kRequestEnd = "</boinc_gui_rpc_request>\n";

}  // namespace

FakeRequest FakeRequest::parse(std::string raw) {
    FakeRequest request;
    std::string_view text(raw);
    if (!text.empty() && text.back() == '\003')
        text.remove_suffix(1);
    if (text.starts_with(kRequestStart) && text.ends_with(kRequestEnd)) {
        text.remove_prefix(kRequestStart.size());
        text.remove_suffix(kRequestEnd.size());
    }
    request.text = text;
    const size_t open = text.find('<');
    if (open != std::string_view::npos) {
        // The name ends at whitespace, '/' or '>', so "<get_state/>" gives "get_state"; with none
        // of those after it, the rest of the text is the name.
        const size_t end = text.find_first_of(" \t\r\n/>", open + 1);
        request.element =
            text.substr(open + 1, end == std::string_view::npos ? end : end - open - 1);
    }
    request.raw = std::move(raw);
    return request;
}

FakeReply FakeReply::body(std::string_view text) {
    FakeReply reply;
    reply.bytes = "<boinc_gui_rpc_reply>\n";
    reply.bytes += text;
    reply.bytes += "</boinc_gui_rpc_reply>\n\003";
    return reply;
}

FakeReply FakeReply::raw(std::string bytes) {
    FakeReply reply;
    reply.bytes = std::move(bytes);
    return reply;
}

FakeReply FakeReply::silence() {
    return FakeReply{};
}

FakeReply FakeReply::garbage() {
    FakeReply reply;
    for (int i = 0; i < 600; ++i) {
        const char c = char(1 + (i * 37 + 11) % 255);
        // Any 0x03 is left out, so the one appended after the loop is the only terminator.
        if (c != '\003')
            reply.bytes += c;
    }
    reply.bytes += '\003';
    return reply;
}

FakeReply FakeReply::endless_stream() {
    FakeReply reply = raw("<boinc_gui_rpc_reply>\n");
    reply.endless = true;
    return reply;
}

FakeReply& FakeReply::late(double seconds) {
    delay = seconds;
    return *this;
}

FakeReply& FakeReply::split(size_t piece_size, double seconds_between) {
    chunk = piece_size;
    gap = seconds_between;
    return *this;
}

FakeReply& FakeReply::drip(double seconds_between) {
    return split(1, seconds_between);
}

FakeReply& FakeReply::cut(size_t keep) {
    if (keep < bytes.size())
        bytes.resize(keep);
    close_after = true;
    return *this;
}
