/*
 * Shows the loading screen's sprites and progress while a state loads, and draws them in one of
 * two ways. InitBeforeLoadingSettings creates the sprites and adds them to the loading screen's
 * cast, and Exit takes them out again and deletes them. BeginLoading and EndLoading open and close
 * one loading period. Inside that period AddProgress moves the count and calls Render. Render
 * decides whether a frame is due, polls input and then either builds and presents a whole frame
 * through RenderCore or draws into the frame already begun. Render2d does the drawing in both
 * cases, using progress, opacity, type and the Home icon timer.
 */
#include "Game/LoadingScreen.h"

#include "Console/OS.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/Graphics/ExtendedSpriteManager.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Input/wii/WiiInput.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Main/wii/WiiMain.h"
#include "Library/Sound/MusicPlayer.h"
#include "Library/Util/Color.h"
#include "Library/Util/Rect.h"
#include "Library/Util/SystemTime.h"

namespace {

// One member name per Background value, in enum order, so index i names backgroundSprite[i].
const char* const BACKGROUND_NAMES[LoadingScreen::BACKGROUND_COUNT] = {"Background A", "Background B", "Background C",
                                                                      "Background D"};

// Sets all four corner alphas to the same value; a null sprite is skipped.
void SetAlphas(QuadSprite* sprite, float alpha) {
    if (sprite) {
        sprite->SetAlphas(alpha, alpha, alpha, alpha);
    }
}

}  // namespace

// Exit nulls every pointer, so an earlier explicit Exit leaves nothing for this call to delete
// twice.
LoadingScreen::~LoadingScreen() { Exit(); }

void LoadingScreen::InitBeforeLoadingSettings() {
    Cast* cast = CastManager::Instance()->GetCast(CAST_NAME);
    for (int i = 0; i < BACKGROUND_COUNT; ++i) {
        // The sprites are created even when the cast is missing; they just receive no settings
        // then.
        backgroundSprite[i] = new FullScreenSprite;
        if (cast) {
            cast->AddMember(backgroundSprite[i], BACKGROUND_NAMES[i], false);
        }
    }
    progressBarSocketSprite = new GameSprite;
    progressBarSprite = new GameSprite;
    homeDisabledSprite = new GameSprite;
    if (cast) {
        cast->AddMember(progressBarSocketSprite, "Progress Bar Socket", false);
        cast->AddMember(progressBarSprite, "Progress Bar", false);
        cast->AddMember(homeDisabledSprite, "Home Button", false);
    }
}

// Asks for the cast only while its manager exists, so shutdown order does not matter.
void LoadingScreen::Exit() {
    // The cast may outlive the sprites: take them out of it first.
    Cast* cast = CastManager::HasInstance() ? CastManager::Instance()->GetCast(CAST_NAME) : nullptr;
    // Takes the member by reference so it can be nulled; a second Exit finds nulls, and deleting
    // null does nothing.
    auto drop = [cast](auto*& sprite) {
        if (sprite && cast) {
            cast->RemoveMember(sprite);
        }
        delete sprite;
        sprite = nullptr;
    };
    drop(homeDisabledSprite);
    drop(progressBarSprite);
    drop(progressBarSocketSprite);
    for (FullScreenSprite*& sprite : backgroundSprite) {
        drop(sprite);
    }
}

FullScreenSprite* LoadingScreen::GetBackgroundSprite(int index) const {
    // Any index outside 0..3 gives null, including BACKGROUND_NONE (-1).
    return index >= 0 && index < BACKGROUND_COUNT ? backgroundSprite[index] : nullptr;
}

void LoadingScreen::BeginLoading(int maxSteps, Type screenType, Background screenBackground) {
    maxProgress = maxSteps;
    type = screenType;
    background = screenBackground;
    isActive = true;
    progress = 0;
    // Starts fully transparent; the main program fades it in through SetOpacity.
    opacity = 0.0f;
    MusicPlayer::Instance()->Pause(true);
}

void LoadingScreen::EndLoading() {
    // Logs the reported steps against the expected count, then snaps progress to the maximum so a
    // final drawing shows a full bar.
    OSReport("LoadingScreen finished: %d / %d\n", progress, maxProgress);
    progress = maxProgress;
    isActive = false;
    MusicPlayer::Instance()->Pause(false);
}

void LoadingScreen::AddProgress(int steps, bool force) {
    // Reports that arrive outside a loading period are dropped, even forced ones.
    if (!isActive) {
        return;
    }
    progress += steps;
    Render(force);
}

void LoadingScreen::SetProgress(int value, bool) {
    if (isActive) {
        progress = value;
    }
}

