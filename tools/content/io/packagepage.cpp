/*
 * Builds a package's web page as one HTML string, with the picture embedded as a base64 data URL
 * so the page needs no image file beside it. Recipe text is unescaped first and HTML-escaped last,
 * so that characters produced by unescaping are escaped too. An empty picture or an empty info
 * text simply drops its element.
 */
#include "io/packagepage.h"

#include <algorithm>

#include "storage/unescapetext.h"

namespace tool {

namespace {

// Works byte by byte, which leaves UTF-8 intact: the bytes of a multi-byte character are all above
// the ASCII range and match no case. Quotes are escaped because the title also lands in the alt
// attribute.
std::string HtmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            // The breaks are the start card's layout; the page flows the text itself.
            case '\n': case '\t': out += ' '; break;
            default: out += c;
        }
    }
    return out;
}

std::string Base64(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t v = uint32_t(bytes[i]) << 16;
        v |= n > 1 ? uint32_t(bytes[i + 1]) << 8 : 0;
        v |= n > 2 ? uint32_t(bytes[i + 2]) : 0;
        for (size_t k = 0; k < 4; ++k) {
            // n bytes fill n + 1 digits and '=' pads the rest to four. The single byte 0x4D gives
            // the indices 19 and 16, hence "TQ==".
            out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 0x3F] : '=';
        }
    }
    return out;
}

}  // namespace

std::string PackageTitle(const PackageRecipe& package) {
    if (!package.title.empty()) {
        return UnescapeText(package.title);
    }
    // The fallback is the name with spaces for underscores: "old_town" becomes "old town".
    std::string title = package.name;
    std::replace(title.begin(), title.end(), '_', ' ');
    return title;
}

std::string PackagePage(const PackageRecipe& package, const std::vector<uint8_t>& picture) {
    const std::string title = HtmlText(PackageTitle(package));
    const std::string levels =
        std::to_string(package.count) + (package.count == 1 ? " level" : " levels");
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>" + title + " - Duoscope</title>\n"
        "<style>body{font-family:sans-serif;max-width:40em;margin:2em auto;padding:0 1em;"
        "color:#323c50;background:#e8f6fd}img{max-width:100%;border-radius:8px}"
        ".levels{color:#5a6478}</style>\n</head>\n<body>\n<h1>" + title + "</h1>\n";
    if (!picture.empty()) {
        page += "<img src=\"data:image/jpeg;base64," + Base64(picture) + "\" alt=\"" + title +
                "\">\n";
    }
    page += "<p class=\"levels\">" + levels + " of spot the differences</p>\n";
    if (!package.info.empty()) {
        page += "<p>" + HtmlText(UnescapeText(package.info)) + "</p>\n";
    }
    page += "<p>Download it in Duoscope: Play, then More Sets.</p>\n</body>\n</html>\n";
    return page;
}

}  // namespace tool
