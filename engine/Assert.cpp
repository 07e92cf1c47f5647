/*
 * Reports a failed assertion, flushing stderr because abort need not flush it.
 */
#include "engine/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void AssertFailed(const char* text, const char* file, int line) {
    std::fprintf(stderr, "Assertion failed: %s (%s:%d)\n", text, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine
