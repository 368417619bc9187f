/*
 * Each play mode reads the attached object's time and length through Begin, moves the time by
 * speed times the elapsed seconds, and keeps the result inside the length. Every update clears the
 * event flag first, so WasEvent reports only the latest update.
 */
#include "Library/Util/AnimationControl.h"

#include <cmath>

namespace {

// Beyond this many wraps the subtraction loop would never end (or lose every
// digit); the remainder is then taken directly.
constexpr double MAX_WRAP_STEPS = 1000.0;

}  // namespace

bool AnimationControl::Begin(float& time, float& length) {
    event = 0;
    // Without an object, or with a zero length, the time is left as it was.
    if (!animatedObject) {
        return false;
    }
    time = animatedObject->GetTime();
    length = animatedObject->GetLength();
    return length != 0.0f;
}

// The subtraction is done in double so that the small step is not lost on larger lengths.
float AnimationControl::JustBelow(float length) { return static_cast<float>(static_cast<double>(length) - 0.000001); }

void AnimationControlLooping::Update(float seconds) {
    float time = 0.0f;
    float length = 0.0f;
    if (!Begin(time, length)) {
        return;
    }
    float t = time + speed * seconds;
    // A time exactly equal to the length is kept, not wrapped. Example: length 2 and t 5.5 become
    // 3.5, then 1.5.
    if (t > length && length > 0.0f) {
        event = 1;
        // Infinite or NaN times restart at 0; more than MAX_WRAP_STEPS wraps use fmod.
        if (!std::isfinite(t) || (t - length) / length > MAX_WRAP_STEPS) {
            t = std::isfinite(t) ? std::fmod(t, length) : 0.0f;
        } else {
            while (t > length) {
                t -= length;
            }
        }
    }
    animatedObject->SetTime(t);
}

void AnimationControlForward::Update(float seconds) {
    float time = 0.0f;
    float length = 0.0f;
    if (!Begin(time, length)) {
        return;
    }
    float t = time + speed * seconds;
    if (t > length) {
        t = JustBelow(length);
        event = 1;
    }
    animatedObject->SetTime(t);
}

void AnimationControlBackward::Update(float seconds) {
    float time = 0.0f;
    float length = 0.0f;
    if (!Begin(time, length)) {
        return;
    }
    float t = time - speed * seconds;
    if (t < 0.0f) {
        t = 0.0f;
        event = 1;
    }
    animatedObject->SetTime(t);
}

void AnimationControlPingPong::Update(float seconds) {
    float time = 0.0f;
    float length = 0.0f;
    if (!Begin(time, length)) {
        return;
    }
    float t;
    // At either end the time is clamped, the event is set and dir flips, so the next update runs
    // the other way.
    if (dir < 0) {
        t = time - speed * seconds;
        if (t < 0.0f) {
            t = 0.0f;
            event = 1;
            dir = -dir;
        }
    } else {
        t = time + speed * seconds;
        if (t > length) {
            t = JustBelow(length);
            event = 1;
            dir = -dir;
        }
    }
    animatedObject->SetTime(t);
}
