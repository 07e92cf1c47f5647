#include "serverurl.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

namespace host {

namespace {

// Read here rather than by libcurl: a start with --server must not load the download stack
// (dozens of libraries) before the first frame; libcurl reads the address again when a
// download is made of it, and this reads it the way libcurl does for the addresses it takes.

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

bool IsControl(int b) {
    return b < 0x20 || b == 0x7F;
}

// Raw or as "%XX": a control byte anywhere would reach a request line.
bool HasControlByte(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast keeps bytes from 0x80 up positive; as negative chars they would pass for
        // control bytes.
        if (IsControl(static_cast<unsigned char>(text[i]))) {
            return true;
        }
        // In "%0A" the digits give 0 * 16 + 10 = 10, a line feed. The bound keeps both digits
        // inside the text, so a cut-off "%0" at the end is skipped.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0 && IsControl(high * 16 + low)) {
                return true;
            }
        }
    }
    return false;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsSchemeName(const std::string& scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0]))) {
        return false;
    }
    return std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '-' || c == '.';
    });
}

// A host name of letters, digits, '-', '.', '_' and '~', or an IPv6 address in brackets.
bool IsHost(const std::string& host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        in6_addr address{};
        return inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &address) == 1;
    }
    return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
    });
}

// The path with its "." and ".." segments resolved (RFC 3986, 5.2.4), as libcurl does.
std::string WithoutDotSegments(const std::string& path) {
    std::vector<std::string> kept;
    size_t start = 1;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            if (!kept.empty()) {
                kept.pop_back();
            }
        } else if (segment != ".") {
            kept.push_back(segment);
        }
        if (end == path.size() && (segment == "." || segment == "..")) {
            kept.emplace_back();  // "/a/.." is "/", a folder
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& segment : kept) {
        out += '/';
        out += segment;
    }
    return out.empty() ? "/" : out;
}

struct Address {
    std::string scheme;
    std::string host;
    bool portGiven = false;  // a ':' after the host, even with nothing after it
    std::string port;        // as given
    std::string path;
};

// Splits "scheme://authority/path": false (and problem set) on user information, a query,
// a fragment, or an authority without a host.
bool Split(const std::string& text, Address& address, std::string& problem) {
    const size_t colon = text.find("://");
    address.scheme = Lower(text.substr(0, colon));
    const size_t authorityStart = colon + 3;
    const size_t authorityEnd = std::min(text.find_first_of("/?#", authorityStart), text.size());
    const std::string authority = text.substr(authorityStart, authorityEnd - authorityStart);
    const std::string rest = text.substr(authorityEnd);
    if (authority.find('@') != std::string::npos) {
        problem = "user information is not allowed";
        return false;
    }
    const size_t mark = rest.find_first_of("?#");
    if (mark != std::string::npos) {
        problem = rest[mark] == '?'
                      ? "a query is not allowed: the game appends its own"
                      : "a fragment is not allowed: the game's paths would land in it";
        return false;
    }
    const size_t bracket = authority.rfind(']');
    const size_t portColon = authority.rfind(':');
    const bool hasPort =
        portColon != std::string::npos && (bracket == std::string::npos || portColon > bracket);
    address.host = Lower(authority.substr(0, hasPort ? portColon : authority.size()));
    address.portGiven = hasPort;
    if (hasPort) {
        address.port = authority.substr(portColon + 1);
    }
    address.path = rest.empty() ? "/" : rest;
    return true;
}

// The port as a number from 1 to 65535, without leading zeros; false for anything else.
bool NormalisePort(bool given, std::string& port) {
    if (!given) {
        return true;
    }
    unsigned value = 0;
    const char* end = port.data() + port.size();
    const auto parsed = std::from_chars(port.data(), end, value);
    if (parsed.ec != std::errc() || parsed.ptr != end || value < 1 || value > 65535) {
        return false;
    }
    port = std::to_string(value);
    return true;
}

}  // namespace

bool NormaliseServerUrl(const std::string& text, std::string& normalised, std::string& problem) {
    if (HasControlByte(text)) {
        problem = "it holds a control byte";
        return false;
    }
    const size_t colon = text.find("://");
    if (text.find_first_of(" ,") != std::string::npos || colon == std::string::npos ||
        colon + 3 >= text.size() || text[colon + 3] == '/' ||
        !IsSchemeName(text.substr(0, colon))) {
        problem = "it is not an absolute address with a host";
        return false;
    }
    Address address;
    if (!Split(text, address, problem)) {
        return false;
    }
    if (address.scheme != "http" && address.scheme != "https") {
        problem = "the scheme is not http or https";
        return false;
    }
    if (!NormalisePort(address.portGiven, address.port)) {
        problem = "the port is not a number from 1 to 65535";
        return false;
    }
    if (!IsHost(address.host)) {
        problem =
            address.host.empty() ? "it has no host" : "it is not an absolute address with a host";
        return false;
    }
    normalised = address.scheme;
    normalised += "://";
    normalised += address.host;
    if (!address.port.empty()) {
        normalised += ':';
        normalised += address.port;
    }
    normalised += WithoutDotSegments(address.path);
    if (normalised.back() != '/') {
        normalised += '/';
    }
    return true;
}

}  // namespace host
