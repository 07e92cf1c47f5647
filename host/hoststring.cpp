#include "hoststring.h"

#include <cstdint>

namespace host {

namespace {

// Length of the sequence that starts with lead, or 0 for a byte that cannot start one.
// C0, C1 and F5..FF never appear in UTF-8.
int SequenceLength(uint8_t lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// The allowed range of the second byte, which rules out overlong forms, surrogates and
// code points above U+10FFFF.
bool SecondByteFits(uint8_t lead, uint8_t second) {
    switch (lead) {
        case 0xE0:
            return second >= 0xA0 && second <= 0xBF;
        case 0xED:
            return second >= 0x80 && second <= 0x9F;
        case 0xF0:
            return second >= 0x90 && second <= 0xBF;
        case 0xF4:
            return second >= 0x80 && second <= 0x8F;
        default:
            return second >= 0x80 && second <= 0xBF;
    }
}

}  // namespace

bool IsWellFormedUtf8(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        if (lead == 0) {
            return false;
        }
        const int length = SequenceLength(lead);
        if (length == 0 || bytes.size() - i < static_cast<size_t>(length)) {
            return false;
        }
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(bytes[i + static_cast<size_t>(k)]);
            const bool fits = k == 1 ? SecondByteFits(lead, next) : (next & 0xC0) == 0x80;
            if (!fits) {
                return false;
            }
        }
        i += static_cast<size_t>(length);
    }
    return true;
}

HostUtf8::HostUtf8(const DuoHostString* text) : text_(text), utf8_(DuoHostStringGetUtf8(text)) {}

HostUtf8::~HostUtf8() {
    if (utf8_ != nullptr) {
        DuoHostStringReleaseUtf8(text_, utf8_);
    }
}

}  // namespace host

extern "C" const char* DuoHostStringGetUtf8(const DuoHostString* text) {
    if (text == nullptr || !host::IsWellFormedUtf8(text->bytes)) {
        return nullptr;
    }
    ++text->outstanding;
    return text->bytes.c_str();
}

extern "C" void DuoHostStringReleaseUtf8(const DuoHostString* text, const char* utf8) {
    if (text != nullptr && utf8 == text->bytes.c_str()) {
        --text->outstanding;
    }
}
