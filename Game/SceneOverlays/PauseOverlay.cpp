/*
 * Runs the pause panel: a resume button, one exit button chosen by where the player is, and a
 * yes/no question through the shared ValidationMenu before leaving. The constructor registers the
 * widgets in a persistent cast so that LoadSettings configures them from the settings file. A
 * press never changes the view directly. It sets targetState, Update fades the panel out, applies
 * the state once faded out, then fades the panel back in. OnOpened makes private copies of the HUD
 * back and context items, which DeleteItems frees on reopening, closing and destruction.
 */
#include "Game/SceneOverlays/PauseOverlay.h"

#include <cmath>

#include "Game/BaseSceneStates/BaseSceneState.h"
#include "Game/GameData/GameData.h"
#include "Game/Hud/ControlExplanationItem.h"
#include "Game/Input/ForceFeedback.h"
#include "Game/SceneOverlays/ValidationMenu.h"
#include "Game/Text/GameText.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/Graphics/ExtendedSpriteManager.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Input/InputController.h"
#include "Library/Main/MainProgram.h"
#include "Library/Math/MathUtil.h"
#include "Library/Text/TextManager.h"
#include "Library/Util/Color.h"
#include "Library/Util/Rect.h"

namespace {

constexpr int INPUT_POINTER_X = 68;
constexpr int INPUT_POINTER_Y = 69;
constexpr int INPUT_SELECT_PRESSED = 72;
constexpr int INPUT_BACK_PRESSED = 76;
constexpr int INPUT_PAUSE_PRESSED = 121;
constexpr int BACK_ICON = 2;

// A private copy of a HUD item of the cast "Hud"; a default item when the
// cast lacks it.
template <class Item>
Item* CopyHudItem(const char* name) {
    Cast* hud = CastManager::Instance()->GetCast(BaseSceneState::HUD_CAST_NAME);
    CastMember* member = hud ? hud->FindMember(name) : nullptr;
    const Item* source = member ? dynamic_cast<const Item*>(member->object) : nullptr;
    // The caller owns the copy, and DeleteItems frees it.
    return source ? new Item(*source) : new Item;
}

// fadingFactor is animated in float steps, so its end values are compared with a tolerance rather
// than exactly.
bool IsNear(float value, float target) { return std::fabs(value - target) <= Math::FLOAT_EPSILON; }

bool IsConfirmation(PauseOverlay::State state) {
    return state == PauseOverlay::STATE_CONFIRM_QUIT || state == PauseOverlay::STATE_CONFIRM_EXIT_MINIGAME_TRAVEL;
}

ValidationMenu* GetValidationMenu() {
    // The result may be null, and every caller here checks for that.
    return static_cast<ValidationMenu*>(SceneOverlay::GetOverlayMenu(SceneOverlay::OVERLAY_MENU_VALIDATION));
}

}  // namespace

// At fadingFactor 1 the panel sits in place. At 0 it is 600 units down, and at 0.5 it is 300 units
// down (see Render2d).
const Vector2 PauseOverlay::OUT_OFFSET(0.0f, 600.0f);

// All four buttons are built on one shared settings object.
PauseOverlay::PauseOverlay()
    : frameSprite(new GameSprite),
      frameTitleSprite(new GameSprite),
      frameTitle(new GameText),
      buttonSettings(new GameButton::GameButtonSettings),
      resumeButton(new GameButton(buttonSettings)),
      quitGameButton(new GameButton(buttonSettings)),
      exitMiniGameButton(new GameButton(buttonSettings)),
      exitOpenSeaButton(new GameButton(buttonSettings)) {
    CastManager* casts = CastManager::Instance();
    Cast* cast = casts->GetCast(CAST_NAME);
    // Another instance may already have made the cast, and it is then reused.
    if (!cast) {
        cast = casts->CreateCast(CAST_NAME, SETTINGS_PATH, Cast::GROUP_PERSISTENT, false);
    }
    cast->AddMember(frameSprite, "Frame Sprite", false);
    cast->AddMember(frameTitleSprite, "Frame Title Sprite", false);
    cast->AddMember(frameTitle, "Frame Title", false);
    cast->AddMember(buttonSettings, "Button Settings", false);
    cast->AddMember(resumeButton, "Resume Button", false);
    cast->AddMember(quitGameButton, "Quit Game Button", false);
    cast->AddMember(exitMiniGameButton, "Exit Mini Game Button", false);
    cast->AddMember(exitOpenSeaButton, "Exit Open Sea Button", false);
    PauseOverlay::Reset();
}

