#pragma once
// Controls: the clock and mixing state of one playing animation (global
// clock, local clock within a loop, speed, loops, weight, activity, ease in
// and out). A control drives model instances through bindings; its local
// clock moves only when it is read, by the global time given since.

#include <cstdint>

#include "ModelRuntime/ModelInstance.h"

namespace rig {

enum control_flags : uint32_t {
    ControlActiveFlag = 1,
    ControlCompletionCheckFlag = 2,
    ControlFreeWhenUnusedFlag = 4,
    ControlEaseInFlag = 8,
    ControlEaseOutFlag = 16,
    ControlForceClampedLoopsFlag = 32,
};

struct control {
    model_control_binding BindingSentinel;  // the ring of its bindings
    uint32_t Flags;
    float Clock;                 // the global time last given
    float dTLocalClockPending;   // global time given, not yet applied to the local clock
    float LocalClock;
    float Speed;                 // local seconds per global second
    float LocalDuration;         // one loop
    int32_t LoopIndex;
    int32_t LoopCount;           // 0 loops without end
    float CompletionClock;
    float Weight;
    float EaseInStartClock;
    float EaseInEndClock;
    uint32_t EaseInValues;       // four bytes, the first value lowest
    float EaseOutStartClock;
    float EaseOutEndClock;
    uint32_t EaseOutValues;
    uintptr_t UserData[4];
    control* Next;  // the list of all controls
    control* Previous;
};

// The duration of what never ends: the float with bits 0x7F0FFFFF.
float EndlessControlDuration();

control* CreateControl(float currentClock, float localDuration);
void FreeControl(control* control);
bool ControlIsUnused(const control& control);
bool FreeControlIfUnused(control* control);
bool ControlIsRetargeted(control& control);
model_control_binding& GetControlBindingSentinel(control& control);

float GetControlClock(const control& control);
void SetControlRawLocalClock(control& control, float localClock);
float GetControlRawLocalClock(control& control);
float GetControlClampedLocalClock(control& control);
float GetControlLocalDuration(const control& control);
float GetControlSpeed(const control& control);
void SetControlSpeed(control& control, float speed);
int32_t GetControlLoopCount(const control& control);
void SetControlLoopCount(control& control, int32_t loopCount);
void SetControlLoopIndex(control& control, int32_t loopIndex);
int32_t GetControlLoopIndex(control& control);
void GetControlLoopState(control& control, bool& underflowLoop, bool& overflowLoop);
// The loop state of the clock as it stands, without applying pending time.
void GetControlLoopStateNoUpdate(const control& control, bool& underflowLoop, bool& overflowLoop);
float GetControlDuration(const control& control);
float GetControlDurationLeft(control& control);
void RecenterControlClocks(control& control, float offset);
void RecenterAllControlClocks(float offset);

float GetControlWeight(const control& control);
void SetControlWeight(control& control, float weight);
bool ControlIsActive(const control& control);
void SetControlActive(control& control, bool active);
bool ControlHasEffect(const control& control);
float GetControlEffectiveWeight(const control& control);
void SetControlEaseIn(control& control, bool easeIn);
void SetControlEaseOut(control& control, bool easeOut);
void SetControlEaseInCurve(control& control, float startSeconds, float endSeconds, float a, float b, float c,
                           float d);
void SetControlEaseOutCurve(control& control, float startSeconds, float endSeconds, float a, float b, float c,
                            float d);
float GetControlEaseCurveMultiplier(const control& control);
// A cubic Bezier over the four values, at (clock - start) / (end - start) held to [0, 1].
float ComputeEaseCurve(float start, float clock, float end, float a, float b, float c, float d);

// For tests: the live controls, and freeing every one of them with the pool.
int32_t GetControlCount();
void ResetControls();

}  // namespace rig
