// The one source of "now" for the whole program: the wall clock in seconds since the epoch.
// Scripted runs fix it to a chosen value and advance it by the fixed frame time, so the
// random seed and every time-dependent rule come out the same on each run.
#pragma once

#include <cstdint>

namespace engine {

class Clock {
public:
    // Seconds since the epoch, with fractions; the fixed value while the clock is fixed.
    static double Now();
    // Whole seconds since the epoch (truncated), what the game stores and seeds with.
    static int64_t NowSeconds();

    // From now on, Now() returns seconds until the next Fix or Unfix. Drivers that step
    // time compute each value from a base and a frame count rather than adding steps up,
    // so whole seconds land exactly where they should.
    static void Fix(double seconds);
    // Back to the wall clock.
    static void Unfix();
    static bool IsFixed();
};

}  // namespace engine
