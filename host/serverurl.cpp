/*
 * Checks a server address and rewrites it in one uniform form. Plain text checks come first,
 * because curl's parser is more lenient; curl then splits the address and the parts are judged one
 * by one. An accepted address gets a lower-case host and a final slash, so that paths can be
 * appended. The normalised text is written only on success and the problem only on failure.
 */
#include "serverurl.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "curlhandles.h"

namespace host {

namespace {

// The part, or null when the address has none.
CurlText Part(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (Curl().url_get(url, part, &text, 0) != CURLUE_OK) {
        return nullptr;
    }
    return CurlText(text);
}

// The value 0 to 15 of a hex digit in either case, or -1 for any other character.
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

// "scheme://" with a host right after it: curl itself also takes "http:/h" and "http:///h".
bool HasAuthority(const std::string& text) {
    const size_t colon = text.find(':');
    return colon != std::string::npos && text.compare(colon, 3, "://") == 0 &&
           colon + 3 < text.size() && text[colon + 3] != '/';
}

}  // namespace

bool NormaliseServerUrl(const std::string& text, std::string& normalised, std::string& problem) {
    if (HasControlByte(text)) {
        problem = "it holds a control byte";
        return false;
    }
    if (text.find_first_of(" ,") != std::string::npos || !HasAuthority(text)) {
        problem = "it is not an absolute address with a host";
        return false;
    }
    // Tested before the first use of Curl(), here and in Part.
    if (CurlLibrary::Get() == nullptr) {
        problem = "libcurl is not available to read it";
        return false;
    }
    const CurlUrlHandle url(Curl().url());
    if (!url) {
        problem = "out of memory";
        return false;
    }
    const CURLUcode parsed = Curl().url_set(url.get(), CURLUPART_URL, text.c_str(), 0);
    if (parsed == CURLUE_BAD_PORT_NUMBER) {
        problem = "the port is not a number from 1 to 65535";
        return false;
    }
    if (parsed != CURLUE_OK) {
        problem = "it is not an absolute address with a host";
        return false;
    }
    const CurlText scheme = Part(url.get(), CURLUPART_SCHEME);
    const CurlText hostName = Part(url.get(), CURLUPART_HOST);
    const CurlText port = Part(url.get(), CURLUPART_PORT);
    if (!scheme || (std::string(scheme.get()) != "http" && std::string(scheme.get()) != "https")) {
        problem = "the scheme is not http or https";
        return false;
    }
    if (!hostName || hostName.get()[0] == '\0') {
        problem = "it has no host";
        return false;
    }
    // Port 0 is refused here even if curl's parser has let it through.
    if (port && std::string(port.get()) == "0") {
        problem = "the port is not a number from 1 to 65535";
        return false;
    }
    if (Part(url.get(), CURLUPART_USER) || Part(url.get(), CURLUPART_PASSWORD) ||
        Part(url.get(), CURLUPART_OPTIONS)) {
        problem = "user information is not allowed";
        return false;
    }
    if (Part(url.get(), CURLUPART_QUERY)) {
        problem = "a query is not allowed: the game appends its own";
        return false;
    }
    if (Part(url.get(), CURLUPART_FRAGMENT)) {
        problem = "a fragment is not allowed: the game's paths would land in it";
        return false;
    }
    std::string lowerHost(hostName.get());
    std::transform(lowerHost.begin(), lowerHost.end(), lowerHost.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const CurlText whole =
        Curl().url_set(url.get(), CURLUPART_HOST, lowerHost.c_str(), 0) == CURLUE_OK
            ? Part(url.get(), CURLUPART_URL)
            : nullptr;
    if (!whole) {
        problem = "it is not an absolute address with a host";
        return false;
    }
    normalised = whole.get();
    // Query and fragment were refused above, so the text ends in the path and the slash lands
    // there.
    if (normalised.back() != '/') {
        normalised += '/';
    }
    return true;
}

}  // namespace host
