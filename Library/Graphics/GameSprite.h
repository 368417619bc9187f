#pragma once
// The game's sprites: image sprites that are named settings objects, read
// their texture, geometry and fading time from a settings section, and fade.
//
// GameSprite <- AnimatedSprite (a sprite sheet played frame by frame),
// FullScreenSprite (a picture over the whole visible virtual screen),
// ParticleSprite (its own blend mode). ImageSpriteProxy reads the same keys
// into a plain ImageSprite it does not own.

#include "Library/Base/Object.h"
#include "Library/Graphics/Fadeable.h"
#include "Library/Graphics/RenderState.h"
#include "Library/Graphics/Sprite.h"
#include "Library/Math/Vector2.h"

class String;

class GameSprite : public ImageSprite, public Fadeable, public Object {
public:
    // Read with "_wii" before their ".tga": the console has its own versions.
    static constexpr int PLATFORM_TEXTURE_COUNT = 3;
    static const char* const PLATFORM_TEXTURES[PLATFORM_TEXTURE_COUNT];

    // On the placeholder texture, at its size.
    GameSprite();
    explicit GameSprite(Texture* texture);
    // The source's texture and geometry (anchor, bounds, position, rotation,
    // scale, texture rectangle, visibility); not its corner colours nor its
    // fade. A named source gives the copy the name "<name>_copy_<source id>".
    GameSprite(const GameSprite& other);
    GameSprite& operator=(const GameSprite& other);
    ~GameSprite() override;

    // The image sprite's rebuild, then the fading step; whether the corners were rebuilt.
    bool Update(float seconds) override;
    // A section "GameSprite" with the texture, geometry and the nested "Fadeable".
    void Serialize(Serializer* serializer, const char* name) override;

    // The first "_pc.tga", then the first "_wii.tga", becomes ".tga".
    static void RemovePlatformTextureSuffix(String& path);
    // A platform texture's first ".tga" becomes "_wii.tga".
    static void AddPlatformTextureSuffix(String& path);
    // Whether the path names one of PLATFORM_TEXTURES, by <CP> or <PP>.
    static bool IsPlatformTexture(const char* path);

private:
    // The copy's name, then its geometry in the order the setters need.
    void CopyGeometry(const GameSprite& other);
};

class AnimatedSprite : public GameSprite {
public:
    enum PlayDirection {
        PLAY_DIRECTION_FORWARD = 0,
        PLAY_DIRECTION_BACKWARD = 1,
    };

    AnimatedSprite() = default;
    explicit AnimatedSprite(Texture* texture) : GameSprite(texture) {}

    // The game sprite's update, then, when running, the frames that the time
    // passes over and the texture rectangle of the frame reached. Always true.
    bool Update(float seconds) override;
    // Shows the frame from its start, not finished.
    void SetFrame(int newFrame);
    // Unpauses. A finished animation stays finished unless it stands at the
    // end of the current direction.
    void Play();
    // A change of direction clears isFinished.
    void SetPlayDirection(PlayDirection direction);
    // Plays frame 0 forward.
    void Reset();
    // The texture rectangle onto the current frame of the sheet.
    void UpdateRect();
    // A section "AnimatedSprite": the GameSprite keys with the sheet's.
    void Serialize(Serializer* serializer, const char* name) override;

    // Game code reads and sets these directly. The settings refuse a frame
    // count below 1, a frame duration of 0 or less and a negative number of
    // frames per line; Update and UpdateRect also hold out against such
    // values set by code.
    bool isAuto = true;  // frames advance with time
    bool isLooping = true;
    int numFrames = 1;
    float frameDuration = 1.0f;         // seconds
    int framesPerLine = 0;              // 0: all frames on one row
    Vector2 texRectOrigin{0.0f, 0.0f};  // texel position of frame 0 in the sheet
    float timeInFrame = 0.0f;
    int frame = 0;
    bool isPaused = false;
    bool isFinished = false;
    PlayDirection playDirection = PLAY_DIRECTION_FORWARD;

private:
    // Moves the frame on by a whole number (at least 1) of frame durations.
    void StepFrames(double steps);
    // The top-left texel of the frame in the sheet for a frame of this size.
    Vector2 FrameOrigin(int index, const Vector2& size) const;
};

class FullScreenSprite : public GameSprite {
public:
    FullScreenSprite();
    explicit FullScreenSprite(Texture* texture);

    // Texels (0, 0, 512, 384) over the visible part of the virtual screen:
    // (0, 0, 800, 600) on 4:3, (-133.33, 0, 1066.67, 600) on 16:9.
    void SetExtent();
    // A section "FullScreenSprite": visibility, texture, "Automatic Ratio"
    // and the nested "Fadeable".
    void Serialize(Serializer* serializer, const char* name) override;

    // Whether the texture's name gets "_4x3" or "_16x9" for the display.
    bool autoRatio = false;
};

class ParticleSprite : public GameSprite {
public:
    ParticleSprite() = default;
    explicit ParticleSprite(Texture* texture) : GameSprite(texture) {}

    // The material's states become exactly the two blend factors (with the
    // texture binding every material keeps); afterwards the sprite manager's
    // batch states are applied again, so the next batches blend normally.
    void SetBlending(RenderState::Blend source, RenderState::Blend destination);
};

// The GameSprite keys, without the fade and the platform suffixes, for an
// image sprite owned elsewhere.
class ImageSpriteProxy : public Object {
public:
    ImageSpriteProxy() = default;

    // A section "ImageSprite"; nothing without a sprite.
    void Serialize(Serializer* serializer, const char* name) override;

    ImageSprite* sprite = nullptr;  // not owned
};
