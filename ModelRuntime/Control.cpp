/*
 * Keeps every live control in a pooled, doubly linked ring with a sentinel, and answers clock,
 * loop, weight and ease queries over it. The local clock moves lazily: time pending in
 * dTLocalClockPending is scaled by Speed and wrapped into loops only when GetControlRawLocalClock
 * runs. For that reason every getter that depends on LoopIndex or LocalClock calls it first.
 * Changes that can flip whether a control has an effect, the active flag or a weight crossing
 * zero, relink each of its bindings on the model side. Ease multipliers come from cubic Bezier
 * curves whose four values are stored as bytes.
 */
#include "ModelRuntime/Control.h"

#include <cmath>
#include <cstring>

#include "ModelRuntime/FixedAllocator.h"

namespace rig {

namespace {

// The pool every control is taken from; ResetControls resets it with the same element size.
fixed_allocator ControlPool = {sizeof(control), 0, {}};

// The list of all controls; its sentinel links to itself on first use.
control ControlList = {};

// ControlList starts zeroed, so a null Next marks first use. Every walk over the list goes through
// this call before reading ControlList.Next, so it never follows a null link.
control* ListSentinel() {
    if (!ControlList.Next) {
        ControlList.Next = ControlList.Previous = &ControlList;
    }
    return &ControlList;
}

constexpr uint32_t ENDLESS_DURATION_BITS = 0x7F0FFFFFu;
constexpr float MAX_LOOP_STEPS = 1073741824.0f;  // whole loops one clock read may cross

// Relinks each binding in the control's ring on the model side, using the control's current effect
// state. Callers run it only when ControlHasEffect may have changed.
void SortBindings(control& control) {
    const bool effect = ControlHasEffect(control);
    model_control_binding& sentinel = control.BindingSentinel;
    for (model_control_binding* binding = sentinel.ControlNext; binding != &sentinel; binding = binding->ControlNext) {
        RelinkModelSideOfControlBinding(*binding, effect);
    }
}

// Reads byte index (0 is the lowest byte) and maps 0..255 onto 0..1; for example, a byte of 255
// gives 1.0 and a byte of 0 gives 0.0.
float Value(uint32_t packed, int index) { return static_cast<float>((packed >> (8 * index)) & 0xFFu) * (1.0f / 255.0f); }

uint32_t Pack(float a, float b, float c, float d) {
    const float values[4] = {a, b, c, d};
    uint32_t packed = 0;
    for (int i = 0; i < 4; ++i) {
        // Each value is scaled to 0..255 and rounded by adding 0.5 before truncation; for example,
        // 0.5 gives 127.5 + 0.5 = 128. Only the low eight bits of each result are kept.
        packed |= (static_cast<uint32_t>(static_cast<int32_t>(values[i] * 255.0f + 0.5f)) & 0xFFu) << (8 * i);
    }
    return packed;
}

// Unpacks bytes 0 to 3 as a to d, in order, for the shared Bezier between start and end.
float Curve(uint32_t packed, float start, float clock, float end) {
    return ComputeEaseCurve(start, clock, end, Value(packed, 0), Value(packed, 1), Value(packed, 2),
                            Value(packed, 3));
}

// Empty in this system: a hook for checking the clock after each change.
void CheckLocalClockAndLoopIndex(const control&) {}

}  // namespace

// Copies the constant's bits into a float with memcpy, which reinterprets the bits without a
// pointer cast.
float EndlessControlDuration() {
    float value;
    std::memcpy(&value, &ENDLESS_DURATION_BITS, sizeof(value));
    return value;
}

// Returns null if the pool has no slot, before the list is touched. The memset leaves LocalClock,
// LoopIndex, pending time, the ease clocks, CompletionClock and UserData at zero. The new control
// goes at the head of the list.
control* CreateControl(float currentClock, float localDuration) {
    control* made = static_cast<control*>(AllocateFixed(ControlPool));
    if (!made) {
        return nullptr;
    }
    std::memset(made, 0, sizeof(control));
    // Must follow the memset, which would otherwise leave the ring's links null.
    InitializeSentinel(made->BindingSentinel);
    made->Flags = ControlActiveFlag;
    made->Clock = currentClock;
    made->Speed = 1.0f;
    made->LocalDuration = localDuration;
    made->LoopCount = 1;
    made->Weight = 1.0f;
    made->EaseInValues = 0xFFFF0000u;
    made->EaseOutValues = 0x0000FFFFu;
    // Calling ListSentinel before reading ControlList.Next makes the first insertion see a
    // self-linked ring.
    control* sentinel = ListSentinel();
    made->Previous = sentinel;
    made->Next = ControlList.Next;
    ControlList.Next->Previous = made;
    ControlList.Next = made;
    return made;
}

// Ignores null. Otherwise it unlinks the control from the list, frees every binding in its ring
// and returns the slot to the pool, so the pointer is dead afterwards.
void FreeControl(control* control) {
    if (!control) {
        return;
    }
    // Freeing the bindings below must not free the control a second time.
    control->Flags &= ~static_cast<uint32_t>(ControlActiveFlag | ControlCompletionCheckFlag | ControlFreeWhenUnusedFlag);
    control->Previous->Next = control->Next;
    control->Next->Previous = control->Previous;
    FreeControlRing(control->BindingSentinel);
    DeallocateFixed(ControlPool, control);
}

// A control is unused when its binding ring holds only the sentinel.
bool ControlIsUnused(const control& control) { return control.BindingSentinel.ControlNext == &control.BindingSentinel; }

// Frees the control only when its free-when-unused flag is set and no binding remains. Because
// FreeControl clears that flag first, a nested call made while the ring is being freed returns
// false. After a true result the caller must not use the pointer.
bool FreeControlIfUnused(control* control) {
    if (control && (control->Flags & ControlFreeWhenUnusedFlag) && ControlIsUnused(*control)) {
        FreeControl(control);
        return true;
    }
    return false;
}

// True only when the ring holds exactly one binding and that binding's callbacks report rebasing.
// An empty ring, two or more bindings, or missing callbacks give false.
bool ControlIsRetargeted(control& control) {
    model_control_binding& sentinel = control.BindingSentinel;
    model_control_binding* only = sentinel.ControlNext;
    if (only == &sentinel || only->ControlNext != &sentinel) {
        return false;
    }
    return only->Callbacks && only->Callbacks->ControlIsRebased && only->Callbacks->ControlIsRebased(*only);
}

model_control_binding& GetControlBindingSentinel(control& control) { return control.BindingSentinel; }

float GetControlClock(const control& control) { return control.Clock; }

// Drops pending time, so time given before this call is never applied on top of the new clock.
void SetControlRawLocalClock(control& control, float localClock) {
    control.LocalClock = localClock;
    control.dTLocalClockPending = 0.0f;
    CheckLocalClockAndLoopIndex(control);
}

// Applies pending time scaled by Speed. If the clock then leaves [0, LocalDuration) and a loop
// remains in that direction, it moves LoopIndex by whole loops and moves the clock back by the
// same number of durations. With finite loops, LoopIndex stays in [0, LoopCount - 1], and a clock
// past the first or last loop stays outside the range.
float GetControlRawLocalClock(control& control) {
    if (control.dTLocalClockPending == 0.0f) {
        return control.LocalClock;
    }
    const float duration = control.LocalDuration;
    // The negated test also sends a NaN duration down this path.
    if (!(duration > 0.0f)) {
        // Nothing to loop over: the clock stays at the start.
        control.LocalClock = 0.0f;
        control.dTLocalClockPending = 0.0f;
        return control.LocalClock;
    }
    control.LocalClock += control.dTLocalClockPending * control.Speed;
    bool wrap = false;
    if (control.LocalClock < 0.0f) {
        // Below zero the clock wraps unless loops are finite and this is already the first loop;
        // the next test is the same check for the last loop.
        wrap = !(control.LoopCount != 0 && control.LoopIndex <= 0);
    } else if (control.LocalClock >= duration) {
        wrap = !(control.LoopCount != 0 && control.LoopIndex >= control.LoopCount - 1);
    }
    if (wrap) {
        // Example with duration 2: a clock of -3 gives trunc(-1.5) = -1, one less makes -2 steps,
        // and the clock becomes -3 + 4 = 1. A clock of 5 gives 2 steps and a clock of 1.
        float quotient = std::trunc(control.LocalClock / duration);
        quotient = quotient > MAX_LOOP_STEPS ? MAX_LOOP_STEPS : quotient < -MAX_LOOP_STEPS ? -MAX_LOOP_STEPS : quotient;
        int64_t steps = static_cast<int64_t>(quotient);
        if (control.LocalClock < 0.0f) {
            --steps;
        }
        int64_t index = control.LoopIndex + steps;
        // When clamping shortens the shift, only the loops actually applied are subtracted, so the
        // clock can stay outside [0, LocalDuration).
        if (control.LoopCount != 0) {
            index = index < 0 ? 0 : index > control.LoopCount - 1 ? control.LoopCount - 1 : index;
        } else {
            index = index < INT32_MIN ? INT32_MIN : index > INT32_MAX ? INT32_MAX : index;
        }
        const int64_t difference = index - control.LoopIndex;
        if (difference != 0) {
            control.LoopIndex = static_cast<int32_t>(index);
            control.LocalClock -= static_cast<float>(difference) * duration;
        }
    }
    control.dTLocalClockPending = 0.0f;
    CheckLocalClockAndLoopIndex(control);
    return control.LocalClock;
}

// Pins the updated clock to [0, LocalDuration], which covers a clock left outside when the loops
// ran out.
float GetControlClampedLocalClock(control& control) {
    const float clock = GetControlRawLocalClock(control);
    if (clock < 0.0f) {
        return 0.0f;
    }
    return clock > control.LocalDuration ? control.LocalDuration : clock;
}

float GetControlLocalDuration(const control& control) { return control.LocalDuration; }
float GetControlSpeed(const control& control) { return control.Speed; }
void SetControlSpeed(control& control, float speed) { control.Speed = speed; }
int32_t GetControlLoopCount(const control& control) { return control.LoopCount; }
void SetControlLoopCount(control& control, int32_t loopCount) { control.LoopCount = loopCount; }
void SetControlLoopIndex(control& control, int32_t loopIndex) { control.LoopIndex = loopIndex; }

// LoopIndex is current only after pending time is applied, hence the clock read that is discarded.
int32_t GetControlLoopIndex(control& control) {
    GetControlRawLocalClock(control);
    return control.LoopIndex;
}

// Reports whether the clock may wrap past the start and past the end. Example: LoopCount 3 and
// LoopIndex 2 give underflow true and overflow false.
void GetControlLoopStateNoUpdate(const control& control, bool& underflowLoop, bool& overflowLoop) {
    if (control.Flags & ControlForceClampedLoopsFlag) {
        underflowLoop = overflowLoop = false;
    } else if (control.LoopCount == 0) {
        underflowLoop = overflowLoop = true;
    } else {
        underflowLoop = control.LoopIndex > 0;
        overflowLoop = control.LoopIndex < control.LoopCount - 1;
    }
}

void GetControlLoopState(control& control, bool& underflowLoop, bool& overflowLoop) {
    GetControlRawLocalClock(control);
    GetControlLoopStateNoUpdate(control, underflowLoop, overflowLoop);
}

// Total time in global seconds. Example: 3 loops of 2 s at speed -0.5 give 3 * 2 / 0.5 = 12.
// Endless loops or zero speed return the endless duration.
float GetControlDuration(const control& control) {
    if (control.LoopCount == 0 || control.Speed == 0.0f) {
        return EndlessControlDuration();
    }
    return static_cast<float>(control.LoopCount) * control.LocalDuration / std::fabs(control.Speed);
}

// Counts in the direction of play. Forward is the rest of this loop plus the later whole loops;
// example: LoopCount 3, LoopIndex 1, clock 0.5, duration 2, speed 1 gives 1.5 + 2 = 3.5. Backward
// is the clock so far plus the earlier loops.
float GetControlDurationLeft(control& control) {
    GetControlRawLocalClock(control);
    if (control.LoopCount == 0) {
        return EndlessControlDuration();
    }
    const float speed = control.Speed;
    if (speed > 0.0f) {
        if (control.LoopIndex >= control.LoopCount) {
            return 0.0f;
        }
        return (control.LocalDuration - control.LocalClock) / speed +
               static_cast<float>(control.LoopCount - control.LoopIndex - 1) * control.LocalDuration / speed;
    }
    if (speed < 0.0f) {
        if (control.LoopIndex < 0) {
            return 0.0f;
        }
        return control.LocalClock / -speed + static_cast<float>(control.LoopIndex) * control.LocalDuration / -speed;
    }
    return EndlessControlDuration();
}

// Shifts only the global-time fields, so the local clock and the spacing of eases and completion
// stay unchanged.
void RecenterControlClocks(control& control, float offset) {
    control.Clock += offset;
    control.CompletionClock += offset;
    control.EaseInStartClock += offset;
    control.EaseInEndClock += offset;
    control.EaseOutStartClock += offset;
    control.EaseOutEndClock += offset;
}

void RecenterAllControlClocks(float offset) {
    control* sentinel = ListSentinel();
    for (control* c = ControlList.Next; c != sentinel; c = c->Next) {
        RecenterControlClocks(*c, offset);
    }
}

float GetControlWeight(const control& control) { return control.Weight; }

void SetControlWeight(control& control, float weight) {
    // Only a weight crossing zero changes ControlHasEffect; for example, going from 0.5 to 0.2
    // relinks nothing.
    const bool resort = (control.Weight == 0.0f) != (weight == 0.0f);
    control.Weight = weight;
    if (resort) {
        SortBindings(control);
    }
}

bool ControlIsActive(const control& control) { return (control.Flags & ControlActiveFlag) != 0; }

void SetControlActive(control& control, bool active) {
    if (ControlIsActive(control) == active) {
        return;
    }
    // The early return guarantees the flag differs from the request, so toggling it sets it to the
    // requested state.
    control.Flags ^= ControlActiveFlag;
    SortBindings(control);
}

bool ControlHasEffect(const control& control) { return ControlIsActive(control) && control.Weight != 0.0f; }

// An inactive control weighs zero; an active one scales Weight by the ease multiplier at the
// global Clock.
float GetControlEffectiveWeight(const control& control) {
    return ControlIsActive(control) ? control.Weight * GetControlEaseCurveMultiplier(control) : 0.0f;
}

void SetControlEaseIn(control& control, bool easeIn) {
    control.Flags = easeIn ? control.Flags | ControlEaseInFlag : control.Flags & ~static_cast<uint32_t>(ControlEaseInFlag);
}

void SetControlEaseOut(control& control, bool easeOut) {
    control.Flags =
        easeOut ? control.Flags | ControlEaseOutFlag : control.Flags & ~static_cast<uint32_t>(ControlEaseOutFlag);
}

void SetControlEaseInCurve(control& control, float startSeconds, float endSeconds, float a, float b, float c,
                           float d) {
    control.EaseInStartClock = startSeconds;
    control.EaseInEndClock = endSeconds;
    control.EaseInValues = Pack(a, b, c, d);
}

void SetControlEaseOutCurve(control& control, float startSeconds, float endSeconds, float a, float b, float c,
                            float d) {
    control.EaseOutStartClock = startSeconds;
    control.EaseOutEndClock = endSeconds;
    control.EaseOutValues = Pack(a, b, c, d);
}

// When start equals end the curve is a step: a clock before start gives a, otherwise d. Example: t
// 0.5 with a to d = 0, 0, 1, 1 gives 0.375 + 0.125 = 0.5.
float ComputeEaseCurve(float start, float clock, float end, float a, float b, float c, float d) {
    float t;
    if (end == start) {
        t = clock < start ? 0.0f : 1.0f;
    } else {
        t = (clock - start) / (end - start);
        t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    }
    const float s = 1.0f - t;
    return a * s * s * s + 3.0f * b * t * s * s + 3.0f * c * t * t * s + d * t * t * t;
}

// When both eases are on and the ease-in starts at or after the ease-out's start, they run as one
// sequence: ease-out, then a straight line from its last value to the ease-in's first, then
// ease-in, then 1. Otherwise each applies on its own side, and the ease-in wins where both apply
// because it is computed second.
float GetControlEaseCurveMultiplier(const control& control) {
    const float clock = control.Clock;
    const bool easeIn = control.Flags & ControlEaseInFlag;
    const bool easeOut = control.Flags & ControlEaseOutFlag;
    if (easeIn && easeOut && control.EaseInStartClock >= control.EaseOutStartClock) {
        // An ease-out followed by an ease-in.
        if (clock <= control.EaseOutEndClock) {
            return Curve(control.EaseOutValues, control.EaseOutStartClock, clock, control.EaseOutEndClock);
        }
        if (clock <= control.EaseInStartClock) {
            const float from = Value(control.EaseOutValues, 3);
            const float to = Value(control.EaseInValues, 0);
            // This point is reached only with the clock past EaseOutEndClock and at most
            // EaseInStartClock, so the divisor is positive.
            const float t = (clock - control.EaseOutEndClock) / (control.EaseInStartClock - control.EaseOutEndClock);
            return from + (to - from) * t;
        }
        if (clock <= control.EaseInEndClock) {
            return Curve(control.EaseInValues, control.EaseInStartClock, clock, control.EaseInEndClock);
        }
        return 1.0f;
    }
    float multiplier = 1.0f;
    if (easeOut && clock >= control.EaseOutStartClock) {
        multiplier = Curve(control.EaseOutValues, control.EaseOutStartClock, clock, control.EaseOutEndClock);
    }
    if (easeIn && clock <= control.EaseInEndClock) {
        multiplier = Curve(control.EaseInValues, control.EaseInStartClock, clock, control.EaseInEndClock);
    }
    return multiplier;
}

// Walks the whole ring, so the cost is linear in the number of live controls.
int32_t GetControlCount() {
    control* sentinel = ListSentinel();
    int32_t count = 0;
    for (control* c = ControlList.Next; c != sentinel; c = c->Next) {
        ++count;
    }
    return count;
}

// Each FreeControl unlinks the head, so the loop ends with an empty ring. Zeroing the sentinel
// afterwards makes the next ListSentinel call relink it.
void ResetControls() {
    control* sentinel = ListSentinel();
    while (ControlList.Next != sentinel) {
        FreeControl(ControlList.Next);
    }
    ResetFixedAllocator(ControlPool, sizeof(control));
    ControlList = {};
}

}  // namespace rig
