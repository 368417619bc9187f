/*
 * Asks a question with two answers and reports the answer through lastResult when the menu closes.
 * SetParameters chooses the text ids and the style. Open resets the scales and loads the fonts.
 * Each Update refreshes the texts, hit-tests the pointer against both buttons, and eases each
 * button's scale toward the hover size or back toward 1. SetOptionsOpacity ties each label's
 * opacity to how far its button has grown.
 */
#include "Game/SceneOverlays/ValidationMenu.h"

#include <cmath>
#include <cstdio>

#include "Console/OS.h"
#include "Game/Hud/Cursor.h"
#include "Game/Input/ForceFeedback.h"
#include "Game/Sound/SoundEffect.h"
#include "Game/Text/GameText.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/Debug/Debug.h"
#include "Library/Graphics/ExtendedSpriteManager.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Input/InputController.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Vector2.h"
#include "Library/Text/TextManager.h"

namespace {

// Channels passed to InputController::ReadInput: pointer x, pointer y, and the select press.
constexpr int INPUT_POINTER_X = 68;
constexpr int INPUT_POINTER_Y = 69;
constexpr int INPUT_SELECT_PRESSED = 72;

// A label's text from its id; no id, no label.
void SetLabel(GameText* label, int id) {
    // An unused id leaves the label's old text in place; Render2d does not draw that label.
    if (id != ValidationMenu::UNUSED_OPTION) {
        label->text = TextManager::Instance()->GetText(id, 0);
        label->textId = -1;
    }
}

}  // namespace

// Indexed by Style, these names build the cast member names, for example
// "ValidationMenuPDA|Option1 Sprite".
const char* const ValidationMenu::STYLE_NAME[STYLE_COUNT] = {"MainMenu", "PDA"};

void ValidationMenu::Settings::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("ValidationMenu::Settings", name);
    serializer->Update("Hover Scale", &hoverScale);
    serializer->Update("Scale Time", &scaleTime);
    serializer->SectionEnd();
    if (serializer->IsReading()) {
        // A scale of 1 would make the range in SetOptionsOpacity zero, and the grow step zero too.
        // For example, a read value of 1.0 becomes 1.2.
        if (std::fabs(hoverScale - 1.0f) <= Math::FLOAT_EPSILON) {
            hoverScale = FALLBACK_HOVER_SCALE;
        }
        // Written as a negation so that NaN is caught along with 0 and negative values, since
        // scaleTime divides the step in Update.
        if (!(scaleTime > 0.0f)) {
            scaleTime = FALLBACK_SCALE_TIME;
        }
    }
}

ValidationMenu::ValidationMenu() {
    Cast* cast = GetOverlayMenusCast();
    char name[64];
    // Each style has its own full widget set and its own settings. Only the set picked by
    // Current() is used at any time.
    for (int s = 0; s < STYLE_COUNT; ++s) {
        message[s] = new GameText;
        option1[s] = new GameText;
        option2[s] = new GameText;
        option1Sprite[s] = new GameSprite;
        option2Sprite[s] = new GameSprite;
        const struct {
            Object* object;
            const char* member;
        } members[] = {{message[s], "Message"},         {option1[s], "Option1"},
                       {option2[s], "Option2"},         {option1Sprite[s], "Option1 Sprite"},
                       {option2Sprite[s], "Option2 Sprite"}, {&settings[s], "Settings"}};
        for (const auto& member : members) {
            std::snprintf(name, sizeof(name), "ValidationMenu%s|%s", STYLE_NAME[s], member.member);
            cast->AddMember(member.object, name, false);
        }
    }
    // The menu starts with no ids, no answer, no hover and unscaled buttons.
    ValidationMenu::Reset();
}

ValidationMenu::~ValidationMenu() {
    // The cast outlives the menu: it must not keep pointers to the widgets.
    Cast* cast = CastManager::HasInstance() ? CastManager::Instance()->GetCast(CAST_NAME) : nullptr;
    for (int s = 0; s < STYLE_COUNT; ++s) {
        Object* owned[] = {message[s], option1[s], option2[s], option1Sprite[s], option2Sprite[s]};
        for (Object* object : owned) {
            if (cast) {
                cast->RemoveMember(object);
            }
            delete object;
        }
        // The settings are members of this object, so they are only unregistered and never
        // deleted.
        if (cast) {
            cast->RemoveMember(&settings[s]);
        }
    }
}

