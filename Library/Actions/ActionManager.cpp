/*
 * Updates each top-level action over a copy of the list and drops each one that finished in that
 * same update; Finish finishes them all, then empties the list.
 */
#include "Library/Actions/ActionManager.h"

#include <algorithm>
#include <cstring>

#include "Library/Actions/ActionBase.h"

void ActionManager::Remove(ActionBase* action) {
    auto found = std::find(actions.begin(), actions.end(), action);
    if (found != actions.end()) {
        actions.erase(found);
    }
}

void ActionManager::Update(float seconds) {
    const std::vector<ActionBase*> running = actions;
    for (ActionBase* action : running) {
        action->Update(seconds);
        // An action that had already finished is also dropped on its next update.
        if (action->GetState() == ActionBase::STATE_FINISHED) {
            Remove(action);
        }
    }
}

void ActionManager::Finish() {
    const std::vector<ActionBase*> running = actions;
    for (ActionBase* action : running) {
        action->Finish();
    }
    // Clear also drops any action that a finish callback added in the meantime.
    Clear();
}

bool ActionManager::Contains(const String& name) const {
    return std::any_of(actions.begin(), actions.end(), [&name](const ActionBase* action) {
        return std::strcmp(action->GetName(), name) == 0;
    });
}

bool ActionManager::Contains(ActionBase* action) const {
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}