PauseOverlay::~PauseOverlay() {
    DeleteItems();
    // The cast outlives the overlay: it must not keep pointers to the widgets.
    Cast* cast = CastManager::HasInstance() ? CastManager::Instance()->GetCast(CAST_NAME) : nullptr;
    // buttonSettings comes after the four buttons that share it, so it is deleted last of them.
    Object* owned[] = {resumeButton,  quitGameButton, exitMiniGameButton, exitOpenSeaButton,
                       buttonSettings, frameTitle,     frameTitleSprite,   frameSprite};
    for (Object* object : owned) {
        if (cast) {
            cast->RemoveMember(object);
        }
        delete object;
    }
}

void PauseOverlay::Reset() {
    SceneOverlay::Reset();
    state = STATE_NONE;
    targetState = STATE_NONE;
    isInMiniGame = false;
    quitMiniGameReturnStateName = DEFAULT_RETURN_STATE;
    anyButtonPreviouslyHovered = false;
    ResetButtons();
}

void PauseOverlay::LoadSettings() {
    CastManager* casts = CastManager::Instance();
    if (Cast* cast = casts->GetCast(CAST_NAME)) {
        casts->LoadSettings(cast, nullptr);
    }
}

void PauseOverlay::SetParameters(const std::vector<GameState::ParamEntry>& params) {
    // Only isInMiniGame is read. Other names are ignored, and an absent entry keeps the previous
    // value.
    for (const GameState::ParamEntry& entry : params) {
        if (entry.name == "isInMiniGame") {
            isInMiniGame = entry.value.ParseBool();
        }
    }
}

void PauseOverlay::OnOpened() {
    SceneOverlay::OnOpened();
    // Copies from an earlier opening are freed before new ones are made.
    DeleteItems();
    contextItem = CopyHudItem<ContextItem>(BaseSceneState::HUD_ITEM_NAMES[BaseSceneState::HUD_ITEM_CONTEXT]);
    contextItem->ShowItem();
    // Both copies start with fadeValue 0 and no fade in progress, and only the back item is then
    // told to fade in.
    contextItem->fadeValue = 0.0f;
    contextItem->fadingState = HudItem::NOT_FADING;
    backItem = CopyHudItem<BackItem>(BaseSceneState::HUD_ITEM_NAMES[BaseSceneState::HUD_ITEM_BACK]);
    backItem->currentIcon = BACK_ICON;
    backItem->queuedIcon = -1;
    backItem->ShowItem();
    backItem->fadeValue = 0.0f;
    backItem->fadingState = HudItem::NOT_FADING;
    backItem->FadeIn();
    Cursor::Instance()->SetFrame(0);
    ResetButtons();
    SetState(STATE_MAIN);
}

void PauseOverlay::OnClosed(bool sceneLeft) {
    SceneOverlay::OnClosed(sceneLeft);
    // This is cleared so that each opening must pass isInMiniGame again through SetParameters.
    isInMiniGame = false;
    state = STATE_MAIN;
    DeleteItems();
}

GameButton* PauseOverlay::GetExitButton() const {
    // During a mini game the mini-game exit is used. Otherwise the open-sea and boat scenes get
    // the open-sea exit, and every other scene gets the quit button.
    if (isInMiniGame) {
        return exitMiniGameButton;
    }
    switch (GameData::Instance()->GetCurrentScene()) {
        case Scene::ID_OPEN_SEA:
        case Scene::ID_BOAT_BASIC_CONTROLS:
        case Scene::ID_BOAT_OBSTACLE_COURSE:
        case Scene::ID_BOAT_FIRST_EMERGENCY:
            return exitOpenSeaButton;
        default:
            return quitGameButton;
    }
}

