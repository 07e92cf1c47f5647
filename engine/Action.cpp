/*
 * Sets and clears target_; the overrides do this by calling these base versions.
 */
#include "engine/Action.h"

namespace engine {

void Action::StartWithTarget(Node* target) {
    target_ = target;
}

void Action::Stop() {
    target_ = nullptr;
}

}  // namespace engine
