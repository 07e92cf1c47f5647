#include "engine/Heap.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kLarge = size_t{4} << 20;

void Fill(void* p, size_t n, uint8_t seed) {
    auto* bytes = static_cast<uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    }
}

bool Holds(const void* p, size_t n, uint8_t seed) {
    const auto* bytes = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) {
        if (bytes[i] != static_cast<uint8_t>(seed + i * 7)) {
            return false;
        }
    }
    return true;
}

// SDL's buffers move between the C library and mappings of their own as they grow and
// shrink, and whatever they held comes along; a buffer SDL had before the switch is still
// freed and grown by it.
TEST(HeapTest, SdlBuffersKeepTheirBytesAcrossBothKindsOfMemory) {
    void* before = SDL_malloc(100);
    ASSERT_NE(before, nullptr);
    Fill(before, 100, 1);
    engine::Heap::PutSdlBuffersOnLargePages();

    auto* zeroed = static_cast<uint8_t*>(SDL_calloc(1, kLarge));
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(zeroed[0] | zeroed[kLarge / 2] | zeroed[kLarge - 1], 0);
    SDL_free(zeroed);

    void* grown = SDL_realloc(before, kLarge);  // from the C library to a mapping
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(Holds(grown, 100, 1));
    Fill(grown, kLarge, 2);
    void* larger = SDL_realloc(grown, 2 * kLarge + 12345);  // mapping to mapping
    ASSERT_NE(larger, nullptr);
    EXPECT_TRUE(Holds(larger, kLarge, 2));
    void* shrunk = SDL_realloc(larger, 64);  // back to the C library
    ASSERT_NE(shrunk, nullptr);
    EXPECT_TRUE(Holds(shrunk, 64, 2));
    SDL_free(shrunk);

    // An odd size past the last whole large page, and more at once than are listed.
    constexpr size_t kOdd = (size_t{2} << 20) + 4097;
    void* many[70] = {};
    for (void*& p : many) {
        p = SDL_malloc(kOdd);
        ASSERT_NE(p, nullptr);
        Fill(static_cast<uint8_t*>(p) + kOdd - 8192, 8192, 3);
    }
    for (void* p : many) {
        EXPECT_TRUE(Holds(static_cast<uint8_t*>(p) + kOdd - 8192, 8192, 3));
        SDL_free(p);
    }
    SDL_free(nullptr);
}

}  // namespace
