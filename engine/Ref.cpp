/*
 * Keeps reference counts, defers releases through a pool and reports what is still alive. An
 * object starts with a count of one; Autorelease leaves one reference in the pool, Clear gives it
 * back, and the Release that reaches zero deletes the object. The constructor and destructor
 * maintain the live count, plus a linked list in tracking builds, which the reports read. The
 * counters are plain integers without locking, so callers must not use them from several threads
 * at once.
 */
#include "engine/Ref.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <typeinfo>

#include "engine/Assert.h"

namespace engine {

namespace {

// Plain values, set before any code runs and never destroyed: objects released during static
// destruction still find them.
constinit size_t liveCount = 0;
#ifdef DUO_TRACK_OBJECTS
constinit Ref* firstLive = nullptr;
constinit Ref* lastLive = nullptr;
#endif

std::string TypeName(const Ref& object) {
    const char* mangled = typeid(object).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it has to go back through free, not
    // delete.
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? readable.get() : mangled;
}

}  // namespace

Ref::Ref() {
    ++liveCount;
#ifdef DUO_TRACK_OBJECTS
    // New objects join at the tail, which gives GetLiveObjects its creation order.
    previousLive_ = lastLive;
    (lastLive != nullptr ? lastLive->nextLive_ : firstLive) = this;
    lastLive = this;
#endif
}

Ref::~Ref() {
    --liveCount;
#ifdef DUO_TRACK_OBJECTS
    (previousLive_ != nullptr ? previousLive_->nextLive_ : firstLive) = nextLive_;
    (nextLive_ != nullptr ? nextLive_->previousLive_ : lastLive) = previousLive_;
#endif
}

void Ref::Retain() {
    DUO_ASSERT(referenceCount_ > 0, "reference count of a dead object");
    ++referenceCount_;
}

void Ref::Release() {
    DUO_ASSERT(referenceCount_ > 0, "reference count underflow");
    if (--referenceCount_ == 0) {
        // Checked before the delete because Contains reads the object itself. A pooled object
        // freed here would be released again by Clear.
        DUO_ASSERT(!AutoreleasePool::Instance().Contains(this),
                   "object freed while its creator reference is pooled");
        delete this;
    }
}

Ref* Ref::Autorelease() {
    AutoreleasePool::Instance().AddObject(this);
    return this;
}

size_t Ref::GetLiveObjectCount() {
    return liveCount;
}

std::vector<const Ref*> Ref::GetLiveObjects() {
    std::vector<const Ref*> objects;
#ifdef DUO_TRACK_OBJECTS
    objects.reserve(liveCount);
    for (const Ref* object = firstLive; object != nullptr; object = object->nextLive_) {
        objects.push_back(object);
    }
#endif
    return objects;
}

std::string Ref::DescribeLiveObjects(const std::vector<const Ref*>& ignored) {
    std::map<std::string, size_t> counts;
    for (const Ref* object : GetLiveObjects()) {
        if (std::find(ignored.begin(), ignored.end(), object) == ignored.end()) {
            ++counts[TypeName(*object)];
        }
    }
    std::vector<std::pair<std::string, size_t>> byCount(counts.begin(), counts.end());
    // The map yields names alphabetically and the stable sort keeps that order for ties: A 1, B 2,
    // C 1 becomes "2 B, 1 A, 1 C".
    std::stable_sort(byCount.begin(), byCount.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string text;
    for (const auto& [type, count] : byCount) {
        text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + type;
    }
    return text;
}

AutoreleasePool& AutoreleasePool::Instance() {
    // Never destroyed: singletons that hold objects release them during static destruction.
    alignas(AutoreleasePool) static unsigned char storage[sizeof(AutoreleasePool)];
    static AutoreleasePool* pool = new (storage) AutoreleasePool();
    return *pool;
}

void AutoreleasePool::AddObject(Ref* object) {
    ++object->pooledCount_;
    objects_.push_back(object);
}

void AutoreleasePool::Clear() {
    std::vector<Ref*> draining;
    // Releasing can run destructors that pool more objects; the swap keeps those additions out of
    // the vector being walked.
    draining.swap(objects_);
    for (Ref* object : draining) {
        // Lowered first, or the final Release would trip its own pooled-object assertion.
        --object->pooledCount_;
        object->Release();
    }
}

}  // namespace engine
