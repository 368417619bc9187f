#include "Library/Graphics/GameSprite.h"

#include <cmath>
#include <cstdint>

#include "Library/Base/String.h"
#include "Library/Debug/Debug.h"
#include "Library/File/FileSystem.h"
#include "Library/Graphics/ExtendedSpriteManager.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Math/MathUtil.h"
#include "Library/Util/Rect.h"

const char* const GameSprite::PLATFORM_TEXTURES[PLATFORM_TEXTURE_COUNT] = {
    "<CP>/hud_<TP>/hud.tga",
    "<CP>/hud_<TP>/hud2.tga",
    "<CP>/minigames_<TP>/tutorial.tga",
};

namespace {

// What the settings keys of an image sprite stand for. Taken from the sprite
// before reading, so that a key the section lacks keeps the sprite's value.
struct SpriteSettings {
    bool isVisible = true;
    String texture;
    Vector2 position;
    Vector2 size;
    Vector2 rectOrigin;  // texels
    Vector2 rectSize;    // texels
    Vector2 anchor;
    float rotation = 0.0f;  // degrees
};

// The texture's name for the settings: encoded, with a converted ".wii"
// named by its ".tga" source; empty without a texture.
String TexturePathOf(const ImageSprite& sprite) {
    const Texture* texture = sprite.GetTexture();
    String path = texture ? FileSystem::Instance()->EncodePath(texture->GetName()) : String();
    if (!path.IsEmpty()) {
        path.ReplaceNoCase(".wii", ".tga", 0, false);
    }
    return path;
}

SpriteSettings TakeSettings(const ImageSprite& sprite) {
    SpriteSettings settings;
    settings.isVisible = sprite.IsVisible();
    settings.texture = TexturePathOf(sprite);
    settings.position = sprite.GetPosition();
    settings.size = sprite.GetBounds();
    const FRect rect = sprite.GetTextureRect();
    settings.rectOrigin = Vector2(rect.x, rect.y);
    settings.rectSize = Vector2(rect.width, rect.height);
    settings.anchor = sprite.GetAnchor().anchor;
    settings.rotation = 180.0f * sprite.GetRotation() / Math::PI;
    return settings;
}

// The keys from "Position" to "Rotation (degree)", in their order.
void UpdateGeometry(Serializer* serializer, SpriteSettings& settings) {
    serializer->Update("Position", &settings.position);
    serializer->Update("Size", &settings.size);
    serializer->Update("Texture Rect Origin", &settings.rectOrigin);
    serializer->Update("Texture Rect Size", &settings.rectSize);
    serializer->Update("Anchor", &settings.anchor);
    serializer->Update("Rotation (degree)", &settings.rotation);
}

// Loads the texture (the placeholder when it cannot be) and shows it. The old
// texture holds an extra reference through the change, so showing the
// texture the sprite already has never frees it on the way.
void ShowTexture(ImageSprite& sprite, const char* path) {
    Texture* old = sprite.GetTexture();
    if (old) {
        old->AddRef();
    }
    Texture* loaded = TextureManager::Instance()->Load(path, 1);
    sprite.SetTexture(loaded);
    if (loaded) {
        loaded->Release();  // the material holds its own
    }
    if (old) {
        old->Release();
    }
}

// Everything read but the texture, in the order the setters need: the
// bounds before the texture rectangle, the anchor after the bounds.
void ApplySettings(ImageSprite& sprite, const SpriteSettings& settings, const Vector2& rectOrigin) {
    sprite.SetVisible(settings.isVisible);
    sprite.SetPosition(settings.position);
    sprite.SetBounds(settings.size);
    sprite.SetTextureRect(FRect(rectOrigin, settings.rectSize));
    sprite.SetRotation(settings.rotation * Math::PI / 180.0f);
    sprite.SetAnchor(Anchor2d(settings.anchor.x, settings.anchor.y));
}

bool IsWideScreen() { return CommonSettings::GetAspectRatio() == EAspectRatio16x9; }

const char* SectionName(const char* name) { return name ? name : ""; }

}  // namespace

// ---- GameSprite ------------------------------------------------------------

GameSprite::GameSprite() : ImageSprite(nullptr) {
    Texture* placeholder = TextureManager::Instance()->Load(TextureManager::MISSING_TEXTURE_NAME, 1);
    SetTexture(placeholder);
    if (placeholder) {
        placeholder->Release();  // the material holds its own
    }
}

