/*
 * Implements the scene tree: owned children sorted by z-order, their transforms, and their entry
 * to and exit from the stage. Parents hold counted references to children, while a child points
 * back with a plain pointer that is cleared on detaching. Entering resumes a node's actions,
 * timers and listeners and leaving pauses them; only clean-up or destruction removes them all.
 * Setters that affect the transform mark it dirty, and Visit turns that mark into a draw flag for
 * the node and everything below it. World transforms are computed on demand from the parent chain.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Assert.h"
#include "engine/Director.h"

namespace engine {

namespace {

// Arrival numbers break ties between children of equal z-order; one counter for the process
// keeps them increasing however nodes move between parents.
uint64_t NextOrderOfArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

}  // namespace

Node* Node::Create() {
    return CreateAutoreleased<Node>();
}

Node::Node() = default;

Node::~Node() {
    // Nothing may outlive its node: a callback or listener firing on a freed node.
    Director& director = Director::Instance();
    director.GetActionManager().RemoveAllActionsFromTarget(this);
    director.GetScheduler().UnscheduleAllForTarget(this);
    director.GetEventDispatcher().RemoveEventListenersForTarget(this);
    for (auto& child : children_) {
        // A child may be held by someone else and outlive this node, so its back pointer must not
        // dangle.
        child->parent_ = nullptr;
    }
}

void Node::AddChild(Node* child) {
    // A null child passes 0 here so that the overload below can report it.
    AddChild(child, child ? child->localZOrder_ : 0);
}

void Node::AddChild(Node* child, int localZOrder) {
    DUO_ASSERT(child != nullptr, "AddChild: null child");
    DUO_ASSERT(child->parent_ == nullptr, "AddChild: child already has a parent");
    DUO_ASSERT(child != this, "AddChild: node added to itself");
    InsertChild(child, localZOrder);
    child->parent_ = this;
    child->MarkTransformDirty();
    // A child added on stage enters at once; otherwise it enters along with this node.
    if (running_) {
        child->OnEnter();
    }
}

void Node::AddChild(Node* child, int localZOrder, int tag) {
    DUO_ASSERT(child != nullptr, "AddChild: null child");
    // Set before the child is added, so its OnEnter can already read it.
    child->tag_ = tag;
    AddChild(child, localZOrder);
}

void Node::AddChild(Node* child, int localZOrder, const std::string& name) {
    DUO_ASSERT(child != nullptr, "AddChild: null child");
    child->name_ = name;
    AddChild(child, localZOrder);
}

void Node::InsertChild(Node* child, int localZOrder) {
    child->localZOrder_ = localZOrder;
    // Taken on every insertion, so a reordered child also counts as the newest of its z-order.
    // Inserting z = 0 among 0, 0, 1 places it third.
    child->orderOfArrival_ = NextOrderOfArrival();
    // Arrival numbers only grow, so the new child goes after every child of its z-order.
    auto it = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                               [](int z, const RefPtr<Node>& c) { return z < c->localZOrder_; });
    children_.insert(it, RefPtr<Node>(child));
}

void Node::RemoveChild(Node* child, bool cleanup) {
    if (child == nullptr) {
        return;
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].Get() == child) {
            DetachChild(i, cleanup);
            return;
        }
    }
}

void Node::RemoveChildByTag(int tag, bool cleanup) {
    RemoveChild(GetChildByTag(tag), cleanup);
}

void Node::DetachChild(size_t index, bool cleanup) {
    // Keep the child alive through its exit hooks; erasing drops the parent's reference.
    RefPtr<Node> child = children_[index];
    // Exit comes first and clean-up second, both while the parent pointer is still set, so the
    // hooks can still reach the parent.
    if (running_) {
        child->OnExit();
    }
    if (cleanup) {
        child->Cleanup();
    }
    child->parent_ = nullptr;
    // The hooks may have added or removed siblings, which makes the index stale, so the child is
    // looked up again. It may even be gone already.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
    }
}

void Node::RemoveFromParent() {
    RemoveFromParentAndCleanup(true);
}

void Node::RemoveFromParentAndCleanup(bool cleanup) {
    if (parent_ != nullptr) {
        // Goes through the virtual RemoveChild, so a parent such as Menu can drop its own state
        // first. The parent's reference may be the last one, so the caller must not rely on this
        // node afterwards without holding a reference.
        parent_->RemoveChild(this, cleanup);
    }
}

void Node::RemoveAllChildrenWithCleanup(bool cleanup) {
    // Detach from the back so that exit hooks removing siblings cannot skip any.
    while (!children_.empty()) {
        DetachChild(children_.size() - 1, cleanup);
    }
}

Node* Node::GetChildByTag(int tag) const {
    for (const auto& child : children_) {
        // The first match in drawing order wins, so with duplicate tags the lowest child is
        // returned.
        if (child->tag_ == tag) {
            return child.Get();
        }
    }
    return nullptr;
}

Node* Node::GetChildByName(const std::string& name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) {
            return child.Get();
        }
    }
    return nullptr;
}

void Node::ReorderChild(Node* child, int localZOrder) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) {
        return;
    }
    // Erasing drops the parent's reference, so this one keeps the child alive until it is inserted
    // again. The child stays on stage throughout: no exit, enter or clean-up runs.
    RefPtr<Node> keep = *it;
    children_.erase(it);
    InsertChild(child, localZOrder);
}

void Node::SetLocalZOrder(int z) {
    // Setting the same value keeps the node's place among its equals. Changing it and changing it
    // back does not: the node ends up after them.
    if (z == localZOrder_) {
        return;
    }
    if (parent_ != nullptr) {
        // The parent must move the node, since its child list has to stay sorted for insertion and
        // drawing.
        parent_->ReorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

void Node::SetPosition(Vec2 position) {
    position_ = position;
    MarkTransformDirty();
}

void Node::SetAnchorPoint(Vec2 anchor) {
    anchorPoint_ = anchor;
    MarkTransformDirty();
}

Vec2 Node::GetAnchorPointInPoints() const {
    // The anchor is a fraction of the content size: (0.5, 0.5) of 100x40 is (50, 20).
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::SetContentSize(Size size) {
    contentSize_ = size;
    // The anchor offset scales with the size, so a resize shifts the node's origin relative to its
    // position.
    MarkTransformDirty();
}

void Node::SetScale(float scale) {
    SetScale(scale, scale);
}

void Node::SetScale(float scaleX, float scaleY) {
    SetScaleX(scaleX);
    SetScaleY(scaleY);
}

void Node::SetScaleX(float scaleX) {
    scaleX_ = scaleX;
    MarkTransformDirty();
}

void Node::SetScaleY(float scaleY) {
    scaleY_ = scaleY;
    MarkTransformDirty();
}

void Node::SetRotation(float degrees) {
    rotation_ = degrees;
    MarkTransformDirty();
}

AffineTransform Node::GetNodeToParentTransform() const {
    // position * rotation * scale * (-anchor): the anchor point lands on the position.
    const float radians = -rotation_ * std::numbers::pi_v<float> / 180.0f;
    // The angle was negated above, so positive degrees turn clockwise with y upwards: at 90 the
    // sine is -1 and (1, 0) turns to (0, -1).
    const float cosR = std::cos(radians);
    const float sinR = std::sin(radians);
    const Vec2 anchor = GetAnchorPointInPoints();
    AffineTransform t;
    t.a = cosR * scaleX_;
    t.b = sinR * scaleX_;
    t.c = -sinR * scaleY_;
    t.d = cosR * scaleY_;
    // Chosen so that the anchor maps onto the position. At position (200, 100), anchor (50, 20)
    // and scale 2 without rotation, the translation is (100, 60), and the anchor maps back to
    // (200, 100).
    t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::GetParentToNodeTransform() const {
    return GetNodeToParentTransform().Inverse();
}

AffineTransform Node::GetNodeToWorldTransform() const {
    AffineTransform t = GetNodeToParentTransform();
    for (const Node* p = parent_; p != nullptr; p = p->parent_) {
        // Each ancestor multiplies from the left because its transform applies after those below
        // it. The chain is rebuilt on each call, so the result is current even before the next
        // Visit.
        t = p->GetNodeToParentTransform() * t;
    }
    return t;
}

AffineTransform Node::GetWorldToNodeTransform() const {
    return GetNodeToWorldTransform().Inverse();
}

Vec2 Node::ConvertToNodeSpace(Vec2 worldPoint) const {
    // If a scale of 0 anywhere in the chain makes the transform singular, Inverse returns the
    // identity and the point comes back unchanged.
    return GetWorldToNodeTransform().Apply(worldPoint);
}

Vec2 Node::ConvertToWorldSpace(Vec2 nodePoint) const {
    return GetNodeToWorldTransform().Apply(nodePoint);
}

Rect Node::GetBoundingBox() const {
    const AffineTransform t = GetNodeToParentTransform();
    // All four corners are needed because rotation can make any of them an extreme. A 100x40 node
    // turned by 90 degrees gets a box about 40 wide and 100 high, in its parent's space.
    const Vec2 corners[4] = {t.Apply({0, 0}), t.Apply({contentSize_.width, 0}),
                             t.Apply({0, contentSize_.height}),
                             t.Apply({contentSize_.width, contentSize_.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void Node::SetVisible(bool visible) {
    // A hidden subtree misses the transform changes above it while it is skipped.
    if (visible && !visible_) {
        MarkTransformDirty();
    }
    visible_ = visible;
}

uint8_t Node::GetDisplayedOpacity() const {
    unsigned value = opacity_;
    // The walk stops at the first ancestor that does not cascade, so nothing above it counts
    // either. Each step rounds down: 128 under a parent of 128 gives 128 * 128 / 255 = 64.
    for (const Node* p = parent_; p != nullptr && p->cascadeOpacity_; p = p->parent_) {
        value = value * p->opacity_ / 255u;
    }
    return static_cast<uint8_t>(value);
}

Color3B Node::GetDisplayedColor() const {
    unsigned r = color_.r, g = color_.g, b = color_.b;
    // Works like opacity but per channel and under its own flag, so a parent may pass on one
    // without the other. A white ancestor changes nothing.
    for (const Node* p = parent_; p != nullptr && p->cascadeColor_; p = p->parent_) {
        r = r * p->color_.r / 255u;
        g = g * p->color_.g / 255u;
        b = b * p->color_.b / 255u;
    }
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

Color4B Node::GetDisplayedColor4B() const {
    const Color3B c = GetDisplayedColor();
    return {c.r, c.g, c.b, GetDisplayedOpacity()};
}

void Node::OnEnter() {
    // Set before the children enter, so a child added to this node by one of their hooks enters at
    // once.
    running_ = true;
    // Indexed because hooks may change the list, which would invalidate iterators.
    for (size_t i = 0; i < children_.size(); ++i) {
        children_[i]->OnEnter();
    }
    Resume();
}

void Node::OnExit() {
    // Only pauses: actions, timers and listeners stay registered and carry on when the node enters
    // again.
    Pause();
    running_ = false;
    for (size_t i = 0; i < children_.size(); ++i) {
        children_[i]->OnExit();
    }
}

void Node::Cleanup() {
    Director& director = Director::Instance();
    // Unlike OnExit this is final: whatever is removed here must be set up again if the node
    // returns to the stage.
    director.GetActionManager().RemoveAllActionsFromTarget(this);
    director.GetScheduler().UnscheduleAllForTarget(this);
    director.GetEventDispatcher().RemoveEventListenersForTarget(this);
    for (size_t i = 0; i < children_.size(); ++i) {
        children_[i]->Cleanup();
    }
}

void Node::Pause() {
    Director& director = Director::Instance();
    director.GetScheduler().PauseTarget(this);
    director.GetActionManager().PauseTarget(this);
    director.GetEventDispatcher().PauseEventListenersForTarget(this);
}

void Node::Resume() {
    Director& director = Director::Instance();
    director.GetScheduler().ResumeTarget(this);
    director.GetActionManager().ResumeTarget(this);
    director.GetEventDispatcher().ResumeEventListenersForTarget(this);
}

Action* Node::RunAction(Action* action) {
    DUO_ASSERT(action != nullptr, "RunAction: null action");
    // An action given to a node off stage starts paused and waits for the Resume in OnEnter. The
    // timers below follow the same rule.
    Director::Instance().GetActionManager().AddAction(action, this, !running_);
    return action;
}

void Node::StopAllActions() {
    Director::Instance().GetActionManager().RemoveAllActionsFromTarget(this);
}

void Node::StopAction(Action* action) {
    if (action != nullptr) {
        Director::Instance().GetActionManager().RemoveAction(action);
    }
}

size_t Node::GetNumberOfRunningActions() const {
    return Director::Instance().GetActionManager().GetNumberOfRunningActionsInTarget(this);
}

void Node::ScheduleUpdate(int priority) {
    // The lambda holds a plain pointer, which is valid because the destructor unschedules
    // everything for this target.
    Director::Instance().GetScheduler().ScheduleUpdate(this, priority, !running_,
                                                       [this](float dt) { Update(dt); });
}

void Node::UnscheduleUpdate() {
    Director::Instance().GetScheduler().UnscheduleUpdate(this);
}

void Node::Update(float /*dt*/) {}