void PauseOverlay::SetState(State newState) {
    ValidationMenu* menu = GetValidationMenu();
    // Leaving a confirmation state closes the question, so it does not stay open over the main
    // panel.
    if (IsConfirmation(state) && newState != state && menu && menu->isOpen) {
        menu->Close();
    }
    switch (newState) {
        case STATE_CONFIRM_QUIT:
        case STATE_CONFIRM_EXIT_MINIGAME_TRAVEL: {
            if (backItem) {
                backItem->SwitchIcon(-1);
            }
            // An empty title also hides the title sprite in Render2d.
            frameTitle->text = "";
            int question = TEXT_QUESTION_QUIT;
            if (newState == STATE_CONFIRM_EXIT_MINIGAME_TRAVEL) {
                question = isInMiniGame ? TEXT_QUESTION_EXIT_MINI_GAME : TEXT_QUESTION_EXIT_OPEN_SEA;
            }
            if (menu) {
                // Text ids are passed as decimal strings. Option 1 is the confirming answer, which
                // UpdateConfirmation checks for.
                menu->SetParameters({{"messageTextId", String::Create("%d", question)},
                                     {"option1TextId", String::Create("%d", TEXT_ANSWER_CONFIRM)},
                                     {"option2TextId", String::Create("%d", TEXT_ANSWER_DECLINE)},
                                     {"style", "0"}});
                menu->Open();
                menu->SetOpacity(1.0f);
                menu->Update(0.0f);
            }
            break;
        }
        case STATE_MAIN:
            if (backItem) {
                backItem->SwitchIcon(BACK_ICON);
            }
            frameTitle->text = TextManager::Instance()->GetText(TEXT_TITLE, 0);
            frameTitle->textId = -1;
            ResetButtons();
            break;
        case STATE_CLOSING:
            if (backItem) {
                backItem->SwitchIcon(-1);
            }
            break;
        case STATE_SWITCH_TO_MAIN_MENU: {
            // The switch states return before storing state, so state keeps its old value. Because
            // targetState stays set, Update requests the switch again each frame.
            GameState::ParamList none;
            MainProgram::Instance()->RequestSwitch("MainMenuState", none);
            return;
        }
        case STATE_SWITCH_TO_MINIGAME_RETURN:
            MainProgram::Instance()->RequestSwitch(quitMiniGameReturnStateName, quitMiniGameReturnStateParams);
            return;
        default:
            break;
    }
    state = newState;
}

bool PauseOverlay::Update(float seconds) {
    SceneOverlay::Update(seconds);
    if (backItem) {
        backItem->Update(seconds);
    }
    if (contextItem) {
        contextItem->Update(seconds);
    }
    // For example, pressing the exit button sets a confirmation target. The panel fades out,
    // SetState applies the target once FADED_OUT, and targetState clears. The last branch then
    // fades the panel back in, now showing the question.
    if (targetState != STATE_NONE) {
        if (!IsNear(fadingFactor, 0.0f)) {
            fadingState = FADING_OUT;
        }
        if (fadingState == FADED_OUT) {
            const State target = targetState;
            // The switch requests repeat every frame until the switch starts.
            if (target != STATE_SWITCH_TO_MAIN_MENU && target != STATE_SWITCH_TO_MINIGAME_RETURN) {
                targetState = STATE_NONE;
            }
            SetState(target);
        }
    } else if (state == STATE_CLOSING) {
        if (!IsNear(fadingFactor, 0.0f)) {
            fadingState = FADING_OUT;
        }
    } else if (!IsNear(fadingFactor, 1.0f)) {
        fadingState = FADING_IN;
    }
    switch (state) {
        case STATE_MAIN:
            UpdateMain(seconds);
            return false;
        case STATE_CONFIRM_QUIT:
            UpdateConfirmation(seconds, STATE_SWITCH_TO_MAIN_MENU);
            return false;
        case STATE_CONFIRM_EXIT_MINIGAME_TRAVEL:
            UpdateConfirmation(seconds, STATE_SWITCH_TO_MINIGAME_RETURN);
            return false;
        case STATE_CLOSING:
            // The result is true only once a closing panel has fully faded out.
            return fadingState == FADED_OUT;
        default:
            return false;
    }
}

