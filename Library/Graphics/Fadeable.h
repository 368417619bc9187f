#pragma once
// The fade of a screen element: a factor from 0 (hidden) to 1 (shown) that
// moves toward its end over the fading time while a fade runs. Only the
// factor is computed here; its owner applies it, usually as its sprites'
// alpha. A mix-in of the game sprites and of many HUD, overlay and menu
// classes, whose code reads and sets the three fields directly.

class Serializer;

class Fadeable {
public:
    enum FadingState {
        FADING_IN = 0,
        FADING_OUT = 1,
        FADED_IN = 2,
        FADED_OUT = 3,
    };

    // Fully shown, with a fading time of 0.3 s.
    Fadeable() = default;
    virtual ~Fadeable() = default;

    // A section "Fadeable" holding "FadingTime".
    virtual void Serialize(Serializer* serializer, const char* name);

    // One step of a running fade: the factor moves by seconds / fadingTime
    // and the fade ends within Math::FLOAT_EPSILON of its end. A fading time
    // of 0 or less ends a running fade at once.
    void UpdateFading(float seconds);

    float fadingFactor = 1.0f;
    FadingState fadingState = FADED_IN;
    float fadingTime = 0.3f;  // seconds for a whole fade
};
