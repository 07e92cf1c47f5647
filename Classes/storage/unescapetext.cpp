#include "storage/unescapetext.h"

namespace {

constexpr int kCommaCode = 255;

// A decimal escape being read. The value is kept as its low byte with a flag for anything
// larger, so a long run of digits cannot overflow.
struct PendingNumber {
    bool active = false;
    bool above = false;  // the number exceeded 255
    int value = 0;

    void Add(char digit) {
        active = true;
        value = value * 10 + (digit - '0');
        if (value > kCommaCode) {
            above = true;
            value %= 256;
        }
    }

    char Byte() const {
        if (!above && value == kCommaCode) {
            return ',';
        }
        return static_cast<char>(static_cast<unsigned char>(value));
    }
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The byte a one-letter escape stands for; a backslash for an unknown letter.
char EscapedLetter(char c) {
    switch (c) {
        case 'n':
            return '\n';
        case 't':
            return '\t';
        default:
            return '\\';
    }
}

}  // namespace

std::string UnescapeText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool inEscape = false;
    PendingNumber number;
    for (const char c : text) {
        if (inEscape) {
            if (IsDigit(c)) {
                number.Add(c);
                continue;
            }
            inEscape = false;
            if (!number.active) {
                out.push_back(EscapedLetter(c));
                continue;
            }
            // The byte after a number is ordinary text again.
            out.push_back(number.Byte());
            number = PendingNumber();
        }
        if (c == '\\') {
            inEscape = true;
        } else {
            out.push_back(c);
        }
    }
    if (inEscape) {
        out.push_back(number.active ? number.Byte() : '\\');
    }
    return out;
}
