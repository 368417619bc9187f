#pragma once
// Runs the top-level actions and drops each one in the update in which it
// finished. Holds pointers only: the actions belong to their owners.

#include <cstddef>
#include <vector>

class ActionBase;
class String;

class ActionManager {
public:
    void Add(ActionBase* action) { actions.push_back(action); }
    // The first occurrence; nothing when absent.
    void Remove(ActionBase* action);
    void Clear() { actions.clear(); }
    // No range test, as callers index only what they added.
    ActionBase* GetAction(int index) const { return actions[static_cast<size_t>(index)]; }
    int GetCount() const { return static_cast<int>(actions.size()); }

    // Over a copy of the list, so callbacks may change it.
    void Update(float seconds);
    // Finishes every action, then empties the list.
    void Finish();
    // By exact (case-sensitive) name.
    bool Contains(const String& name) const;
    bool Contains(ActionBase* action) const;

    std::vector<ActionBase*> actions;  // not owned
};
