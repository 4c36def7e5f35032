// Error numbers returned by the client library: 0 is success, every
// failure is one of these negative numbers. The values are those of the
// BOINC client, so a number a client sends back means the same thing.
#pragma once

constexpr int BOINC_SUCCESS = 0;
constexpr int ERR_GENERIC = -1;
constexpr int ERR_MALLOC = -101;            // out of memory while growing a text
constexpr int ERR_READ = -102;              // receive failed, peer closed or timed out
constexpr int ERR_WRITE = -103;             // send failed
constexpr int ERR_FWRITE = -105;            // short write to a file
constexpr int ERR_CONNECT = -107;           // not connected or connect failed
constexpr int ERR_FOPEN = -108;             // file cannot be opened
constexpr int ERR_XML_PARSE = -112;         // text malformed or cut short
constexpr int ERR_GETHOSTBYNAME = -113;     // host name lookup failed
constexpr int ERR_NULL = -116;              // bad argument
constexpr int ERR_BUFFER_OVERFLOW = -118;   // result does not fit
constexpr int ERR_ALREADY_ATTACHED = -130;  // already attached to the project
constexpr int ERR_SOCKET = -153;            // socket cannot be created
constexpr int ERR_FCNTL = -154;             // socket flags cannot be changed
constexpr int ERR_AUTHENTICATOR = -155;     // not authorised
constexpr int ERR_NOT_FOUND = -161;         // expected element missing
constexpr int ERR_TIMEOUT = -182;           // connect timed out
constexpr int ERR_INVALID_URL = -189;       // the client reported a missing URL
constexpr int ERR_RETRY = -199;             // connect still in progress
constexpr int ERR_IN_PROGRESS = -204;       // client still working (a data value, not a result)
constexpr int ERR_FFLUSH = -216;            // flush failed
constexpr int ERR_FSYNC = -217;             // sync to disk failed
constexpr int ERR_NO_OPTION = -224;         // the preferences hold no setting
