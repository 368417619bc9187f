#pragma once
// Actions combined: a chain runs its children one after another, a group
// side by side. Both hold their children without owning them and report no
// progress of their own; finishing either finishes every child still running.

#include <vector>

#include "Library/Actions/ActionBase.h"

// What chains and groups share: the child list.
class ActionList : public ActionBase {
public:
    explicit ActionList(const String& name) : ActionBase(name, nullptr) {}

    void Add(ActionBase* action) { actions.push_back(action); }
    // The first occurrence; nothing when absent.
    void Remove(ActionBase* action);
    // The children are not touched.
    void Clear() { actions.clear(); }
    // The base's reset, then every child's in list order.
    void Reset() override;
    // Finish of every child, over a copy of the list.
    void OnFinish() override;
    // Chains and groups report no progress.
    void HandleUpdate(float /*progress*/) override {}

    std::vector<ActionBase*> actions;  // not owned

protected:
    bool ReportsProgress() const override { return false; }
    // Starts the list when it is not running yet and advances its time;
    // false when it has finished already.
    bool BeginUpdate(float seconds);
};

class ActionChain : public ActionList {
public:
    explicit ActionChain(const String& name) : ActionList(name) {}

    // A child starts in the first frame in which the chain's time reaches the
    // total time of the children before it, and is then updated with the
    // whole frame time.
    void Update(float seconds) override;
    // The sum of the children's total times.
    float GetTotalTime() const override;
};

class ActionGroup : public ActionList {
public:
    explicit ActionGroup(const String& name) : ActionList(name) {}

    // Every child with the frame time; finished once the longest child's time is reached.
    void Update(float seconds) override;
    // The largest child total time (0 when empty or all are negative).
    float GetTotalTime() const override;
};
