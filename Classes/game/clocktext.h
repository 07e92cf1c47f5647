// The hours:minutes:seconds text of a span of seconds, as the reward countdown and the
// play-time record show it: the hours padded to two characters with a blank, minutes and
// seconds with two digits - 3725 gives " 1:02:05", 360005 gives "100:00:05".
#pragma once

#include <string>

namespace fund {
std::string ClockText(int seconds);
}  // namespace fund
