#include "engine/Heap.h"

#include <SDL2/SDL.h>
#include <sys/mman.h>

#include <array>
#include <cstdint>
#include <cstdlib>  // defines __GLIBC__ where it is the C library
#include <cstring>
#include <mutex>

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

#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
constexpr size_t kLargePage = size_t{2} << 20;
constexpr size_t kSmallPage = 4096;
// A buffer is rounded up to whole large pages when that adds at most this much (every byte
// of a page SDL clears is resident): the start scene's 1.8 MiB sheet and 3.9 MiB background
// are, the 7 MiB main sheet keeps its last part on small pages. From the least such size
// on, a buffer has a mapping of its own.
constexpr size_t kMostRoundingWaste = size_t{256} << 10;
constexpr size_t kLeastOnLargePages = kLargePage - kMostRoundingWaste;
// More live ones than this (the game has a handful) come from the C library instead.
constexpr size_t kMostMappings = 64;

struct Mapping {
    void* start = nullptr;
    size_t length = 0;
};

// The buffers given out on mappings of their own; their starts are large-page aligned, so a
// pointer that is not cannot be one of them.
class Mappings {
public:
    static Mappings& Instance() {
        static Mappings mappings;
        return mappings;
    }
    bool Add(void* start, size_t length) {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (Mapping& slot : slots_) {
            if (slot.start == nullptr) {
                slot = {start, length};
                return true;
            }
        }
        return false;
    }
    // The length of the mapping at start, taken off the list; 0 when there is none.
    size_t Take(void* start) {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (Mapping& slot : slots_) {
            if (slot.start == start) {
                const size_t length = slot.length;
                slot = {};
                return length;
            }
        }
        return 0;
    }
    size_t LengthOf(void* start) {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (const Mapping& slot : slots_) {
            if (slot.start == start) {
                return slot.length;
            }
        }
        return 0;
    }

private:
    std::mutex mutex_;
    std::array<Mapping, kMostMappings> slots_{};
};

bool MaybeMapped(const void* p) {
    return p != nullptr && (reinterpret_cast<uintptr_t>(p) & (kLargePage - 1)) == 0;
}

// Fresh zeroed pages, large-page aligned, asked to be large pages; null when the system
// gives none (the caller falls back to the C library).
void* MapLarge(size_t size) {
    const size_t whole = (size + kLargePage - 1) / kLargePage * kLargePage;
    // Otherwise the part past the last whole large page stays on small pages.
    const size_t length = whole - size <= kMostRoundingWaste
                              ? whole
                              : (size + kSmallPage - 1) / kSmallPage * kSmallPage;
    void* area = mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) {
        return nullptr;
    }
    const uintptr_t begin = reinterpret_cast<uintptr_t>(area);
    const uintptr_t start = (begin + kLargePage - 1) & ~(kLargePage - 1);
    if (start > begin) {
        munmap(area, start - begin);
    }
    munmap(reinterpret_cast<void*>(start + length), begin + kLargePage - start);
    void* p = reinterpret_cast<void*>(start);
    madvise(p, length, MADV_HUGEPAGE);
    if (!Mappings::Instance().Add(p, length)) {
        munmap(p, length);
        return nullptr;
    }
    return p;
}

void* SdlMalloc(size_t size) {
    void* p = size >= kLeastOnLargePages ? MapLarge(size) : nullptr;
    return p != nullptr ? p : std::malloc(size);
}

void* SdlCalloc(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) {
        return nullptr;
    }
    void* p = count * size >= kLeastOnLargePages ? MapLarge(count * size) : nullptr;
    return p != nullptr ? p : std::calloc(count, size);
}

void SdlFree(void* p) {
    const size_t length = MaybeMapped(p) ? Mappings::Instance().Take(p) : 0;
    if (length != 0) {
        munmap(p, length);
    } else {
        std::free(p);
    }
}

void* SdlRealloc(void* p, size_t size) {
    const size_t length = MaybeMapped(p) ? Mappings::Instance().LengthOf(p) : 0;
    if (length == 0 && size < kLeastOnLargePages) {
        return std::realloc(p, size);
    }
    void* moved = SdlMalloc(size);
    if (moved != nullptr && p != nullptr) {
        // The old size of a C library buffer is not known: at most what it can hold.
        const size_t old = length != 0 ? length : malloc_usable_size(p);
        std::memcpy(moved, p, old < size ? old : size);
        SdlFree(p);
    }
    return moved;
}
#endif

}  // namespace

void Heap::PutSdlBuffersOnLargePages() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    SDL_SetMemoryFunctions(&SdlMalloc, &SdlCalloc, &SdlRealloc, &SdlFree);
#endif
}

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
