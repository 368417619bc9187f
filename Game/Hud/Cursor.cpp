/*
 * Implements the two fades of the cursor and its looks. Settings::Init creates one AnimatedSprite
 * per type and registers them in the cast, and Cursor reaches them only through GetSprite, which
 * yields null before Init and after Exit. SetType either switches at once or records queuedType
 * and starts fading out the current look; each frame Update fades the whole cursor toward the
 * input state, moves the current look to the pointer, and promotes the queued type once the old
 * look has faded out. The frame, colour and play accessors act on GetType(), so during a change
 * they address the incoming look.
 */
#include "Game/Hud/Cursor.h"

#include <cmath>

#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/Debug/Debug.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Input/InputController.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Vector2.h"

// Entry i is the cast member name for Type value i.
const char* const Cursor::TYPE_NAMES[TYPE_COUNT] = {
    "Normal",        "Radar",  "Grappling", "Clean Animal", "Clean Shelter", "Feed",      "Stroke",
    "PushButton",    "Clean Wound", "Respiration", "Weighing", "Beam", "CrossHair",
};

namespace {

constexpr int INPUT_POINTER_X = 68;
constexpr int INPUT_POINTER_Y = 69;

bool Near(float value, float target) { return std::fabs(value - target) <= Math::FLOAT_EPSILON; }

// Setting the state and the factor together keeps SetType and Update from starting another
// fade-in.
void ShowFully(Fadeable& fade) {
    fade.fadingState = Fadeable::FADED_IN;
    fade.fadingFactor = 1.0f;
}

}  // namespace

// ---- Settings ----------------------------------------------------------------

Cursor::Settings::~Settings() { Exit(); }

void Cursor::Settings::Init() {
    // Calling Exit first lets Init run twice without leaking: the earlier sprites leave the cast
    // and are deleted.
    Exit();
    for (AnimatedSprite*& look : sprite) {
        look = new AnimatedSprite;
    }
    Cast* cast = CastManager::Instance()->GetCast(CAST_NAME);
    // Without the cast the sprites still exist, so the cursor works with their default looks.
    if (!cast) {
        Warning("Cursor::Settings: no cast \"%s\", the cursor keeps its default looks", CAST_NAME);
        return;
    }
    cast->AddMember(this, "Settings", false);
    for (int type = 0; type < TYPE_COUNT; ++type) {
        cast->AddMember(sprite[type], TYPE_NAMES[type], false);
    }
}

void Cursor::Settings::Exit() {
    // Init fills every slot in one loop, so a null first slot means there are no sprites to
    // release.
    if (!sprite[0]) {
        return;
    }
    // The destructor also calls Exit, and the cast manager may already be gone by then, so its
    // existence is checked first.
    Cast* cast = CastManager::HasInstance() ? CastManager::Instance()->GetCast(CAST_NAME) : nullptr;
    if (cast) {
        cast->RemoveMember(this);
    }
    for (AnimatedSprite*& look : sprite) {
        if (cast) {
            cast->RemoveMember(look);
        }
        delete look;
        look = nullptr;
    }
}

void Cursor::Settings::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("Settings", name);
    serializer->Update("Fade Time", &fadeTime);
    serializer->SectionEnd();
}

// ---- Cursor ------------------------------------------------------------------

AnimatedSprite* Cursor::GetSprite(int type) {
    // Also null for TYPE_NONE and TYPE_INVALID, so every caller must handle null.
    if (type < 0 || type >= TYPE_COUNT || !Settings::HasInstance()) {
        return nullptr;
    }
    return Settings::Instance()->sprite[type];
}

bool Cursor::IsValidType(Type type) { return (type >= 0 && type < TYPE_COUNT) || type == TYPE_NONE; }

Cursor::Type Cursor::GetType() const { return queuedType != TYPE_INVALID ? queuedType : currentType; }

void Cursor::SetType(Type type, bool immediate) {
    // Re-selecting the current type cancels a pending change and turns a started fade-out back
    // into a fade-in.
    if (type == currentType) {
        queuedType = TYPE_INVALID;
        if (AnimatedSprite* look = GetSprite(type)) {
            if (immediate) {
                ShowFully(*look);
            } else if (look->fadingState != FADED_IN && !Near(look->fadingFactor, 1.0f)) {
                look->fadingState = FADING_IN;
            }
        }
        return;
    }
    AnimatedSprite* look = GetSprite(type);
    if (look) {
        // A newly chosen look always starts from frame 0, white and paused.
        look->SetFrame(0);
        look->SetColors(Color::WHITE, Color::WHITE, Color::WHITE, Color::WHITE);
        look->isPaused = true;
    }
    if (immediate) {
        currentType = type;
        queuedType = TYPE_INVALID;
        if (look) {
            ShowFully(*look);
        }
        return;
    }
    // The new look is held at 0 until Update promotes it, while the old one fades out unless it is
    // already at 0.
    queuedType = type;
    AnimatedSprite* current = GetSprite(currentType);
    if (current && !Near(current->fadingFactor, 0.0f)) {
        current->fadingState = FADING_OUT;
    }
    if (look) {
        look->fadingState = FADED_OUT;
        look->fadingFactor = 0.0f;
    }
}