GameSprite::GameSprite(Texture* newTexture) : ImageSprite(newTexture) {}

GameSprite::GameSprite(const GameSprite& other) : ImageSprite(other.texture), Fadeable(), Object() {
    CopyGeometry(other);
}

GameSprite& GameSprite::operator=(const GameSprite& other) {
    if (this != &other) {
        SetTexture(other.texture);
        CopyGeometry(other);
    }
    return *this;
}

GameSprite::~GameSprite() = default;

void GameSprite::CopyGeometry(const GameSprite& other) {
    if (other.GetName()) {
        // The source's address tells its copies apart from other sources' copies.
        SetName(String::Create("%s_copy_%llx", other.GetName(),
                               static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&other))));
    }
    SetAnchor(other.anchor);
    SetBounds(other.bounds);
    SetPosition(other.position);
    SetRotation(other.rotation);
    SetScale(other.scale.x, other.scale.y);
    SetTextureRect(other.GetTextureRect());
    SetVisible(other.isVisible);
}

bool GameSprite::Update(float seconds) {
    const bool rebuilt = ImageSprite::Update(seconds);
    UpdateFading(seconds);
    return rebuilt;
}

void GameSprite::Serialize(Serializer* serializer, const char* name) {
    SpriteSettings settings = TakeSettings(*this);
    if (serializer->IsWriting()) {
        RemovePlatformTextureSuffix(settings.texture);
    }
    serializer->Section("GameSprite", name);
    serializer->Update("IsVisible", &settings.isVisible);
    serializer->Hint("filename", nullptr);
    serializer->Update("Texture", settings.texture);
    UpdateGeometry(serializer, settings);
    Fadeable::Serialize(serializer, name);
    serializer->SectionEnd();
    if (serializer->IsReading()) {
        AddPlatformTextureSuffix(settings.texture);
        ShowTexture(*this, settings.texture);
        ApplySettings(*this, settings, settings.rectOrigin);
    }
}

void GameSprite::RemovePlatformTextureSuffix(String& path) {
    path.ReplaceNoCase("_pc.tga", ".tga", 0, false);
    path.ReplaceNoCase("_wii.tga", ".tga", 0, false);
}

void GameSprite::AddPlatformTextureSuffix(String& path) {
    if (IsPlatformTexture(path)) {
        path.ReplaceNoCase(".tga", "_wii.tga", 0, false);
    }
}

bool GameSprite::IsPlatformTexture(const char* path) {
    FileSystem* files = FileSystem::Instance();
    String copy(path);
    copy.ReplaceNoCase("<PP>", "<CP>", 0, false);
    copy.Replace("\\", "/");
    const String decoded = files->DecodePath(copy);
    for (const char* platformTexture : PLATFORM_TEXTURES) {
        if (decoded.CompareNoCase(files->DecodePath(platformTexture)) == 0) {
            return true;
        }
    }
    return false;
}

// ---- AnimatedSprite --------------------------------------------------------

bool AnimatedSprite::Update(float seconds) {
    GameSprite::Update(seconds);
    if (!isVisible || !isAuto || isPaused || isFinished) {
        return true;
    }
    timeInFrame += seconds;
    // Code may set any count or duration: frames advance only over a
    // positive duration on a sheet of at least one frame.
    if (numFrames >= 1 && frameDuration > 0.0f && timeInFrame >= frameDuration) {
        if (std::isfinite(timeInFrame)) {
            // Every whole duration at once: a long frame over very short
            // durations would otherwise step for ever.
            const float rest = std::fmod(timeInFrame, frameDuration);
            const double steps =
                std::round((static_cast<double>(timeInFrame) - rest) / static_cast<double>(frameDuration));
            timeInFrame = rest;
            StepFrames(steps);
        } else {
            timeInFrame = 0.0f;
        }
    }
    UpdateRect();
    return true;
}

