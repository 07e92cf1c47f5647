/*
 * Parses the head of an HTTP request from a buffer that may still be growing, and decodes
 * percent-encoded text. ParseRequestHead cuts the bytes into lines with NextLine, gives the first
 * to ParseRequestLine and the others to ParseHeaderLine, and settles keep-alive and body once the
 * empty line is reached. The line parsers return 0 or the HTTP status to refuse with, which ends
 * the parse. No progress is stored, so a head that was incomplete is parsed again from its first
 * byte. The request's fields are views into the caller's buffer, which must outlive them.
 */
#include "httprequest.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace catalogue {

namespace {

// The empty line is recognised before this is tested, so exactly 100 header lines pass and the
// next one gives 431.
constexpr size_t kMaxHeaderLines = 100;

bool IsTokenChar(char c) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')) {
        return true;
    }
    // The view leaves out the literal's final zero, so a NUL byte is refused, as are bytes above
    // 0x7F.
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), IsTokenChar);
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether a comma-separated list (Connection's) names this token.
bool ListHas(std::string_view list, std::string_view token) {
    return AnyListItem(list, [token](std::string_view item) { return EqualsNoCase(item, token); });
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (AsciiLower(c) >= 'a' && AsciiLower(c) <= 'f') {
        return AsciiLower(c) - 'a' + 10;
    }
    return -1;
}

// What the header lines said beyond the fields kept in the request.
struct HeadState {
    bool host = false;
    bool close = false;
    bool keepAlive = false;
    bool contentLength = false;
    uint64_t length = 0;
};

// Splits at the first two spaces: "GET /a?b=1 HTTP/1.1" gives target "/a?b=1", path "/a" and query
// "b=1". A doubled space after the method leaves the target empty, and a third space ends up in
// the version; both give 400.
int ParseRequestLine(std::string_view line, HttpRequest& request) {
    const size_t first = line.find(' ');
    // A missing first space carries over to second, so the one test below covers both.
    const size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos) {
        return 400;
    }
    request.method = line.substr(0, first);
    request.target = line.substr(first + 1, second - first - 1);
    const std::string_view version = line.substr(second + 1);
    if (!IsToken(request.method) || request.target.empty() || request.target.front() != '/') {
        return 400;
    }
    for (char c : request.target) {
        const auto b = static_cast<unsigned char>(c);
        // Control characters are refused, while bytes above 0x7F pass and stay in the target as
        // sent.
        if (b <= 0x20 || b == 0x7F) {
            return 400;
        }
    }
    const size_t question = request.target.find('?');
    request.path = request.target.substr(0, question);
    request.query = question == std::string_view::npos ? std::string_view()
                                                       : request.target.substr(question + 1);
    const bool shaped = version.size() == 8 && version.substr(0, 5) == "HTTP/" &&
                        version[5] >= '0' && version[5] <= '9' && version[6] == '.' &&
                        version[7] >= '0' && version[7] <= '9';
    if (!shaped) {
        return 400;
    }
    // A well-formed version with another major number, such as "HTTP/2.0", gets 505; one that is
    // not well formed has already got 400.
    if (version[5] != '1') {
        return 505;
    }
    request.minorVersion = version[7] - '0';
    return 0;
}

int TakeContentLength(std::string_view value, HeadState& state) {
    uint64_t length = 0;
    const char* end = value.data() + value.size();
    const auto r = std::from_chars(value.data(), end, length);
    // A repeated header is accepted only with the same number, since two different lengths would
    // leave the end of the body in doubt. A list such as "5, 5" fails because parsing stops at the
    // comma.
    if (value.empty() || r.ec != std::errc() || r.ptr != end || value.front() == '+' ||
        (state.contentLength && state.length != length)) {
        return 400;
    }
    state.contentLength = true;
    state.length = length;
    return 0;
}

void KeepFirst(std::string_view& field, std::string_view value) {
    // An empty value counts as absent, so a later line with a value can still fill the field.
    if (field.empty()) {
        field = value;
    }
}

int ParseHeaderLine(std::string_view line, HttpRequest& request, HeadState& state) {
    const size_t colon = line.find(':');
    // A blank between the name and the colon is refused as well, because a blank is not a token
    // character.
    if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) {
        return 400;  // also a folded line, which starts with a blank
    }
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = TrimBlanks(line.substr(colon + 1));
    // Checked for every header, including those ignored below. A CR inside the line is caught
    // here, as NextLine drops only the one before the line break.
    for (char c : value) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\t') || b == 0x7F) {
            return 400;
        }
    }
    if (EqualsNoCase(name, "Host")) {
        state.host = true;
    } else if (EqualsNoCase(name, "Connection")) {
        // Results add up over repeated Connection lines, so a later line cannot take back an
        // earlier "close".
        state.close = state.close || ListHas(value, "close");
        state.keepAlive = state.keepAlive || ListHas(value, "keep-alive");
    } else if (EqualsNoCase(name, "Content-Length")) {
        return TakeContentLength(value, state);
    } else if (EqualsNoCase(name, "Transfer-Encoding")) {
        // The value does not matter: any transfer coding announces a body.
        request.hasBody = true;
    } else if (EqualsNoCase(name, "Range")) {
        KeepFirst(request.range, value);
    } else if (EqualsNoCase(name, "If-None-Match")) {
        KeepFirst(request.ifNoneMatch, value);
    } else if (EqualsNoCase(name, "If-Modified-Since")) {
        KeepFirst(request.ifModifiedSince, value);
    } else if (EqualsNoCase(name, "If-Range")) {
        KeepFirst(request.ifRange, value);
    }
    return 0;
}

