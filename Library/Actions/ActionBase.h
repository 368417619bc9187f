#pragma once
// Timed actions: named units of work with a duration that report their
// progress from 0 to 1 every frame and announce when they start and finish.
// Chains and groups (ActionChain.h) combine them; the ActionManager runs the
// top-level ones. Nobody deletes an action on behalf of its owner.

#include "Library/Base/Delegate.h"
#include "Library/Base/String.h"

class ActionBase {
public:
    enum State {
        STATE_READY = 0,
        STATE_RUNNING = 1,
        STATE_FINISHED = 2,
    };

    ActionBase(const String& name, void* object) : name(name), object(object) {}
    virtual ~ActionBase() = default;

    // Starts a ready action, advances the time, reports the progress and
    // finishes once the total time is reached.
    virtual void Update(float seconds);
    // Ready again, at time 0.
    virtual void Reset();
    virtual float GetTotalTime() const = 0;
    virtual void HandleUpdate(float progress) = 0;
    virtual void OnFinish() {}

    // Resets, runs, and calls the started callbacks.
    void Start();
    // Reports progress 1 when finished early, then finishes; a second call does nothing.
    void Finish();

    State GetState() const { return state; }
    bool IsFinished() const { return state == STATE_FINISHED; }
    const String& GetName() const { return name; }
    float GetTime() const { return time; }
    void* GetObject() const { return object; }

    float time = 0.0f;  // seconds since the start
    Event<ActionBase*> started;
    Event<ActionBase*> finished;
    String name;
    State state = STATE_READY;
    void* object;  // the owner's, never interpreted

protected:
    // Whether Finish reports progress 1 for an early finish: chains and groups report no progress.
    virtual bool ReportsProgress() const { return true; }
};

// An action of a fixed duration whose progress goes to its onUpdate callbacks.
class Action : public ActionBase {
public:
    Action(const String& name, float totalTime, void* object)
        : ActionBase(name, object), totalTime(totalTime) {}

    float GetTotalTime() const override { return totalTime; }
    // Every onUpdate callback, in order, with the action and the progress.
    void HandleUpdate(float progress) override { onUpdate.Raise(this, progress); }

    Event<ActionBase*, float> onUpdate;
    float totalTime;
};
