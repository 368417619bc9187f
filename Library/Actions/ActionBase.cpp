#include "Library/Actions/ActionBase.h"

#include "Library/Math/MathUtil.h"

void ActionBase::Start() {
    Reset();
    state = STATE_RUNNING;
    started.Raise(this);
}

void ActionBase::Reset() {
    state = STATE_READY;
    time = 0.0f;
}

void ActionBase::Update(float seconds) {
    if (state == STATE_FINISHED) {
        return;
    }
    if (state == STATE_READY) {
        Start();
    }
    time += seconds;
    const float total = GetTotalTime();
    // Without a positive total time the action is done at once: observers
    // see progress 1, never the not-a-number of 0 / 0.
    const float progress = total > 0.0f ? Math::Clamp(time / total, 0.0f, 1.0f) : 1.0f;
    HandleUpdate(progress);
    if (time >= total) {
        Finish();
    }
}

void ActionBase::Finish() {
    if (state == STATE_FINISHED) {
        return;
    }
    if (ReportsProgress() && time < GetTotalTime()) {
        HandleUpdate(1.0f);
    }
    OnFinish();
    state = STATE_FINISHED;
    finished.Raise(this);
}
