#include "Game/BaseSceneStates/BaseSceneState.h"

#include <cmath>

#include "Game/Character/DialogSystem.h"
#include "Game/Hud/ControlExplanationItem.h"
#include "Game/Hud/EventsItem.h"
#include "Game/Hud/InfoItem.h"
#include "Game/Hud/MissedGatesItem.h"
#include "Game/Hud/PDAItem.h"
#include "Game/Hud/TimerItem.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/Base/FreeVector.h"
#include "Library/Debug/Debug.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Input/InputController.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Vector2.h"

namespace {

constexpr int INPUT_POINTER_X = 68;
constexpr int INPUT_POINTER_Y = 69;
constexpr int INPUT_SELECT_PRESSED = 72;
constexpr int INPUT_SELECT_HELD = 73;
constexpr const char* PROGRESS_BAR_SETTINGS_NAME = "MiniGameProgressBarSettings";

}  // namespace

const char* const BaseSceneState::HUD_ITEM_NAMES[HUD_ITEM_COUNT] = {
    "CalendarItem", "ClockItem",  "MoneyItem", "PDAItem",         "ContextItem", "BackItem", "MiniGameProgressBarItem",
    "EventsItem",   "TimerItem", "MissedGatesItem",
};

std::vector<HudItem*> BaseSceneState::hudItems;
BaseSceneState::HudItemInfo BaseSceneState::hudItemInfo[HUD_ITEM_COUNT] = {
    {false, false, false, false}, {false, false, false, false}, {false, false, false, false},
    {false, false, false, true},  {false, false, false, false}, {false, false, false, false},
    {false, false, false, false}, {false, false, false, true},  {false, false, false, false},
    {false, false, false, false},
};
ProgressBar::Settings* BaseSceneState::miniGameProgressBarSettings = nullptr;

void BaseSceneState::CreateStaticHudItems() {
    hudItems.push_back(new CalendarItem);
    hudItems.push_back(new ClockItem);
    hudItems.push_back(new MoneyItem);
    hudItems.push_back(new PDAItem);
    hudItems.push_back(new ContextItem);
    hudItems.push_back(new BackItem);
    miniGameProgressBarSettings = new ProgressBar::Settings;
    hudItems.push_back(new ProgressBar(miniGameProgressBarSettings));
    hudItems.push_back(new EventsItem);
    hudItems.push_back(new TimerItem);
    hudItems.push_back(new MissedGatesItem);
    Cast* cast = CastManager::Instance()->GetCast(HUD_CAST_NAME);
    if (!cast) {
        Warning("BaseSceneState: no cast \"%s\", the HUD items keep their defaults", HUD_CAST_NAME);
        return;
    }
    for (int type = 0; type < HUD_ITEM_COUNT; ++type) {
        cast->AddMember(hudItems[static_cast<size_t>(type)], HUD_ITEM_NAMES[type], false);
    }
    cast->AddMember(miniGameProgressBarSettings, PROGRESS_BAR_SETTINGS_NAME, false);
}

void BaseSceneState::ResetStaticHudItems() {
    for (HudItem* item : hudItems) {
        item->Reset();
    }
}

void BaseSceneState::DestroyStaticHudItems() {
    // The cast outlives the items: it must not keep pointers to them.
    Cast* cast = CastManager::HasInstance() ? CastManager::Instance()->GetCast(HUD_CAST_NAME) : nullptr;
    for (HudItem* item : hudItems) {
        if (cast) {
            cast->RemoveMember(item);
        }
        delete item;
    }
    FreeVector(hudItems);
    if (cast && miniGameProgressBarSettings) {
        cast->RemoveMember(miniGameProgressBarSettings);
    }
    delete miniGameProgressBarSettings;
    miniGameProgressBarSettings = nullptr;
}

bool BaseSceneState::IsDialogPlaying() const { return dialogSystem && dialogSystem->GetPlaying() != -1; }

void BaseSceneState::InitHudBeforeLoadingSettings() {
    for (HudItemInfo& info : hudItemInfo) {
        info.isActive = false;
        info.isHovered = true;
        info.isClicked = false;
    }
}

void BaseSceneState::InitHudAfterLoadingSettings() {
    for (HudItem* item : hudItems) {
        item->InitAfterLoadingSettings();
    }
    for (HudItemType type : {HUD_ITEM_CONTEXT, HUD_ITEM_BACK}) {
        if (ControlExplanationItem* item = GetHudItem<ControlExplanationItem>(type)) {
            item->ShowItem();
            item->fadeValue = 0.0f;
            item->fadingState = HudItem::NOT_FADING;
        }
    }
    if (ProgressBar* bar = GetHudItem<ProgressBar>(HUD_ITEM_MINI_GAME_PROGRESS_BAR)) {
        bar->ShowItem();
        bar->SetProgress(0.0f);
    }
    if (TimerItem* timer = GetHudItem<TimerItem>(HUD_ITEM_TIMER)) {
        timer->FadeIn();
        timer->ShowItem();
    }
}

void BaseSceneState::UpdateHud(float seconds) {
    InputController* input = InputController::Instance();
    const bool wentDown = input->ReadInput(INPUT_SELECT_PRESSED, 0) > 0.0f;
    if (selectWentDownWithinClickableHud && std::fabs(input->ReadInput(INPUT_SELECT_HELD, 0)) <= Math::FLOAT_EPSILON) {
        selectWentDownWithinClickableHud = false;
    }
    mouseWithinHud = false;
    mouseWithinClickableHud = false;
    if (!isHudVisible) {
        return;
    }
    const size_t count = hudItems.size();
    for (size_t type = 0; type < count; ++type) {
        if (hudItemInfo[type].isActive) {
            hudItems[type]->Update(seconds);
        }
    }
    const bool dialog = IsDialogPlaying();
    if (dialog) {
        mouseWithinClickableHud = false;
        for (HudItemInfo& info : hudItemInfo) {
            info.isHovered = false;
            info.isClicked = false;
        }
    } else {
        const bool pressed = std::fabs(input->ReadInput(INPUT_SELECT_PRESSED, 0)) > Math::FLOAT_EPSILON;
        Vector2 pointer(input->ReadInput(INPUT_POINTER_X, 0), input->ReadInput(INPUT_POINTER_Y, 0));
        SpriteManager::Instance()->TransformPointerToVirtualScreenCoordinates(pointer);
        for (size_t type = 0; type < HUD_ITEM_COUNT; ++type) {
            HudItemInfo& info = hudItemInfo[type];
            if (!info.isActive || type >= count) {
                info.isHovered = false;
                info.isClicked = false;
                continue;
            }
            info.isHovered = hudItems[type]->IsInside(pointer);
            if (info.isHovered) {
                mouseWithinHud = true;
                if (info.IS_CLICKABLE) {
                    mouseWithinClickableHud = true;
                    if (wentDown) {
                        selectWentDownWithinClickableHud = true;
                    }
                }
            }
            info.isClicked = info.IS_CLICKABLE && info.isHovered && pressed;
        }
    }
    if (EventsItem* events = GetHudItem<EventsItem>(HUD_ITEM_EVENTS)) {
        if (dialog) {
            events->FadeOut();
        } else {
            events->FadeIn();
        }
    }
    UpdateHudHovering();
    UpdateHudClicking();
}

void BaseSceneState::RenderHud() {
    if (!isHudVisible) {
        return;
    }
    const size_t count = hudItems.size();
    for (size_t type = 0; type < count && type < HUD_ITEM_COUNT; ++type) {
        if (hudItemInfo[type].isActive) {
            hudItems[type]->Render();
        }
    }
}
