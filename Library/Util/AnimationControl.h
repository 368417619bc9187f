#pragma once
// Advances the time of an animated object each frame by a play mode: looping,
// forward once, backward once, or back and forth.

// Something with an animation time (no virtual destructor: never owned through it).
class Animated {
public:
    virtual void SetTime(float seconds) = 0;
    virtual float GetTime() = 0;
    virtual float GetLength() = 0;

protected:
    ~Animated() = default;
};

class AnimationControl {
public:
    virtual ~AnimationControl() = default;
    virtual void Update(float seconds) = 0;
    virtual void AttachTo(Animated* animated) { animatedObject = animated; }
    virtual int WasEvent() { return event; }

    Animated* animatedObject = nullptr;
    int event = 0;  // 1 when the last update reached an end or wrapped
    float speed = 1.0f;

protected:
    // The common start of every update: false when there is nothing to advance.
    bool Begin(float& time, float& length);
    // Keeps a finished animation just inside its length.
    static float JustBelow(float length);
};

class AnimationControlLooping : public AnimationControl {
public:
    void Update(float seconds) override;
};

class AnimationControlForward : public AnimationControl {
public:
    void Update(float seconds) override;
};

class AnimationControlBackward : public AnimationControl {
public:
    void Update(float seconds) override;
};

class AnimationControlPingPong : public AnimationControl {
public:
    void Update(float seconds) override;

    int dir = 1;  // negative: backward
};
