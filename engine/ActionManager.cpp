/*
 * Steps running actions once per frame and keeps its lists valid while those steps add, remove or
 * destroy things. A new action is started, queued in newEntries_ and merged into entries_ by
 * Flush, at once when no update is running, otherwise after the frame's loop. Removal marks an
 * entry and stops its action, and Flush later erases the entry and releases the action. The
 * updating_ flag holds Flush back during the loop, and dirty_ lets it return early when nothing
 * changed.
 */
#include "engine/ActionManager.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/Assert.h"

namespace engine {

namespace {

template <typename Entry>
bool IsLive(const Entry& entry) {
    return !entry.removed;
}

}  // namespace

ActionManager* ActionManager::Create() {
    return CreateAutoreleased<ActionManager>();
}

ActionManager::~ActionManager() {
    RemoveAllActions();
}

void ActionManager::AddAction(Action* action, Node* target, bool paused) {
    DUO_ASSERT(action != nullptr, "ActionManager: null action");
    DUO_ASSERT(target != nullptr, "ActionManager: null target");
    // A non-null target is the sign of a running action. Stop clears it, so an action removed
    // earlier in this frame may be added again while its old, marked entry still waits for Flush.
    DUO_ASSERT(action->GetTarget() == nullptr, "ActionManager: action is already running");
    bool targetPaused = paused;
    for (const auto* list : {&entries_, &newEntries_}) {
        for (const Entry& entry : *list) {
            if (entry.target == target && IsLive(entry)) {
                // Live entries of one target share one pause state, so the newcomer takes theirs
                // over the paused argument. Both lists are searched because the others may have
                // been added in this same frame.
                targetPaused = entry.paused;
            }
        }
    }
    // Retained before it starts: starting may run code that drops the caller's reference.
    RefPtr<Action> keep(action);
    action->StartWithTarget(target);
    newEntries_.push_back({target, std::move(keep), targetPaused, false});
    dirty_ = true;
    FlushIfIdle();
}

template <typename Predicate>
void ActionManager::RemoveWhere(Predicate predicate) {
    for (auto* list : {&entries_, &newEntries_}) {
        for (Entry& entry : *list) {
            if (IsLive(entry) && predicate(entry)) {
                // Marked before Stop so the entry already counts as gone. The entry itself stays
                // in place, since Update may be walking entries_ by index at this moment.
                entry.removed = true;
                dirty_ = true;
                entry.action->Stop();
            }
        }
    }
    FlushIfIdle();
}

void ActionManager::RemoveAction(Action* action) {
    RemoveWhere([action](const Entry& e) { return e.action == action; });
}

void ActionManager::RemoveAllActionsFromTarget(Node* target) {
    RemoveWhere([target](const Entry& e) { return e.target == target; });
}

void ActionManager::RemoveAllActions() {
    RemoveWhere([](const Entry&) { return true; });
}

void ActionManager::PauseTarget(Node* target) {
    for (auto* list : {&entries_, &newEntries_}) {
        for (Entry& entry : *list) {
            // Marked entries may be changed too; it has no effect, because they are never stepped
            // or counted again.
            if (entry.target == target) {
                entry.paused = true;
            }
        }
    }
}

void ActionManager::ResumeTarget(Node* target) {
    for (auto* list : {&entries_, &newEntries_}) {
        for (Entry& entry : *list) {
            if (entry.target == target) {
                entry.paused = false;
            }
        }
    }
}

bool ActionManager::IsTargetPaused(const Node* target) const {
    for (const auto* list : {&entries_, &newEntries_}) {
        for (const Entry& entry : *list) {
            if (entry.target == target && IsLive(entry)) {
                return entry.paused;
            }
        }
    }
    // A target without live actions counts as not paused.
    return false;
}

size_t ActionManager::GetNumberOfRunningActionsInTarget(const Node* target) const {
    auto ofTarget = [target](const Entry& e) { return e.target == target && IsLive(e); };
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), ofTarget) +
                               std::count_if(newEntries_.begin(), newEntries_.end(), ofTarget));
}

size_t ActionManager::GetNumberOfRunningActions() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), IsLive<Entry>) +
        std::count_if(newEntries_.begin(), newEntries_.end(), IsLive<Entry>));
}

bool ActionManager::HasUnpausedActions() const {
    const auto moving = [](const Entry& entry) { return IsLive(entry) && !entry.paused; };
    return std::any_of(entries_.begin(), entries_.end(), moving) ||
           std::any_of(newEntries_.begin(), newEntries_.end(), moving);
}

void ActionManager::Update(float dt) {
    DUO_ASSERT(!updating_, "ActionManager: Update called from inside an action");
    updating_ = true;
    // entries_ keeps its size while updating_ is set (additions wait in newEntries_, removals
    // only mark), and each entry retains its action, so a step may destroy its own node.
    for (size_t i = 0; i < entries_.size(); ++i) {
        // Checked at each entry's turn, so an action that is removed or paused by an earlier step
        // in this frame is already skipped here.
        if (!IsLive(entries_[i]) || entries_[i].paused) {
            continue;
        }
        Action* action = entries_[i].action.Get();
        action->Step(dt);
        // The step may have removed its own action, which RemoveWhere has then already stopped.
        // The pointer is still good in that case, because the entry holds its reference until
        // Flush.
        if (IsLive(entries_[i]) && action->IsDone()) {
            entries_[i].removed = true;
            dirty_ = true;
            action->Stop();
        }
    }
    // Cleared before Flush, so that calls made by destructors running at the end of Flush can
    // flush their own changes.
    updating_ = false;
    Flush();
}

void ActionManager::FlushIfIdle() {
    if (!updating_) {
        Flush();
    }
}

void ActionManager::Flush() {
    if (!dirty_) {
        return;
    }
    dirty_ = false;
    // Released only once the lists are consistent: the last reference to an action may hold
    // the last reference to a node, whose destructor comes back here.
    std::vector<Entry> dead;
    for (auto* list : {&entries_, &newEntries_}) {
        // Stable, to keep the order of adding: entries A, B (removed), C with D newly added become
        // A, C, D.
        auto split = std::stable_partition(list->begin(), list->end(), IsLive<Entry>);
        std::move(split, list->end(), std::back_inserter(dead));
        list->erase(split, list->end());
    }
    std::move(newEntries_.begin(), newEntries_.end(), std::back_inserter(entries_));
    newEntries_.clear();
}

}  // namespace engine
