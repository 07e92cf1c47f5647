// Texts as the host shell hands them to the native entry points. A mobile host passes managed
// string handles that the native side must convert to UTF-8 and give back afterwards; the
// conversion can fail (a null handle, or contents that are not valid UTF-8). DuoHostString
// models that handle for every host of this program, the desktop shell included.
//
// Ownership: the host owns each DuoHostString; an entry point only borrows it for the call.
#pragma once

#include <string>

struct DuoHostString;

extern "C" {
// The zero-terminated UTF-8 bytes of the text, or null when the handle is null or the bytes
// are not well-formed UTF-8 (an embedded zero byte counts as malformed: it would cut the text
// short unseen). Every non-null result must be given back with DuoHostStringReleaseUtf8.
const char* DuoHostStringGetUtf8(const DuoHostString* text);
void DuoHostStringReleaseUtf8(const DuoHostString* text, const char* utf8);
}

// A host string built from raw bytes, whatever they are; it counts the conversions not yet
// given back, so a host (or a test) can see that every entry released what it obtained.
struct DuoHostString {
    explicit DuoHostString(std::string raw) : bytes(std::move(raw)) {}

    std::string bytes;
    mutable int outstanding = 0;
};

namespace host {

bool IsWellFormedUtf8(const std::string& bytes);

// One entry point's use of a host string: converts on construction and releases in the
// destructor, so every way out of an entry gives back what it obtained. Entries that take
// several texts hold one HostUtf8 each and do nothing further unless all of them are Ok().
class HostUtf8 {
public:
    explicit HostUtf8(const DuoHostString* text);
    ~HostUtf8();
    HostUtf8(const HostUtf8&) = delete;
    HostUtf8& operator=(const HostUtf8&) = delete;

    bool Ok() const { return utf8_ != nullptr; }
    // The converted text; empty when the conversion failed.
    std::string Str() const { return Ok() ? std::string(utf8_) : std::string(); }

private:
    const DuoHostString* text_;
    const char* utf8_;
};

}  // namespace host