HeadResult Bad(int error) {
    return {HeadStatus::Bad, 0, error};
}

// The bytes before the first line break at or after pos (a CR before it dropped), and where
// the next line starts; false when no line break follows.
bool NextLine(std::string_view bytes, size_t& pos, std::string_view& line) {
    const size_t lf = bytes.find('\n', pos);
    if (lf == std::string_view::npos) {
        return false;
    }
    line = bytes.substr(pos, lf - pos);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    pos = lf + 1;
    return true;
}

HeadResult Incomplete(std::string_view bytes, size_t start) {
    // A line break after start means the request line is complete and the headers are what runs
    // long, hence 431; without one it is the request line itself, hence 414.
    const size_t lf = bytes.find('\n', start);
    // An endless request line is refused once more than 8192 bytes of it have come, without
    // waiting for the limit on the whole head.
    if (lf == std::string_view::npos && bytes.size() - start > kMaxRequestLine) {
        return Bad(414);
    }
    if (bytes.size() >= kMaxRequestHead) {
        return Bad(lf == std::string_view::npos ? 414 : 431);
    }
    return {};
}

}  // namespace

// Only narrows the view and copies nothing, so a trimmed header value still points into the
// received bytes.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

HeadResult ParseRequestHead(std::string_view bytes, HttpRequest& request) {
    // Clears what an earlier, incomplete parse may have left, which KeepFirst would otherwise take
    // for the first value.
    request = HttpRequest();
    size_t pos = 0;
    // An empty line or two before a request is tolerated, as a client may send one after a
    // body it thinks was wanted.
    while (pos < bytes.size() && (bytes[pos] == '\r' || bytes[pos] == '\n')) {
        ++pos;
    }
    const size_t start = pos;
    std::string_view line;
    if (!NextLine(bytes, pos, line)) {
        return Incomplete(bytes, start);
    }
    if (line.size() > kMaxRequestLine) {
        return Bad(414);
    }
    if (const int error = ParseRequestLine(line, request)) {
        return Bad(error);
    }
    HeadState state;
    for (size_t count = 0;; ++count) {
        // Limits the head even when all its bytes have come at once and Incomplete is never
        // reached.
        if (pos > kMaxRequestHead) {
            return Bad(431);
        }
        if (!NextLine(bytes, pos, line)) {
            return Incomplete(bytes, start);
        }
        if (line.empty()) {
            break;
        }
        if (count == kMaxHeaderLines) {
            return Bad(431);
        }
        if (const int error = ParseHeaderLine(line, request, state)) {
            return Bad(error);
        }
    }
    // Tested again because the empty line moved pos after the check at the top of the loop.
    if (pos > kMaxRequestHead) {
        return Bad(431);
    }
    if (request.minorVersion >= 1 && !state.host) {
        return Bad(400);
    }
    // Waits until all headers are read, as they come in any order. "Content-Length: 0" announces
    // no body.
    request.hasBody = request.hasBody || state.length > 0;
    // From HTTP/1.1 on a connection stays open unless "close" is given; HTTP/1.0 has to ask with
    // "keep-alive". When both are given, "close" wins.
    request.keepAlive = request.minorVersion >= 1 ? !state.close : state.keepAlive && !state.close;
    // pos also counts the line breaks skipped at the start, so the next request begins exactly
    // that many bytes into the buffer.
    return {HeadStatus::Complete, pos, 0};
}

std::string PercentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Both digits must be inside the text, so "%4" at the end is copied as it stands. "%41"
        // becomes 4 * 16 + 1 = 65, an "A".
        if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
            HexDigit(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
            // Steps over the digits so that nothing is decoded twice: "%2541" becomes "%41" and
            // stays so.
            i += 2;
        } else {
            // Only a literal "+" turns into a space; "%2B" took the branch above and remains a
            // plus sign.
            out.push_back(plusIsSpace && c == '+' ? ' ' : c);
        }
    }
    return out;
}

bool FindQueryValue(std::string_view query, std::string_view key, std::string& value) {
    while (!query.empty()) {
        const size_t amp = query.find('&');
        // The query is split before it is decoded, so an encoded "%26" or "%3D" remains part of a
        // key or value.
        const std::string_view pair = query.substr(0, amp);
        const size_t equals = pair.find('=');
        if (PercentDecode(pair.substr(0, equals), true) == key) {
            // A key without "=" is found with an empty value; when no key matches, value is left
            // untouched.
            value = equals == std::string_view::npos ? std::string()
                                                     : PercentDecode(pair.substr(equals + 1), true);
            return true;
        }
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
    return false;
}

}  // namespace catalogue