void PauseOverlay::UpdateMain(float seconds) {
    InputController* input = InputController::Instance();
    // The pointer is converted into the virtual screen coordinates the buttons are laid out in.
    Vector2 pointer(input->ReadInput(INPUT_POINTER_X, 0), input->ReadInput(INPUT_POINTER_Y, 0));
    SpriteManager::Instance()->TransformPointerToVirtualScreenCoordinates(pointer);
    const bool pressed = input->ReadInput(INPUT_SELECT_PRESSED, 0) > 0.0f;
    // Presses count only while the panel is fully faded in, so clicks during a fade are ignored.
    const bool shown = fadingState == FADED_IN;

    resumeButton->hovered = resumeButton->IsInside(pointer);
    if (resumeButton->hovered && pressed && shown) {
        SetState(STATE_CLOSING);
    }
    resumeButton->Update(seconds);

    GameButton* exit = GetExitButton();
    exit->hovered = exit->IsInside(pointer);
    if (exit->hovered && pressed && shown) {
        // Instead of switching at once, the press sets targetState for Update's fade sequence. The
        // quit button leads to the quit question, and the other two buttons lead to the exit
        // question.
        targetState = exit == quitGameButton ? STATE_CONFIRM_QUIT : STATE_CONFIRM_EXIT_MINIGAME_TRAVEL;
        contextItem->SwitchIcon(-1);
    }
    exit->Update(seconds);

    const bool anyHovered = resumeButton->hovered || exit->hovered;
    Cursor* cursor = Cursor::Instance();
    if (anyHovered) {
        // The next icon is shown only while no target is pending, so the icon cleared by an exit
        // press is not restored.
        if (targetState == STATE_NONE) {
            contextItem->SwitchIcon(ContextItem::ICON_PDA_NEXT);
        }
        cursor->SetFrame(1);
        if (pressed) {
            PlaySfx(ESoundEffectSelect);
        }
    } else {
        contextItem->SwitchIcon(-1);
        cursor->SetFrame(0);
    }

    // Back and pause close the panel only while the back item is visible and not fading out.
    const bool backShown = !backItem->IsFadedOut() && backItem->fadingState != HudItem::FADING_OUT;
    const bool back = input->ReadInput(INPUT_BACK_PRESSED, 0) != 0.0f || input->ReadInput(INPUT_PAUSE_PRESSED, 0) != 0.0f;
    if (backShown && back && shown) {
        PlaySfx(ESoundEffectBack);
        SetState(STATE_CLOSING);
    }

    // The rumble plays once when the pointer moves onto a button, not on every frame it stays
    // there.
    if (anyHovered && !anyButtonPreviouslyHovered) {
        ForceFeedback::Instance()->PlayRumble("MenuButtonHover", 0, false, true);
    }
    anyButtonPreviouslyHovered = anyHovered;
}

void PauseOverlay::UpdateConfirmation(float seconds, State confirmed) {
    // While a target is pending the answer has already been taken, so the menu is not updated
    // until the target is applied.
    if (targetState != STATE_NONE) {
        return;
    }
    ValidationMenu* menu = GetValidationMenu();
    if (!menu) {
        return;
    }
    // The answer is taken once the menu reports closed while its isOpen flag is still set and the
    // panel is fully shown. Option 1 goes to the confirmed state, and any other answer returns to
    // the main panel.
    if (menu->Update(seconds) == OverlayMenu::OVERLAY_MENU_STATUS_CLOSED && menu->isOpen && fadingState == FADED_IN) {
        targetState = menu->lastResult == ValidationMenu::OPTION_1 ? confirmed : STATE_MAIN;
    }
}

void PauseOverlay::Render2d() {
    const float f = fadingFactor;
    // For example, at fadingFactor 0.25 the offset is (0, 450) and the background alpha is a
    // quarter of BACKGROUND_OPACITY.
    const Vector2 offset = OUT_OFFSET * (1.0f - f);
    SpriteManager::Instance()->RenderBox(ExtendedSpriteManager::Instance()->GetVirtualScreenExtent(),
                                         Color(0.0f, 0.0f, 0.0f, BACKGROUND_OPACITY * f));
    ExtendedSpriteManager* sprites = ExtendedSpriteManager::Instance();
    sprites->Render(frameSprite, offset, Vector2(1.0f, 1.0f), 0.0f, 1.0f);
    if (!frameTitle->text.IsEmpty()) {
        sprites->Render(frameTitleSprite, offset, Vector2(1.0f, 1.0f), 0.0f, 1.0f);
        frameTitle->Render(offset);
    }
    // STATE_CLOSING still draws the buttons so they slide out with the frame.
    if (state == STATE_MAIN || state == STATE_CLOSING) {
        resumeButton->Render(offset);
        GetExitButton()->Render(offset);
    } else if (IsConfirmation(state)) {
        if (ValidationMenu* menu = GetValidationMenu()) {
            menu->Render2d(offset);
        }
    }
    if (backItem) {
        backItem->Render();
    }
    if (contextItem) {
        contextItem->Render();
    }
}

void PauseOverlay::ResetButtons() {
    for (GameButton* button : {resumeButton, quitGameButton, exitMiniGameButton, exitOpenSeaButton}) {
        button->Reset();
    }
}

void PauseOverlay::DeleteItems() {
    // Deleting null does nothing, so this may run when no items exist.
    delete backItem;
    backItem = nullptr;
    delete contextItem;
    contextItem = nullptr;
}