// The result of that many single steps (looping forward: the next frame
// modulo the count, backward: the previous one, wrapping to the last below 0;
// one-shot: on to the end frame, which finishes), computed without stepping
// one by one, for any frame code may have set.
void AnimatedSprite::StepFrames(double steps) {
    const int64_t count = numFrames;
    int64_t current = frame;
    const bool forward = playDirection == PLAY_DIRECTION_FORWARD;
    if (!isLooping) {
        // Past the end frame every further step stays there.
        if (forward) {
            if (static_cast<double>(current) + steps >= static_cast<double>(count)) {
                frame = static_cast<int>(count - 1);
                isFinished = true;
            } else {
                frame = static_cast<int>(current + static_cast<int64_t>(steps));
            }
        } else if (static_cast<double>(current) - steps < 0.0) {
            frame = 0;
            isFinished = true;
        } else {
            frame = static_cast<int>(current - static_cast<int64_t>(steps));
        }
        return;
    }
    if (forward) {
        // The first step brings any frame above -count; a negative frame then
        // climbs to 0, and from there the frames repeat every count steps.
        current = (current + 1) % count;
        steps -= 1.0;
        if (current < 0) {
            if (steps < static_cast<double>(-current)) {
                frame = static_cast<int>(current + static_cast<int64_t>(steps));
                return;
            }
            steps -= static_cast<double>(-current);
            current = 0;
        }
        frame =
            static_cast<int>((current + static_cast<int64_t>(std::fmod(steps, static_cast<double>(count)))) % count);
        return;
    }
    // Below 0 one step wraps to the last frame; above the sheet the frames
    // count down to the last one first.
    if (current < 0) {
        current = count - 1;
        steps -= 1.0;
    } else if (current >= count) {
        const double down = static_cast<double>(current - (count - 1));
        if (steps <= down) {
            frame = static_cast<int>(current - static_cast<int64_t>(steps));
            return;
        }
        steps -= down;
        current = count - 1;
    }
    const int64_t back = static_cast<int64_t>(std::fmod(steps, static_cast<double>(count)));
    frame = static_cast<int>((current - back + count) % count);
}

void AnimatedSprite::SetFrame(int newFrame) {
    frame = newFrame;
    timeInFrame = 0.0f;
    isFinished = false;
    UpdateRect();
}

void AnimatedSprite::Play() {
    isPaused = false;
    if (isFinished) {
        const bool atEnd = playDirection == PLAY_DIRECTION_BACKWARD ? frame <= 0 : frame >= numFrames - 1;
        if (atEnd) {
            isFinished = false;
        }
    }
}

void AnimatedSprite::SetPlayDirection(PlayDirection direction) {
    if (direction != playDirection) {
        isFinished = false;
    }
    playDirection = direction;
}

void AnimatedSprite::Reset() {
    Play();
    SetFrame(0);
    SetPlayDirection(PLAY_DIRECTION_FORWARD);
}

Vector2 AnimatedSprite::FrameOrigin(int index, const Vector2& size) const {
    // A negative count (set by code) is read as one row, like 0.
    const int column = framesPerLine > 0 ? index % framesPerLine : index;
    const int row = framesPerLine > 0 ? index / framesPerLine : 0;
    return Vector2(texRectOrigin.x + size.x * static_cast<float>(column),
                   texRectOrigin.y + size.y * static_cast<float>(row));
}

void AnimatedSprite::UpdateRect() {
    const FRect rect = GetTextureRect();
    const Vector2 size(rect.width, rect.height);
    SetTextureRect(FRect(FrameOrigin(frame, size), size));
}

void AnimatedSprite::Serialize(Serializer* serializer, const char* name) {
    SpriteSettings settings = TakeSettings(*this);
    settings.rectOrigin = texRectOrigin;
    if (serializer->IsWriting()) {
        RemovePlatformTextureSuffix(settings.texture);
    }
    int frames = numFrames;
    float duration = frameDuration;
    int perLine = framesPerLine;
    serializer->Section("AnimatedSprite", name);
    serializer->Update("IsVisible", &settings.isVisible);
    serializer->Hint("filename", nullptr);
    serializer->Update("Texture", settings.texture);
    serializer->Update("Is Auto", &isAuto);
    serializer->Update("Is Looping", &isLooping);
    serializer->Update("Number Of Frames", &frames);
    serializer->Update("Frame Duration", &duration);
    serializer->Hint("tooltip Maximum number of frames per line (unlimited if 0)", nullptr);
    serializer->Update("Frames Per Line", &perLine);
    UpdateGeometry(serializer, settings);
    Fadeable::Serialize(serializer, name);
    serializer->SectionEnd();
    if (!serializer->IsReading()) {
        return;
    }
    // A sheet without frames would divide by zero, and a duration of no time
    // would step for ever: such values keep the sprite's own.
    if (frames < 1) {
        Warning("AnimatedSprite \"%s\": \"Number Of Frames\" %d is below 1; %d is kept", SectionName(name), frames,
                numFrames);
    } else {
        numFrames = frames;
    }
    if (!(duration > 0.0f)) {
        Warning("AnimatedSprite \"%s\": \"Frame Duration\" %f is not above 0; %f is kept", SectionName(name),
                static_cast<double>(duration), static_cast<double>(frameDuration));
    } else {
        frameDuration = duration;
    }
    if (perLine < 0) {
        Warning("AnimatedSprite \"%s\": \"Frames Per Line\" %d is negative; %d is kept", SectionName(name), perLine,
                framesPerLine);
    } else {
        framesPerLine = perLine;
    }
    texRectOrigin = settings.rectOrigin;
    AddPlatformTextureSuffix(settings.texture);
    ShowTexture(*this, settings.texture);
    ApplySettings(*this, settings, FrameOrigin(frame, settings.rectSize));
    UpdateRect();
}

