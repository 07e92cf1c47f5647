// An allocator whose containers leave new elements of trivial types uninitialised: a
// std::vector<uint8_t, DefaultInitAllocator<uint8_t>> resized for a picture that a decoder is
// about to fill does not clear megabytes first. Values given explicitly (assign, insert,
// resize with a value) are still written as usual.
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <typename T>
class DefaultInitAllocator : public std::allocator<T> {
public:
    using value_type = T;
    template <typename U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };

    DefaultInitAllocator() noexcept = default;
    template <typename U>
    DefaultInitAllocator(const DefaultInitAllocator<U>& /*other*/) noexcept {}

    // Without arguments an element is default-initialised, which for a byte is nothing.
    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        std::allocator_traits<std::allocator<T>>::construct(static_cast<std::allocator<T>&>(*this),
                                                            p, std::forward<Args>(args)...);
    }
};

}  // namespace engine