void Node::Schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    Director::Instance().GetScheduler().Schedule(std::move(callback), this, interval,
                                                 Scheduler::kRepeatForever, 0.0f, !running_, key);
}

void Node::ScheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // Zero repeats after the delay means a single call.
    Director::Instance().GetScheduler().Schedule(std::move(callback), this, 0.0f, 0, delay,
                                                 !running_, key);
}

void Node::Unschedule(const std::string& key) {
    Director::Instance().GetScheduler().Unschedule(key, this);
}

void Node::UnscheduleAllCallbacks() {
    Director::Instance().GetScheduler().UnscheduleAllForTarget(this);
}

void Node::Visit(Renderer& renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
    // Skips the whole subtree and leaves dirty marks in place, so they are still there when it is
    // drawn again.
    if (!visible_) {
        return;
    }
    uint32_t flags = parentFlags;
    if (transformDirty_) {
        // The flag is added to whatever came from above and passed on, so descendants learn that
        // an ancestor moved although their own mark is clear.
        flags |= kDrawFlagTransformDirty;
        transformDirty_ = false;
    }
    const AffineTransform transform = parentTransform * GetNodeToParentTransform();
    size_t i = 0;
    // Children with negative z-order are drawn behind this node and the rest in front; the second
    // loop continues from the same index. With z-orders -1, 0 and 2, the node draws itself after
    // the first child. This relies on the list being sorted.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->Visit(renderer, transform, flags);
    }
    Draw(renderer, transform, flags);
    for (; i < children_.size(); ++i) {
        children_[i]->Visit(renderer, transform, flags);
    }
}

// A plain node draws nothing and only groups its children; subclasses override this.
void Node::Draw(Renderer& /*renderer*/, const AffineTransform& /*transform*/, uint32_t /*flags*/) {}

}  // namespace engine
