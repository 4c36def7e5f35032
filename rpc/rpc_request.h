#pragma once

#include <cstddef>
#include <string>

// A caller's text (URL, name, address, password, ...) as it goes into a
// request: XML-escaped, so that the client decodes it back to the same
// bytes and no text can add elements to the request. Never cut short.
std::string xml_escaped(const char* text);
std::string xml_escaped(const std::string& text);

// printf into a request's fixed buffer. False when the text with its NUL
// does not fit: such a request is refused, never sent cut short.
bool format_request(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

class RPC_CLIENT;

// One exchange whose reply is judged by RPC::parse_reply.
int rpc_judged(RPC_CLIENT& client, const char* request);
// One exchange that reports only the transport's result.
int rpc_transport(RPC_CLIENT& client, const char* request);
