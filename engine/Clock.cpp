/*
 * Answers with the wall clock, unless a value has been put in one process-wide optional, which
 * then replaces it for every reader until cleared.
 */
#include "engine/Clock.h"

#include <chrono>
#include <cmath>
#include <optional>

namespace engine {

namespace {
std::optional<double>& Fixed() {
    static std::optional<double> fixed;
    return fixed;
}
}  // namespace

double Clock::Now() {
    if (Fixed()) {
        return *Fixed();
    }
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count();
}

int64_t Clock::NowSeconds() {
    // Floor rounds down, so -0.5 gives -1; a bare cast would give 0.
    return static_cast<int64_t>(std::floor(Now()));
}

void Clock::Fix(double seconds) {
    Fixed() = seconds;
}

void Clock::Unfix() {
    Fixed().reset();
}

bool Clock::IsFixed() {
    return Fixed().has_value();
}

}  // namespace engine
