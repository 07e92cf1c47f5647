// Runs the actions of every node. The director owns one and calls Update once per frame with
// the frame time; Node::RunAction hands actions to it. Each running action is retained until
// it is done or removed; its node is never retained (Node removes its actions in Cleanup and
// in its destructor).
//
// Actions run in the order they were added. Re-entrancy: any call may be made from inside an
// action's step, including steps that remove or destroy their own node or replace the scene
// (RemoveSelf, CallFunc). An action added during a frame takes its first step on the next
// frame; a removed action takes no further step.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/Action.h"
#include "engine/Ref.h"

namespace engine {

class Node;

class ActionManager : public Ref {
public:
    static ActionManager* Create();
    ActionManager() = default;

    // Starts action on target. Pausing is a state of the target's actions: when target already
    // has running actions the new one joins their state, otherwise it takes paused. An action
    // runs on one target at a time: adding one that is already running is a programming error.
    void AddAction(Action* action, Node* target, bool paused);

    void RemoveAction(Action* action);
    void RemoveAllActionsFromTarget(Node* target);
    void RemoveAllActions();

    void PauseTarget(Node* target);
    void ResumeTarget(Node* target);
    bool IsTargetPaused(const Node* target) const;

    size_t GetNumberOfRunningActionsInTarget(const Node* target) const;
    size_t GetNumberOfRunningActions() const;
    // Whether an action would move anything on the next frame (paused ones do not).
    bool HasUnpausedActions() const;

    void Update(float dt);

protected:
    ~ActionManager() override;

private:
    struct Entry {
        Node* target;
        RefPtr<Action> action;
        bool paused;
        bool removed;
    };

    template <typename Predicate>
    void RemoveWhere(Predicate predicate);
    // Folds actions added during the frame into the list and drops removed ones.
    void Flush();
    void FlushIfIdle();

    std::vector<Entry> entries_;
    std::vector<Entry> newEntries_;
    bool updating_ = false;
    bool dirty_ = false;
};

}  // namespace engine