void LoadingScreen::Render(bool force) {
    // Once the console is handed back nothing more is drawn.
    if (!isActive || OSGetStopState() != OS_RUNNING) {
        return;
    }
    const float now = SystemTime::Instance()->GetCurrentTick();
    GraphicsManager* graphics = GraphicsManager::Instance();
    // Outside a frame that the main program has begun, this call must build and present a frame
    // itself.
    const bool ownFrame = !graphics->IsInBeginRender();

    if (BlackOutOnResetOrPower()) {
        return;
    }

    WiiInput* input = WiiInput::Instance();
    // A loading state blocks the frame loop, so input is polled here or the Home press would never
    // be seen.
    input->Update(0.0f);
    // A Home press forces a drawing and starts the two-second icon timer; presses while the icon
    // is shown do not restart it.
    if ((input->GetButtonsTriggered(0) & HOME_BUTTON) && homeDisabledAllowed && !IsHomeIconShown()) {
        force = true;
        homeDisabledDisplayTime = now;
    }
    bool showHomeIcon = false;
    if (IsHomeIconShown()) {
        // For example, if Home is triggered at tick time 10, the icon shows at 11.5; at 12.1 a
        // forced drawing leaves it out and the timer is cleared.
        if (SystemTime::GetTickDifference(now, homeDisabledDisplayTime) < HOME_ICON_SECONDS) {
            showHomeIcon = true;
        } else {
            force = true;
            homeDisabledDisplayTime = -1.0f;
        }
    }
    // Throttling applies only to frames built here, at most one per renderInterval (0.3 s by
    // default); drawings into the main program's frame always happen.
    if (ownFrame && !force && SystemTime::GetTickDifference(now, lastTimeRendered) < renderInterval) {
        return;
    }
    lastTimeRendered = now;

    if (!ownFrame) {
        // The main program's frame has already begun, so neither BeginRender nor Present happens
        // here.
        Render2d(showHomeIcon);
        return;
    }
    RenderDevice* device = graphics->GetRenderDevice();
    bool drawn;
    // With anti-aliasing the frame is drawn in two phases, top then bottom; if the top phase
    // cannot begin, the bottom is skipped and nothing is presented.
    if (device && device->IsAntiAliasing()) {
        device->SetPhase(RenderDevice::PHASE_TOP);
        drawn = RenderCore(showHomeIcon, true);
        if (drawn) {
            device->SetPhase(RenderDevice::PHASE_BOTTOM);
            drawn = RenderCore(showHomeIcon, true);
        }
    } else {
        drawn = RenderCore(showHomeIcon, true);
    }
    if (drawn) {
        graphics->Present();
    }
}

bool LoadingScreen::RenderCore(bool showHomeIcon, bool ownFrame) {
    GraphicsManager* graphics = GraphicsManager::Instance();
    // Only a frame built here is begun and ended here; the sprite pass is opened either way.
    if (ownFrame && !graphics->BeginRender()) {
        return false;
    }
    SpriteManager* sprites = SpriteManager::Instance();
    sprites->BeginRender();
    Render2d(showHomeIcon);
    sprites->EndRender();
    if (ownFrame) {
        graphics->EndRender();
    }
    return true;
}

void LoadingScreen::Render2d(bool showHomeIcon) {
    float fraction = 1.0f;
    // With maxProgress 0 or less the bar is full; otherwise the fraction is clamped to 0..1. For
    // example, 60 of 243 steps gives about 0.247.
    if (maxProgress > 0) {
        fraction = static_cast<float>(progress) / static_cast<float>(maxProgress);
        fraction = fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);
    }

    if (type == TYPE_NORMAL) {
        // The picture can be null, for example with BACKGROUND_NONE, and then only the bar is
        // drawn.
        FullScreenSprite* picture = GetBackgroundSprite(background);
        SetAlphas(picture, opacity);
        SetAlphas(progressBarSocketSprite, opacity);
        SetAlphas(progressBarSprite, opacity);
        if (picture) {
            picture->Render();
        }
        if (progressBarSocketSprite) {
            progressBarSocketSprite->Render();
        }
        if (progressBarSprite) {
            // The bar is cut at the fraction for this drawing only.
            const FRect rect = progressBarSprite->GetTextureRect();
            const Vector2 bounds = progressBarSprite->GetBounds();
            // Texture width and on-screen width shrink together so the bar is cropped, not
            // squeezed. The saved values are put back afterwards, so the cut never accumulates.
            progressBarSprite->SetTextureRect(FRect(rect.x, rect.y, rect.width * fraction, rect.height));
            progressBarSprite->SetBounds(bounds.x * fraction, bounds.y);
            progressBarSprite->Render();
            progressBarSprite->SetTextureRect(rect);
            progressBarSprite->SetBounds(bounds.x, bounds.y);
        }
    } else if (type == TYPE_BLACK || type == TYPE_WHITE) {
        const float shade = type == TYPE_WHITE ? 1.0f : 0.0f;
        // A full-screen box in black or white, with opacity as its alpha.
        SpriteManager::Instance()->RenderBox(ExtendedSpriteManager::Instance()->GetVirtualScreenExtent(),
                                             Color(shade, shade, shade, opacity));
    }

    if (showHomeIcon && homeDisabledSprite) {
        const Vector2 position = homeDisabledSprite->GetPosition();
        // On 16:9 displays the icon moves 128 virtual pixels left for this drawing only; its
        // stored position is restored afterwards.
        if (CommonSettings::GetAspectRatio() == EAspectRatio16x9) {
            homeDisabledSprite->SetPosition(position.x - HOME_ICON_WIDE_SHIFT, position.y);
        }
        homeDisabledSprite->Render();
        homeDisabledSprite->SetPosition(position);
    }
}

FRect LoadingScreen::GetSpriteArea(const GameSprite& sprite) const {
    return FRect(sprite.GetPosition(), sprite.GetBounds());
}

void LoadingScreen::SetSpriteArea(GameSprite& sprite, const FRect& area) {
    // Bounds are set before position, and the area's x and y become the sprite's position.
    sprite.SetBounds(area.width, area.height);
    sprite.SetPosition(area.x, area.y);
}