void ValidationMenu::Reset() {
    OverlayMenu::Reset();
    messageTextId = 0;
    option1TextId = 0;
    option2TextId = 0;
    lastResult = OPTION_NONE;
    hoveredOption = OPTION_NONE;
    option1Scale = DEFAULT_SCALE;
    option2Scale = DEFAULT_SCALE;
}

void ValidationMenu::SetParameters(const std::vector<GameState::ParamEntry>& params) {
    // The ids are cleared first, so a parameter left out means 0, which is UNUSED_OPTION for the
    // options.
    messageTextId = 0;
    option1TextId = 0;
    option2TextId = 0;
    // Any style other than 0 or 1 leaves STYLE_NONE. Open then falls back to the main-menu style
    // with a warning.
    style = STYLE_NONE;
    for (const GameState::ParamEntry& entry : params) {
        if (entry.name == "messageTextId") {
            messageTextId = entry.value.ParseInt();
        } else if (entry.name == "option1TextId") {
            option1TextId = entry.value.ParseInt();
        } else if (entry.name == "option2TextId") {
            option2TextId = entry.value.ParseInt();
        } else if (entry.name == "style") {
            OSReport("ValidationMenu style: %s\n", entry.value.CStr());
            const int value = entry.value.ParseInt();
            if (value == STYLE_MAIN_MENU || value == STYLE_PDA) {
                style = static_cast<Style>(value);
            }
        }
    }
}

void ValidationMenu::Open() {
    isOpen = true;
    if (style == STYLE_NONE) {
        style = STYLE_DEFAULT;
        Warning("Style not set, using default style: %s\n", STYLE_NAME[STYLE_DEFAULT]);
    }
    // Both buttons start at scale 1, which makes both labels fully transparent until they are
    // hovered.
    option1Scale = DEFAULT_SCALE;
    option2Scale = DEFAULT_SCALE;
    message[style]->ReloadFontStyle();
    if (option1TextId != UNUSED_OPTION) {
        option1[style]->ReloadFontStyle();
    }
    if (option2TextId != UNUSED_OPTION) {
        option2[style]->ReloadFontStyle();
    }
    // The previous answer is cleared, so the caller reads only this question's result.
    lastResult = OPTION_NONE;
    SetText();
    option1Sprite[style]->SetScale(option1Scale, option1Scale);
    option2Sprite[style]->SetScale(option2Scale, option2Scale);
    SetOptionsOpacity();
}

void ValidationMenu::SetText() {
    const int s = Current();
    message[s]->text = TextManager::Instance()->GetText(messageTextId, 0);
    message[s]->textId = -1;
    SetLabel(option1[s], option1TextId);
    SetLabel(option2[s], option2TextId);
}

void ValidationMenu::SetOpacity(float value) {
    // The message follows the menu opacity directly. The option labels also depend on the hover
    // growth.
    opacity = value;
    message[Current()]->opacity = value;
    SetOptionsOpacity();
}

void ValidationMenu::SetOptionsOpacity() {
    const int s = Current();
    option1Sprite[s]->SetAlphas(opacity, opacity, opacity, opacity);
    option2Sprite[s]->SetAlphas(opacity, opacity, opacity, opacity);
    // A label's opacity is its button's share of the growth. For example, with hoverScale 1.2 and
    // a scale of 1.1, the label gets half the menu opacity. At scale 1 it is invisible.
    // Settings::Serialize keeps the range from being zero.
    const float range = settings[s].hoverScale - 1.0f;
    option1[s]->opacity = opacity * (option1Scale - 1.0f) / range;
    option2[s]->opacity = opacity * (option2Scale - 1.0f) / range;
}

bool ValidationMenu::IsOverButton(const GameSprite& button, const Vector2& pointer) const {
    const float hoverScale = settings[Current()].hoverScale;
    // The hit box is the button at its full hover size, whatever its current scale. For example,
    // bounds of 100×40 with hoverScale 1.2 give 120×48, so the area does not shrink while the
    // button grows.
    const Vector2 topLeft = button.GetPosition() - button.GetAnchor().anchor * hoverScale;
    const Vector2 size = button.GetBounds() * hoverScale;
    return pointer.x >= topLeft.x && pointer.x <= topLeft.x + size.x && pointer.y >= topLeft.y &&
           pointer.y <= topLeft.y + size.y;
}

