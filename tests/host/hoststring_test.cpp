/*
 * Checks that host::HostUtf8 hands out text only for well-formed UTF-8 and gives back what it took
 * from a DuoHostString. One parameterised test runs over a table of byte strings, and the handle's
 * outstanding counter shows whether a conversion is still held.
 */
#include "hoststring.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Utf8Case {
    const char* what;
    std::string bytes;
    bool wellFormed;
};

void PrintTo(const Utf8Case& c, std::ostream* out) {
    *out << c.what;
}

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, ConvertsOnlyWellFormedText) {
    const Utf8Case& c = GetParam();
    const DuoHostString text(c.bytes);
    {
        // The inner block ends the converter's life before the last check, so the counter can be
        // read both during and after. Rejected text holds nothing even while the converter exists.
        host::HostUtf8 utf8(&text);
        EXPECT_EQ(utf8.Ok(), c.wellFormed) << c.what;
        EXPECT_EQ(utf8.Str(), c.wellFormed ? c.bytes : std::string()) << c.what;
        EXPECT_EQ(text.outstanding, c.wellFormed ? 1 : 0);
    }
    EXPECT_EQ(text.outstanding, 0) << "released on the way out";
}

// C0 AF would decode to 0x2F, a slash, in two bytes instead of one; ED A0 80 gives U+D800. The
// embedded zero needs its length of 8 spelled out, or the string would end after /data.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Test,
    ::testing::Values(Utf8Case{"empty", "", true}, Utf8Case{"ascii", "/mnt/sdcard", true},
                      Utf8Case{"two-byte", "caf\xC3\xA9", true},
                      Utf8Case{"three-byte", "\xE2\x82\xAC", true},
                      Utf8Case{"four-byte", "\xF0\x9F\x99\x82", true},
                      Utf8Case{"highest code point", "\xF4\x8F\xBF\xBF", true},
                      Utf8Case{"stray continuation", "a\x80", false},
                      Utf8Case{"truncated sequence", "\xE2\x82", false},
                      Utf8Case{"overlong slash", "\xC0\xAF", false},
                      Utf8Case{"overlong three-byte", "\xE0\x80\xAF", false},
                      Utf8Case{"surrogate", "\xED\xA0\x80", false},
                      Utf8Case{"above U+10FFFF", "\xF4\x90\x80\x80", false},
                      Utf8Case{"latin-1 byte", "caf\xE9", false},
                      Utf8Case{"embedded zero", std::string("/data\0/x", 8), false}));

TEST(HostUtf8Test, ANullHandleYieldsNoText) {
    host::HostUtf8 utf8(nullptr);
    EXPECT_FALSE(utf8.Ok());
    EXPECT_EQ(DuoHostStringGetUtf8(nullptr), nullptr);
}

}  // namespace
