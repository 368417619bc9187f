/*
 * Registers one settings object and eight animated icons in a cast whose file depends on the
 * aspect ratio, and shows at most one icon at a time. ShowSingleFrame picks the icon and raises a
 * per-frame flag. Update fades opacity toward 1 if the flag was raised since the last Update and
 * toward 0 otherwise, then clears the flag. Render draws the last picked icon at the settings
 * position with that opacity.
 */
#include "Game/Util/TutorialIconSystem.h"

#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/Graphics/ExtendedSpriteManager.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Main/CommonSettings.h"

const char* const TutorialIconSystem::ID_SERIALIZATION_NAMES[ID_COUNT] = {
    "Clean Animal Icon",         "Clean Shelter Icon", "Clean Wound Icon", "Stroke Icon", "Respiration Rate Icon",
    "Ointment Spatula Icon",     "X Ray Icon",         "Microscope Icon"};

namespace {

// Compares pointers only, so the destructor can tell whether the cast still exists without
// touching it.
bool IsLiveCast(const Cast* cast) {
    const CastManager* casts = CastManager::Instance();
    for (int i = 0; i < casts->GetCastCount(); ++i) {
        if (casts->GetCast(i) == cast) {
            return true;
        }
    }
    return false;
}

}  // namespace

void TutorialIconSystem::Settings::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("TutorialIconSystem::Settings", name);
    serializer->Update("Fade Time", &fadeTime);
    serializer->Update("Position", &position);
    serializer->SectionEnd();
}

TutorialIconSystem::Icon::Icon() : sprite(new AnimatedSprite) {}

TutorialIconSystem::Icon::~Icon() { delete sprite; }

void TutorialIconSystem::Icon::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("TutorialIconSystem::Icon", name);
    serializer->Update("AnimatedSprite", sprite);
    serializer->SectionEnd();
}

TutorialIconSystem::TutorialIconSystem() {
    const char* path = CommonSettings::GetAspectRatio() == EAspectRatio16x9
                           ? "<CP>/settings/TutorialIconSystem_16x9.txt"
                           : "<CP>/settings/TutorialIconSystem.txt";
    cast = CastManager::Instance()->CreateCast(CAST_NAME, path, Cast::GROUP_GAMESTATE, false);
    cast->AddMember(&settings, "Settings", false);
    for (int i = 0; i < ID_COUNT; ++i) {
        cast->AddMember(&icons[i], ID_SERIALIZATION_NAMES[i], false);
    }
}

TutorialIconSystem::~TutorialIconSystem() {
    if (IsLiveCast(cast)) {
        cast->RemoveMember(&settings);
        for (Icon& icon : icons) {
            cast->RemoveMember(&icon);
        }
    }
}

void TutorialIconSystem::ShowSingleFrame(Id id) {
    if (id < 0 || id >= ID_COUNT) {
        return;
    }
    if (lastShownId != ID_NONE && lastShownId != id) {
        // The previous icon is rewound so that it starts from its first frame when it is picked
        // again.
        icons[lastShownId].sprite->SetFrame(0);
    }
    lastShownId = id;
    frameShownSinceLastUpdate = true;
}

void TutorialIconSystem::Update(float seconds) {
    // With fadeTime 0.3 and 0.1 s updates the step is 1/3, so three asked-for updates bring
    // opacity from 0 to 1; a fadeTime of 0 or less switches at once.
    const float step = settings.fadeTime > 0.0f ? seconds / settings.fadeTime : 1.0f;
    opacity += frameShownSinceLastUpdate ? step : -step;
    opacity = opacity < 0.0f ? 0.0f : (opacity > 1.0f ? 1.0f : opacity);
    // The last icon keeps animating, and Render keeps drawing it, while it fades out.
    if (lastShownId != ID_NONE) {
        icons[lastShownId].sprite->Update(seconds);
    }
    frameShownSinceLastUpdate = false;
}

void TutorialIconSystem::Render() {
    if (lastShownId == ID_NONE) {
        return;
    }
    AnimatedSprite* sprite = icons[lastShownId].sprite;
    // The offset is settings.position minus the sprite's own position, so the offset plus that
    // position lands on settings.position.
    const Vector2 offset(settings.position.x - sprite->GetPosition().x, settings.position.y - sprite->GetPosition().y);
    ExtendedSpriteManager::Instance()->Render(sprite, offset, Vector2(1.0f, 1.0f), 0.0f, opacity);
}
