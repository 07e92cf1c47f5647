#include "storage/unescapetext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* name;
    std::string in;
    std::string out;
};

class UnescapeTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(UnescapeTextTest, GivesTheDocumentedText) {
    EXPECT_EQ(UnescapeText(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnescapeTextTest,
    ::testing::Values(Case{"Plain", "Tom and Jerry", "Tom and Jerry"},
                      Case{"LineFeed", "a\\nb", "a\nb"}, Case{"Tab", "a\\tb", "a\tb"},
                      Case{"Backslash", "a\\\\b", "a\\b"}, Case{"CommaCode", "a\\255b", "a,b"},
                      Case{"CommaBeforeBlank", "Tom\\255 Jerry", "Tom, Jerry"},
                      Case{"UnknownLetterKeepsBackslashDropsLetter", "a\\qb", "a\\b"},
                      Case{"ByteCode", "\\65\\66C", "ABC"},
                      // The byte after a number is read again as text, so it may start a new escape
                      // or be a letter that would have been an escape right after the backslash.
                      Case{"NumberThenEscape", "\\65\\n", "A\n"},
                      Case{"NumberThenLetterN", "\\65n", "An"}, Case{"NumberAtEnd", "x\\255", "x,"},
                      Case{"LoneBackslashAtEnd", "x\\", "x\\"}, Case{"EmptyText", "", ""},
                      Case{"AboveAByteKeepsLowByte", "\\321", "A"},
                      // A low byte of 255 from a larger number is that byte, not a comma.
                      Case{"LowByte255IsNotAComma", "\\511", "\xff"},
                      // 10^26 - 1 leaves the low byte 255.
                      Case{"EndlessDigitsDoNotOverflow", "\\99999999999999999999999999x", "\xffx"}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
