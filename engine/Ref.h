// Intrusive reference counting for every engine object (nodes, textures, actions, frames).
//
// A new object starts with one reference owned by its creator. Factories hand that
// reference to the current autorelease pool (Autorelease), which the director drains once
// per frame: an object that nobody retained by then is freed. Owners keep objects alive
// with Retain/Release or, preferably, with a RefPtr.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void Retain();
    // Drops one reference and deletes the object when it was the last one.
    void Release();
    // Hands one reference to the current autorelease pool; returns this object.
    Ref* Autorelease();
    unsigned GetReferenceCount() const { return referenceCount_; }

    // Builds with DUO_TRACK_OBJECTS (debug and sanitizer builds) keep every live object on
    // an intrusive list, so a leak can be named; other builds keep only the count.
#ifdef DUO_TRACK_OBJECTS
    static constexpr bool kTracksLiveObjects = true;
#else
    static constexpr bool kTracksLiveObjects = false;
#endif
    static size_t GetLiveObjectCount();
    // The live objects in creation order; empty without tracking.
    static std::vector<const Ref*> GetLiveObjects();
    // The live objects other than the ignored ones, by type, most numerous first:
    // "2 engine::Sprite, 1 engine::Scene". Empty when there are none, or without tracking.
    static std::string DescribeLiveObjects(const std::vector<const Ref*>& ignored = {});

protected:
    Ref();
    virtual ~Ref();

private:
    friend class AutoreleasePool;

    unsigned referenceCount_ = 1;
    unsigned pooledCount_ = 0;  // references waiting in the autorelease pool
#ifdef DUO_TRACK_OBJECTS
    Ref* previousLive_ = nullptr;
    Ref* nextLive_ = nullptr;
#endif
};

// The pool of objects waiting for their creator's reference to be dropped.
class AutoreleasePool {
public:
    static AutoreleasePool& Instance();
    void AddObject(Ref* object);
    // Releases every pooled object once (objects pooled during the drain wait for the next).
    void Clear();
    bool Contains(const Ref* object) const { return object->pooledCount_ > 0; }
    size_t Size() const { return objects_.size(); }

private:
    AutoreleasePool() = default;
    std::vector<Ref*> objects_;
};

// A retaining smart pointer for Ref-derived objects.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : object_(object) { RetainIf(); }
    RefPtr(const RefPtr& other) : object_(other.object_) { RetainIf(); }
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& other) : object_(other.Get()) {
        RetainIf();
    }
    ~RefPtr() { ReleaseIf(); }

    RefPtr& operator=(const RefPtr& other) {
        Reset(other.object_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            ReleaseIf();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    RefPtr& operator=(T* object) {
        Reset(object);
        return *this;
    }

    void Reset(T* object = nullptr) {
        if (object != nullptr) {
            object->Retain();
        }
        ReleaseIf();
        object_ = object;
    }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const RefPtr& other) const { return object_ == other.object_; }
    bool operator==(const T* other) const { return object_ == other; }

private:
    void RetainIf() {
        if (object_ != nullptr) {
            object_->Retain();
        }
    }
    void ReleaseIf() {
        if (object_ != nullptr) {
            object_->Release();
        }
    }

    T* object_ = nullptr;
};

// Creates an object whose creator reference goes to the autorelease pool, the way every
// engine factory does: Create<Sprite>() is freed after the frame unless someone retains it.
template <typename T, typename... Args>
T* CreateAutoreleased(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    object->Autorelease();
    return object;
}

}  // namespace engine
