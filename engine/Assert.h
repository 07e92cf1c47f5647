// Assertions for programming errors that correct data can never trigger. They stay active in
// every build type: the failure prints its fixed text and stops the program.
#pragma once

namespace engine {
[[noreturn]] void AssertFailed(const char* text, const char* file, int line);
}

#define DUO_ASSERT(condition, text)                           \
    do {                                                      \
        if (!(condition)) {                                   \
            ::engine::AssertFailed(text, __FILE__, __LINE__); \
        }                                                     \
    } while (false)
