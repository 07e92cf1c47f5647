/*
 * Runs a table of texts through fund::ShownText and compares each result with the exact bytes
 * expected.
 */
#include "storage/showntext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShownTextTest, ControlBytesAndBrokenCharactersBecomeQuestionMarksAndLongTextIsCut) {
    struct Case {
        std::string text;
        // Counted in bytes, without the added dots: "ab\xc3\xa9" is three characters but four
        // bytes, so 3 cuts it.
        size_t limit;
        // Each rejected byte gets its own question mark, so \xe0\x80\xaf becomes three.
        std::string shown;
    } cases[] = {
        {"Holiday 2024", 40, "Holiday 2024"},
        {"Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xb7", 40, "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xb7"},
        {"line\nbreak\ttab\x1b[31m\x7f", 40, "line?break?tab?[31m?"},
        {"stray \x80 lead \xc3 cut", 40, "stray ? lead ? cut"},
        {"overlong \xc0\xaf \xe0\x80\xaf surrogate \xed\xa0\x80 big \xf4\x90\x80\x80", 60,
         "overlong ?? ??? surrogate ??? big ????"},
        {"abcdefgh", 5, "abcde..."},
        {"ab\xc3\xa9", 3, "ab..."},  // never half a character
        {"", 5, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fund::ShownText(c.text, c.limit), c.shown) << c.text;
    }
}

}  // namespace
