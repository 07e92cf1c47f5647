// The head of one HTTP/1.x request, read from the bytes a connection has received so far.
// Parsing is a pure function of those bytes: it touches no socket, no file and no clock, so
// the fuzzer and the tests can call it with anything.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace catalogue {

// Views into the bytes the head was parsed from: valid while those bytes are.
struct HttpRequest {
    std::string_view method;
    std::string_view target;  // as sent: the path and, after '?', the query
    std::string_view path;    // the target before '?', still percent-encoded
    std::string_view query;   // after '?', still encoded; empty without one
    int minorVersion = 1;     // HTTP/1.minorVersion
    bool keepAlive = true;
    // The request announces a body, which this server never reads: its connection is
    // closed after the answer rather than read on from the middle of a body.
    bool hasBody = false;
    // The first of each, with surrounding blanks removed; empty when absent.
    std::string_view range;
    std::string_view ifNoneMatch;
    std::string_view ifModifiedSince;
    std::string_view ifRange;
};

// The largest head taken, and the largest request line within it.
inline constexpr size_t kMaxRequestHead = 16 * 1024;
inline constexpr size_t kMaxRequestLine = 8 * 1024;

enum class HeadStatus { Incomplete, Complete, Bad };

struct HeadResult {
    HeadStatus status = HeadStatus::Incomplete;
    size_t consumed = 0;  // bytes of the head, up to and including its empty line
    int error = 0;        // for Bad: the status to answer (400, 414, 431 or 505)
};

// Reads one request head from the start of bytes. Incomplete asks for more bytes (never
// once kMaxRequestHead bytes are there without an end: that is a Bad 431, or 414 for a
// request line that long).
HeadResult ParseRequestHead(std::string_view bytes, HttpRequest& request);

// Without the spaces and tabs around it.
std::string_view TrimBlanks(std::string_view text);

// ASCII letters compared without case, as header names and some values are.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Whether pred holds for an item of a comma-separated list, blanks around items removed.
template <typename Pred>
bool AnyListItem(std::string_view list, Pred pred) {
    for (;;) {
        const size_t comma = list.find(',');
        if (pred(TrimBlanks(list.substr(0, comma)))) {
            return true;
        }
        if (comma == std::string_view::npos) {
            return false;
        }
        list.remove_prefix(comma + 1);
    }
}

// %XX escapes decoded (a malformed one is kept as it stands); '+' is a space when asked.
std::string PercentDecode(std::string_view text, bool plusIsSpace);

// The decoded value of the first key=value pair of a query with this key; false when the
// query has none.
bool FindQueryValue(std::string_view query, std::string_view key, std::string& value);

}  // namespace catalogue
