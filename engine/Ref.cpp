#include "engine/Ref.h"

#include <algorithm>
#include <new>

#include "engine/Assert.h"

namespace engine {

namespace {
// Never destroyed: singletons that hold objects release them during static destruction,
// possibly after this list's own destructor would have run.
std::vector<const Ref*>& LiveObjects() {
    using List = std::vector<const Ref*>;
    alignas(List) static unsigned char storage[sizeof(List)];
    static List* objects = new (storage) List();
    return *objects;
}
}  // namespace

Ref::Ref() {
    LiveObjects().push_back(this);
}

Ref::~Ref() {
    auto& live = LiveObjects();
    // Objects usually die in roughly reverse creation order: search from the back.
    auto it = std::find(live.rbegin(), live.rend(), this);
    if (it != live.rend()) {
        live.erase(std::next(it).base());
    }
}

void Ref::Retain() {
    DUO_ASSERT(referenceCount_ > 0, "reference count of a dead object");
    ++referenceCount_;
}

void Ref::Release() {
    DUO_ASSERT(referenceCount_ > 0, "reference count underflow");
    if (--referenceCount_ == 0) {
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
    return LiveObjects().size();
}

std::vector<const Ref*> Ref::GetLiveObjects() {
    return LiveObjects();
}

AutoreleasePool& AutoreleasePool::Instance() {
    // Never destroyed, for the same reason as the live-object list.
    alignas(AutoreleasePool) static unsigned char storage[sizeof(AutoreleasePool)];
    static AutoreleasePool* pool = new (storage) AutoreleasePool();
    return *pool;
}

void AutoreleasePool::AddObject(Ref* object) {
    objects_.push_back(object);
}

void AutoreleasePool::Clear() {
    std::vector<Ref*> draining;
    draining.swap(objects_);
    for (Ref* object : draining) {
        object->Release();
    }
}

bool AutoreleasePool::Contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
