/*
 * Copies the text byte by byte into a new string, escaping as it goes; the limit counts input
 * bytes, so the result can be up to four times as long, plus the dots.
 */
#include "printable.h"

namespace host {

std::string Printable(std::string_view text, size_t limit) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string shown;
    for (size_t i = 0; i < text.size() && i < limit; ++i) {
        // Unsigned, so that the shift below gives a digit index from 0 to 15: 0xE9 becomes "\xe9".
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\\') {
            shown += "\\\\";
        } else if (b >= 0x20 && b < 0x7F) {
            shown += static_cast<char>(b);
        } else {
            shown += "\\x";
            shown += kDigits[b >> 4];
            shown += kDigits[b & 0x0F];
        }
    }
    if (text.size() > limit) {
        shown += "...";
    }
    return shown;
}

}  // namespace host
