// The scene-graph node: a transform (position, anchor point, content size, scale, rotation),
// colour and opacity, visibility, a tag and a name, and an ordered list of children that it
// retains. Parents own their children; a node that no parent retains is freed when the
// autorelease pool drains at the end of the frame.
//
// Children are kept in draw order: by local z-order, then by order of arrival. Children with
// a negative z-order are drawn before the node itself, the others after it. The global z-order
// reorders the renderer's commands across the whole scene (equal values keep visit order).
//
// Coordinates: origin bottom-left, y upwards. A node's own space spans its content size from
// (0, 0); the anchor point (fractions of the content size) is the point placed at the
// position and the centre of scaling and rotation. Rotation is in degrees, clockwise.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class Action;
class Renderer;

// Bits of the flags passed down Visit and Draw.
enum DrawFlags : uint32_t {
    // The node's transform (or an ancestor's) changed since the previous frame.
    kDrawFlagTransformDirty = 1u << 0,
};

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* Create();

    Node();

    // Children: each AddChild retains the child; a child can have one parent only.
    virtual void AddChild(Node* child);
    virtual void AddChild(Node* child, int localZOrder);
    virtual void AddChild(Node* child, int localZOrder, int tag);
    virtual void AddChild(Node* child, int localZOrder, const std::string& name);
    // With cleanup, the child's actions, schedules and listeners are removed as well.
    virtual void RemoveChild(Node* child, bool cleanup = true);
    void RemoveChildByTag(int tag, bool cleanup = true);
    void RemoveFromParent();
    void RemoveFromParentAndCleanup(bool cleanup);
    virtual void RemoveAllChildrenWithCleanup(bool cleanup);
    void RemoveAllChildren() { RemoveAllChildrenWithCleanup(true); }
    // The first child with the tag or name in draw order, or null.
    Node* GetChildByTag(int tag) const;
    Node* GetChildByName(const std::string& name) const;
    const std::vector<RefPtr<Node>>& GetChildren() const { return children_; }
    size_t GetChildrenCount() const { return children_.size(); }
    Node* GetParent() const { return parent_; }
    void ReorderChild(Node* child, int localZOrder);

    // Order.
    void SetLocalZOrder(int z);
    int GetLocalZOrder() const { return localZOrder_; }
    void SetGlobalZOrder(float z) { globalZOrder_ = z; }
    float GetGlobalZOrder() const { return globalZOrder_; }

    // Identification.
    void SetTag(int tag) { tag_ = tag; }
    int GetTag() const { return tag_; }
    void SetName(const std::string& name) { name_ = name; }
    const std::string& GetName() const { return name_; }
    // Bits the program keeps on a node for its own purposes; the engine never reads them.
    void SetUserFlags(uint32_t flags) { userFlags_ = flags; }
    uint32_t GetUserFlags() const { return userFlags_; }

    // Geometry.
    virtual void SetPosition(Vec2 position);
    void SetPosition(float x, float y) { SetPosition(Vec2(x, y)); }
    Vec2 GetPosition() const { return position_; }
    void SetPositionX(float x) { SetPosition(Vec2(x, position_.y)); }
    void SetPositionY(float y) { SetPosition(Vec2(position_.x, y)); }
    float GetPositionX() const { return position_.x; }
    float GetPositionY() const { return position_.y; }
    virtual void SetAnchorPoint(Vec2 anchor);
    Vec2 GetAnchorPoint() const { return anchorPoint_; }
    Vec2 GetAnchorPointInPoints() const;
    virtual void SetContentSize(Size size);
    Size GetContentSize() const { return contentSize_; }
    virtual void SetScale(float scale);
    void SetScale(float scaleX, float scaleY);
    virtual void SetScaleX(float scaleX);
    virtual void SetScaleY(float scaleY);
    // The common scale; only meaningful when both axes agree.
    float GetScale() const { return scaleX_; }
    float GetScaleX() const { return scaleX_; }
    float GetScaleY() const { return scaleY_; }
    virtual void SetRotation(float degrees);
    float GetRotation() const { return rotation_; }

    // Transforms: node space to the parent's space, to world (design) space, and back.
    AffineTransform GetNodeToParentTransform() const;
    AffineTransform GetParentToNodeTransform() const;
    AffineTransform GetNodeToWorldTransform() const;
    AffineTransform GetWorldToNodeTransform() const;
    Vec2 ConvertToNodeSpace(Vec2 worldPoint) const;
    Vec2 ConvertToWorldSpace(Vec2 nodePoint) const;
    // The content rectangle in the parent's space (the axis-aligned hull when rotated).
    Rect GetBoundingBox() const;

    // Appearance. With cascading on, the node's displayed opacity (colour) multiplies into
    // its children's; menus and their items turn it on so a whole button fades together.
    virtual void SetVisible(bool visible);
    bool IsVisible() const { return visible_; }
    virtual void SetOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t GetOpacity() const { return opacity_; }
    virtual void SetColor(Color3B color) { color_ = color; }
    Color3B GetColor() const { return color_; }
    void SetCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool IsCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void SetCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool IsCascadeColorEnabled() const { return cascadeColor_; }
    // The opacity and colour as drawn, after the cascading ancestors.
    uint8_t GetDisplayedOpacity() const;
    Color3B GetDisplayedColor() const;

    // Life on the stage. OnEnter marks the node and its children running; OnExit stops them;
    // Cleanup drops the node's actions, schedules and listeners, recursively.
    virtual void OnEnter();
    virtual void OnExit();
    virtual void Cleanup();
    bool IsRunning() const { return running_; }

    // Actions, run by the director's action manager; paused while the node is off stage.
    Action* RunAction(Action* action);
    void StopAllActions();
    void StopAction(Action* action);
    size_t GetNumberOfRunningActions() const;

    // Schedules, run by the director's scheduler; paused while the node is off stage.
    // ScheduleUpdate calls Update every frame (lower priorities first).
    void ScheduleUpdate(int priority = 0);
    void UnscheduleUpdate();
    virtual void Update(float dt);
    // Calls callback every interval seconds (0: every frame) until unscheduled by key.
    void Schedule(std::function<void(float)> callback, float interval, const std::string& key);
    // Calls callback once, after delay seconds.
    void ScheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void Unschedule(const std::string& key);
    void UnscheduleAllCallbacks();

    // Pauses or resumes the node's schedules, actions and event listeners (not its
    // children's); the stage hooks call these.
    void Pause();
    void Resume();

    // Draws the subtree: children with negative z, the node itself, then the rest.
    virtual void Visit(Renderer& renderer, const AffineTransform& parentTransform,
                       uint32_t parentFlags);
    // Issues the node's own render commands; transform is node-to-world.
    virtual void Draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags);

protected:
    ~Node() override;

    // The colour and opacity as they reach this node, for subclasses that draw.
    Color4B GetDisplayedColor4B() const;

private:
    void InsertChild(Node* child, int localZOrder);
    void DetachChild(size_t index, bool cleanup);
    void MarkTransformDirty() { transformDirty_ = true; }

    std::vector<RefPtr<Node>> children_;
    Node* parent_ = nullptr;
    int localZOrder_ = 0;
    float globalZOrder_ = 0.0f;
    uint64_t orderOfArrival_ = 0;
    int tag_ = kInvalidTag;
    uint32_t userFlags_ = 0;
    std::string name_;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool transformDirty_ = true;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    bool running_ = false;
};

}  // namespace engine