bool ValidationMenu::HoverOption(Option option, bool clicked, bool clickResetsCursor) {
    // Rumble and cursor frame 1 happen only when the hovered option changes, not on every frame
    // spent over it.
    if (hoveredOption != option) {
        ForceFeedback::Instance()->PlayRumble("MenuButtonHover", 0, false, true);
        Cursor::Instance()->SetFrame(1);
    }
    hoveredOption = option;
    if (!clicked) {
        return false;
    }
    lastResult = option;
    PlaySoundEffect(ESoundEffectSelect);
    // Only option 1 passes true, so clicking option 2 leaves the cursor on frame 1.
    if (clickResetsCursor) {
        Cursor::Instance()->SetFrame(0);
    }
    return true;
}

OverlayMenu::OverlayMenuStatus ValidationMenu::Update(float seconds) {
    if (!isOpen) {
        return OVERLAY_MENU_STATUS_CLOSED;
    }
    const int s = Current();
    GameSprite* button1 = option1Sprite[s];
    GameSprite* button2 = option2Sprite[s];
    button1->Update(seconds);
    button2->Update(seconds);
    // Labels are rewritten every frame from the current ids.
    SetText();

    InputController* input = InputController::Instance();
    Vector2 pointer(input->ReadInput(INPUT_POINTER_X, 0), input->ReadInput(INPUT_POINTER_Y, 0));
    // The pointer is converted to virtual-screen coordinates before it is tested against the
    // button sprites.
    SpriteManager::Instance()->TransformPointerToVirtualScreenCoordinates(pointer);
    const bool clicked = input->ReadInput(INPUT_SELECT_PRESSED, 0) != 0.0f;
    bool answered = false;
    // Button 1 is tested first, so it wins wherever the two boxes overlap.
    if (IsOverButton(*button1, pointer)) {
        answered = HoverOption(OPTION_1, clicked, true);
    } else if (IsOverButton(*button2, pointer)) {
        answered = HoverOption(OPTION_2, clicked, false);
    } else if (hoveredOption != OPTION_NONE) {
        Cursor::Instance()->SetFrame(0);
        hoveredOption = OPTION_NONE;
    }

    const float hoverScale = settings[s].hoverScale;
    // This is the scale change for this frame. For example, with hoverScale 1.2, scaleTime 0.2 and
    // a 0.05 s frame, the step is 0.2×0.05/0.2 = 0.05, so four frames take a button from 1 to 1.2.
    const float step = (hoverScale - 1.0f) * seconds / settings[s].scaleTime;
    // A hovered button grows and every other button shrinks; the clamp keeps each scale between 1
    // and hoverScale.
    option1Scale = Math::Clamp(option1Scale + (hoveredOption == OPTION_1 ? step : -step), 1.0f, hoverScale);
    option2Scale = Math::Clamp(option2Scale + (hoveredOption == OPTION_2 ? step : -step), 1.0f, hoverScale);
    button1->SetScale(option1Scale, option1Scale);
    button2->SetScale(option2Scale, option2Scale);
    SetOptionsOpacity();
    // Closed is reported on the click frame itself, and the answer is already stored in
    // lastResult.
    return answered ? OVERLAY_MENU_STATUS_CLOSED : OVERLAY_MENU_STATUS_OPEN;
}

void ValidationMenu::Render2d(const Vector2& offset) {
    const int s = Current();
    ExtendedSpriteManager* sprites = ExtendedSpriteManager::Instance();
    // The sprites are drawn before the texts, so the labels and the message sit on top of the
    // buttons.
    sprites->Render(option1Sprite[s], offset, Vector2(1.0f, 1.0f), 0.0f, 1.0f);
    sprites->Render(option2Sprite[s], offset, Vector2(1.0f, 1.0f), 0.0f, 1.0f);
    message[s]->Render(offset);
    // An unused option's sprite is still drawn; only its label is skipped.
    if (option1TextId != UNUSED_OPTION) {
        option1[s]->Render(offset);
    }
    if (option2TextId != UNUSED_OPTION) {
        option2[s]->Render(offset);
    }
}
