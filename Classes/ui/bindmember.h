// fund::BindMember0: the close callback of a message box that reports to an owner object.
// A small value type holding the owner and one of its member functions taking the box and
// the button code; calling it calls that member on the owner. The owner must outlive every
// box that holds the binding (the dialogs it binds to are children of the owner's scene).
#pragma once

namespace fund {

template <typename T, typename M = void (T::*)(void*, int)>
class BindMember0 {
public:
    BindMember0(T& object, M member) : object_(&object), member_(member) {}

    void operator()(void* box, int code) const { (object_->*member_)(box, code); }

private:
    T* object_;
    M member_;
};

}  // namespace fund
