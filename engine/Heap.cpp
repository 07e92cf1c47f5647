#include "engine/Heap.h"

#include <cstdlib>  // defines __GLIBC__ where it is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {

#if defined(__GLIBC__)
// Up to this size a buffer comes from the heap rather than a mapping of its own: the largest
// the C library allows, above any picture the game decodes (2048 x 2048 RGBA is 16 MiB).
constexpr int kLargestHeapBuffer = 32 << 20;
// The free top of the heap is kept up to this much between scenes.
constexpr int kKeptTop = 128 << 20;
#endif

}  // namespace

void Heap::KeepFreedMemory() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBuffer);
    mallopt(M_TRIM_THRESHOLD, kKeptTop);
#endif
}

void Heap::GiveBackFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace engine
