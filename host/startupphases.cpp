/*
 * Prints the cost of start-up so far at each call, from the system's clocks and getrusage.
 */
#include "startupphases.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace host {

namespace {

double Seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

void StartupPhase(const char* name) {
    // Looked up at the first call only; an empty value enables it too.
    static const bool enabled = std::getenv("DUO_STARTUP_PHASES") != nullptr;
    if (!enabled) {
        return;
    }
    // Set by the first enabled call, so wall times count from there.
    static const double began = Seconds(CLOCK_MONOTONIC);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "start-up: %-10s wall %6.2f ms  cpu %6.2f ms  faults %ld\n", name,
                 (Seconds(CLOCK_MONOTONIC) - began) * 1e3, Seconds(CLOCK_PROCESS_CPUTIME_ID) * 1e3,
                 usage.ru_minflt + usage.ru_majflt);
}

}  // namespace host
