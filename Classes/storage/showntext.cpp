#include "storage/showntext.h"

namespace fund {

namespace {

// The length of the valid UTF-8 character at the start of text, or 0 when there is none
// (a stray continuation byte, a cut or overlong sequence, a surrogate, beyond U+10FFFF).
size_t CharacterLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        return 1;
    }
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.size() < length) {
        return 0;
    }
    unsigned code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto more = static_cast<unsigned char>(text[i]);
        if ((more & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (more & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return overlong || surrogate || code > 0x10FFFF ? 0 : length;
}

}  // namespace

std::string ShownText(std::string_view text, size_t limit) {
    std::string shown;
    size_t at = 0;
    while (at < text.size()) {
        size_t length = CharacterLength(text.substr(at));
        const auto byte = static_cast<unsigned char>(text[at]);
        const bool control = length == 1 && (byte < 0x20 || byte == 0x7F);
        const size_t width = length == 0 || control ? 1 : length;
        if (shown.size() + width > limit) {
            shown += "...";
            break;
        }
        if (length == 0 || control) {
            shown += '?';
            length = 1;
        } else {
            shown.append(text.substr(at, length));
        }
        at += length;
    }
    return shown;
}

}  // namespace fund
