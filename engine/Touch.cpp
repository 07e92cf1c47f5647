/*
 * Starts a touch with all three locations equal, so its delta is zero until the first MoveTo.
 */
#include "engine/Touch.h"

namespace engine {

Touch* Touch::Create(int id, Vec2 location) {
    return CreateAutoreleased<Touch>(id, location);
}

Touch::Touch(int id, Vec2 location)
    : id_(id), location_(location), previousLocation_(location), startLocation_(location) {}

void Touch::MoveTo(Vec2 location) {
    previousLocation_ = location_;
    location_ = location;
}

}  // namespace engine
