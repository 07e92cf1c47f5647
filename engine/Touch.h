// One finger on the screen, from its going down to its lifting. The event dispatcher makes one
// per touch and updates it as the finger moves; listeners see it in their handlers. Locations
// are in design coordinates (origin bottom-left, y up).
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    static Touch* Create(int id, Vec2 location);
    Touch(int id, Vec2 location);

    int GetId() const { return id_; }
    Vec2 GetLocation() const { return location_; }
    Vec2 GetPreviousLocation() const { return previousLocation_; }
    Vec2 GetStartLocation() const { return startLocation_; }
    // Movement since the previous location.
    Vec2 GetDelta() const { return location_ - previousLocation_; }

    // The finger's new place; the old one becomes the previous location.
    void MoveTo(Vec2 location);

protected:
    ~Touch() override = default;

private:
    int id_;
    Vec2 location_;
    Vec2 previousLocation_;
    Vec2 startLocation_;
};

}  // namespace engine
