/*
 * Chains run their children one after another and groups run them side by side, each child
 * advanced by the whole frame time. Both start in BeginUpdate; finishing runs OnFinish, which
 * finishes every child over a copy of the list.
 */
#include "Library/Actions/ActionChain.h"

#include <algorithm>

void ActionList::Remove(ActionBase* action) {
    auto found = std::find(actions.begin(), actions.end(), action);
    if (found != actions.end()) {
        actions.erase(found);
    }
}

void ActionList::Reset() {
    ActionBase::Reset();
    for (ActionBase* action : actions) {
        action->Reset();
    }
}

void ActionList::OnFinish() {
    const std::vector<ActionBase*> children = actions;
    for (ActionBase* action : children) {
        action->Finish();
    }
}

bool ActionList::BeginUpdate(float seconds) {
    if (state == STATE_FINISHED) {
        return false;
    }
    // A ready list starts here, which resets its time to 0 before this frame's time is added.
    if (state != STATE_RUNNING) {
        Start();
    }
    time += seconds;
    return true;
}

void ActionChain::Update(float seconds) {
    if (!BeginUpdate(seconds)) {
        return;
    }
    // A copy: callbacks may change the list during the update.
    const std::vector<ActionBase*> children = actions;
    float startOffset = 0.0f;
    for (ActionBase* child : children) {
        // With children of 1 and 2 seconds and 0.5-second frames, the second child is first
        // updated when the chain's time reaches 1, in the same frame in which the first finishes.
        if (time < startOffset) {
            break;
        }
        startOffset += child->GetTotalTime();
        child->Update(seconds);
    }
    if (time >= startOffset) {
        Finish();
    }
}

float ActionChain::GetTotalTime() const {
    float total = 0.0f;
    for (const ActionBase* action : actions) {
        total += action->GetTotalTime();
    }
    return total;
}

void ActionGroup::Update(float seconds) {
    if (!BeginUpdate(seconds)) {
        return;
    }
    const std::vector<ActionBase*> children = actions;
    for (ActionBase* child : children) {
        child->Update(seconds);
    }
    if (time >= GetTotalTime()) {
        Finish();
    }
}

float ActionGroup::GetTotalTime() const {
    float longest = 0.0f;
    for (const ActionBase* action : actions) {
        longest = std::max(longest, action->GetTotalTime());
    }
    return longest;
}
