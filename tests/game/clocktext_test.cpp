/*
 * Checks how fund::ClockText writes a number of seconds as a clock reading.
 */
#include "game/clocktext.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>

namespace {

TEST(ClockText, PadsHoursWithABlankAndMinutesAndSecondsWithZeros) {
    // INT_MAX is 596523 * 3600 + 14 * 60 + 7, so long hours widen the text.
    const std::pair<int, std::string> cases[] = {
        {0, " 0:00:00"},    {7200, " 2:00:00"},    {7199, " 1:59:59"},
        {3725, " 1:02:05"}, {360005, "100:00:05"}, {INT_MAX, "596523:14:07"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(fund::ClockText(seconds), text) << seconds;
    }
}

}  // namespace