// ---- FullScreenSprite ------------------------------------------------------

FullScreenSprite::FullScreenSprite() { SetExtent(); }

FullScreenSprite::FullScreenSprite(Texture* newTexture) : GameSprite(newTexture) { SetExtent(); }

void FullScreenSprite::SetExtent() {
    SetTextureRect(FRect(0.0f, 0.0f, 512.0f, 384.0f));
    const FRect extent = ExtendedSpriteManager::Instance()->GetVirtualScreenExtent();
    SetPosition(extent.x, extent.y);
    SetBounds(extent.width, extent.height);
}

void FullScreenSprite::Serialize(Serializer* serializer, const char* name) {
    const bool wide = IsWideScreen();
    String path = TexturePathOf(*this);
    bool visible = isVisible;
    if (serializer->IsWriting()) {
        if (autoRatio) {
            path.ReplaceNoCase(wide ? "_16x9.tga" : "_4x3.tga", ".tga", 0, false);
        }
        RemovePlatformTextureSuffix(path);
    }
    serializer->Section("FullScreenSprite", name);
    serializer->Update("IsVisible", &visible);
    serializer->Hint("filename", nullptr);
    serializer->Update("Texture", path);
    serializer->Hint(
        "If checked, the appropriate extension will be added to the file name to suit the ratio "
        "(either _4x3 of _16x9)",
        nullptr);
    serializer->Update("Automatic Ratio", &autoRatio);
    Fadeable::Serialize(serializer, name);
    serializer->SectionEnd();
    if (!serializer->IsReading()) {
        return;
    }
    if (autoRatio) {
        path.ReplaceNoCase(".tga", wide ? "_16x9.tga" : "_4x3.tga", 0, false);
    }
    AddPlatformTextureSuffix(path);
    ShowTexture(*this, path);
    SetVisible(visible);
    SetExtent();
}

// ---- ParticleSprite --------------------------------------------------------

void ParticleSprite::SetBlending(RenderState::Blend source, RenderState::Blend destination) {
    RenderStates states;
    states.Set(RenderState::SOURCE_BLEND, static_cast<int>(source), -1);
    states.Set(RenderState::DESTINATION_BLEND, static_cast<int>(destination), -1);
    material.SetRenderStates(states);
    material.GetTidyUp() = SpriteManager::Instance()->GetGlobalRenderStates();
}

// ---- ImageSpriteProxy ------------------------------------------------------

void ImageSpriteProxy::Serialize(Serializer* serializer, const char* name) {
    if (!sprite) {
        return;
    }
    SpriteSettings settings = TakeSettings(*sprite);
    if (serializer->IsWriting()) {
        // Names of converted files on either platform back to their sources.
        String& path = settings.texture;
        path.Replace("data\\pc", "<CP>", 0, false);
        path.Replace("data/pc", "<CP>", 0, false);
        path.Replace("data/common", "<CP>", 0, false);
        path.Replace("data\\common", "<CP>", 0, false);
        path.Replace(".wii", ".tga", 0, false);
        path.Replace(".pc", ".tga", 0, false);
    }
    serializer->Section("ImageSprite", name);
    serializer->Update("IsVisible", &settings.isVisible);
    serializer->Hint("filename", nullptr);
    serializer->Update("Texture", settings.texture);
    UpdateGeometry(serializer, settings);
    serializer->SectionEnd();
    if (serializer->IsReading()) {
        ShowTexture(*sprite, settings.texture);
        ApplySettings(*sprite, settings, settings.rectOrigin);
    }
}