void Cursor::Update(float seconds) {
    // UpdateFading runs before the target is chosen, so a change of input state starts moving the
    // factor on the next frame.
    UpdateFading(seconds);
    InputController* input = InputController::Instance();
    if (input->enabled) {
        if (!Near(fadingFactor, 1.0f)) {
            fadingState = FADING_IN;
        }
    } else if (!Near(fadingFactor, 0.0f)) {
        fadingState = FADING_OUT;
    }

    Vector2 pointer(input->ReadInput(INPUT_POINTER_X, -1), input->ReadInput(INPUT_POINTER_Y, -1));
    SpriteManager::Instance()->TransformPointerToVirtualScreenCoordinates(pointer);
    if (AnimatedSprite* current = GetSprite(currentType)) {
        current->Update(seconds);
        // While input is off, the look stays where the pointer was last seen.
        if (input->enabled) {
            current->SetPosition(pointer);
        }
    }

    // TYPE_INVALID means no change is pending, so there is nothing to promote.
    if (!IsValidType(queuedType)) {
        return;
    }
    AnimatedSprite* current = GetSprite(currentType);
    // Only a fully shown look is pushed into a fade-out; one that is already fading keeps its
    // state.
    if (current && current->fadingState == FADED_IN && !Near(current->fadingFactor, 0.0f)) {
        current->fadingState = FADING_OUT;
    }
    // A drawable type whose looks do not exist yet has nothing to wait for.
    const bool drawable = currentType >= 0 && currentType < TYPE_COUNT;
    // Example: RADAR queued while NORMAL fades out; once NORMAL reaches FADED_OUT, RADAR becomes
    // current and fades in from 0.
    if (currentType == TYPE_NONE || (current && current->fadingState == FADED_OUT) || (drawable && !current)) {
        currentType = queuedType;
        queuedType = TYPE_INVALID;
        AnimatedSprite* look = GetSprite(currentType);
        if (look && !Near(look->fadingFactor, 1.0f)) {
            look->fadingState = FADING_IN;
        }
    }
}

void Cursor::Render() {
    AnimatedSprite* look = GetSprite(currentType);
    if (!look) {
        return;
    }
    // A look at 0.5 under a cursor at 0.8 is drawn with alpha 0.4.
    const float alpha = look->fadingFactor * fadingFactor;
    look->SetAlphas(alpha, alpha, alpha, alpha);
    look->Render();
}

int Cursor::GetFrame() const {
    const AnimatedSprite* look = GetSprite(GetType());
    return look ? look->frame : 0;
}

void Cursor::SetFrame(int frame) {
    if (AnimatedSprite* look = GetSprite(GetType())) {
        look->SetFrame(frame);
    }
}

Color Cursor::GetColor() const {
    const AnimatedSprite* look = GetSprite(GetType());
    // Only the first corner is read; SetColor keeps all four corners equal.
    return look ? look->GetColor(0) : Color::WHITE;
}

void Cursor::SetColor(const Color& color) {
    if (AnimatedSprite* look = GetSprite(GetType())) {
        look->SetColors(color, color, color, color);
    }
}

bool Cursor::IsPlaying() const {
    const AnimatedSprite* look = GetSprite(GetType());
    return look && !look->isPaused;
}

void Cursor::SetPlaying(bool playing) {
    AnimatedSprite* look = GetSprite(GetType());
    if (!look) {
        return;
    }
    if (playing) {
        look->Play();
    } else {
        look->isPaused = true;
    }
}

Cursor::CursorBackup Cursor::GetCursorBackup() const {
    CursorBackup backup;
    backup.type = GetType();
    backup.frame = GetFrame();
    backup.color = GetColor();
    backup.playing = IsPlaying();
    backup.customRender = customRender;
    return backup;
}

void Cursor::SetCursorBackup(const CursorBackup& backup, bool immediate) {
    // SetType goes first because a new type resets the frame, colour and pause; the calls after it
    // then put the saved values back.
    SetType(static_cast<Type>(backup.type), immediate);
    SetFrame(backup.frame);
    SetColor(backup.color);
    SetPlaying(backup.playing);
    SetCustomRender(backup.customRender);
}
