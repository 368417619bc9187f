#pragma once
// The fading control-hint icon of the mini-games and care steps: its owner
// asks every frame for the icon it wants shown, and the icon fades in while
// asked for and out once the requests stop.

#include "Library/Base/Object.h"
#include "Library/Math/Vector2.h"

class AnimatedSprite;
class Cast;

class TutorialIconSystem {
public:
    enum Id {
        ID_CLEAN_ANIMAL = 0,
        ID_CLEAN_SHELTER = 1,
        ID_CLEAN_WOUND = 2,
        ID_STROKE = 3,
        ID_RESPIRATION_RATE = 4,
        ID_OINTMENT_SPATULA = 5,
        ID_X_RAY = 6,
        ID_MICROSCOPE = 7,
        ID_COUNT = 8,
        ID_NONE = 9,
    };
    static const char* const ID_SERIALIZATION_NAMES[ID_COUNT];
    static constexpr const char* CAST_NAME = "TutorialIconSystem";

    class Settings : public Object {
    public:
        void Serialize(Serializer* serializer, const char* name) override;

        float fadeTime = 0.3f;
        Vector2 position{710.0f, 260.0f};
    };

    class Icon : public Object {
    public:
        Icon();
        ~Icon() override;
        Icon(const Icon&) = delete;
        Icon& operator=(const Icon&) = delete;
        void Serialize(Serializer* serializer, const char* name) override;

        AnimatedSprite* sprite;  // owned
    };

    // Creates the cast of the icons in the running state's group: the state's
    // exit (a mini-game's end) destroys it with the state's other casts. Its
    // file is read by the state with them.
    TutorialIconSystem();
    // Takes the icons out of the cast when it still exists.
    ~TutorialIconSystem();
    TutorialIconSystem(const TutorialIconSystem&) = delete;
    TutorialIconSystem& operator=(const TutorialIconSystem&) = delete;

    // Call every frame the hint is wanted; another icon than the last one
    // starts from its first frame.
    void ShowSingleFrame(Id id);
    void Update(float seconds);
    void Render();

    Settings settings;
    float opacity = 0.0f;
    Icon icons[ID_COUNT];
    Id lastShownId = ID_NONE;
    bool frameShownSinceLastUpdate = false;

private:
    Cast* cast;  // owned by the cast manager
};
