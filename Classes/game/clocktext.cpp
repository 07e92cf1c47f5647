/*
 * Integer division and remainders split the seconds; the hours do not wrap at a day.
 */
#include "game/clocktext.h"

#include <cstdio>

namespace fund {

std::string ClockText(int seconds) {
    char text[40];
    std::snprintf(text, sizeof text, "%2d%c%02d%c%02d", seconds / 3600, ':', seconds / 60 % 60, ':',
                  seconds % 60);
    return text;
}

}  // namespace fund
