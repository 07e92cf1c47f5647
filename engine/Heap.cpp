#include "engine/Heap.h"

#include <cstdlib>  // defines __GLIBC__ where it is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/CpuCount.h"

namespace engine {

namespace {

#if defined(__GLIBC__)
// Up to this size a buffer comes from the heap rather than a mapping of its own: the largest
// the C library allows, above any picture the game decodes (2048 x 2048 RGBA is 16 MiB).
constexpr int kLargestHeapBuffer = 32 << 20;
// The free top of the heap is kept up to this much between scenes.
constexpr int kKeptTop = 128 << 20;
#endif

constexpr size_t kMostThreads = 4;

// Writes a byte into every page of [begin, end).
void Touch(char* begin, char* end) {
    constexpr size_t kPage = 4096;
    for (char* p = begin; p < end; p += kPage) {
        *static_cast<volatile char*>(p) = 0;
    }
}

// The heap's next bytes as blocks taken in address order, each freed as soon as its pages are
// in: the blocks freed so far join into one free stretch below those still held, and the
// frame thread's buffers take from it while the rest are being brought in.
void Prepare(size_t bytes) {
    constexpr size_t kBlock = size_t{1} << 20;
    const size_t count = (bytes + kBlock - 1) / kBlock;
    std::vector<std::unique_ptr<char[]>> blocks(count);
    for (std::unique_ptr<char[]>& block : blocks) {
        block.reset(new (std::nothrow) char[kBlock]);
    }
    std::atomic<size_t> next = 0;
    const auto work = [&] {
        for (size_t i = next++; i < count; i = next++) {
            if (blocks[i]) {
                Touch(blocks[i].get(), blocks[i].get() + kBlock);
                blocks[i].reset();
            }
        }
    };
    const size_t threads =
        std::clamp<size_t>(UsableCpuCount() / 2, 1, kMostThreads);
    std::vector<std::thread> helpers;
    for (size_t k = 1; k < threads; ++k) {
        helpers.emplace_back(work);
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

}  // namespace

void Heap::PrepareInBackground(size_t bytes) {
    static std::jthread worker;  // joined when the program ends
    if (!worker.joinable()) {
        worker = std::jthread(Prepare, bytes);
    }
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
