#include "engine/ActionInstant.h"

#include "engine/Assert.h"
#include "engine/Node.h"

namespace engine {

void ActionInstant::StartWithTarget(Node* target) {
    FiniteTimeAction::StartWithTarget(target);
    done_ = false;
    surplus_ = 0.0f;
}

void ActionInstant::Step(float dt) {
    // Done before the work runs: the work may stop this action or start it anew.
    done_ = true;
    surplus_ = dt;
    Execute();
}

CallFunc* CallFunc::Create(std::function<void()> function) {
    return CreateAutoreleased<CallFunc>(std::move(function));
}

CallFunc::CallFunc(std::function<void()> function) : function_(std::move(function)) {
    DUO_ASSERT(function_ != nullptr, "CallFunc: empty function");
}

void CallFunc::Execute() {
    // A copy, so the function survives even if the call releases the last reference to us.
    const std::function<void()> function = function_;
    function();
}

RemoveSelf* RemoveSelf::Create() {
    return CreateAutoreleased<RemoveSelf>();
}

void RemoveSelf::Execute() {
    // Clean-up stops this action (target_ becomes null) and may free the node.
    Node* node = target_;
    node->RemoveFromParentAndCleanup(true);
}

}  // namespace engine
