#pragma once
// The screen shown while a state is switched and its data load: a picture
// with a progress bar, or a plain black or white screen, faded by the main
// program. A state loads inside its Init, so the frame loop stands still
// meanwhile: the loaders' progress reports draw and present whole frames
// here, poll the Home button (to show that it is disabled) and carry out a
// reset or power-off pressed during loading.

#include "Library/Base/Singleton.h"

class FRect;
class FullScreenSprite;
class GameSprite;

class LoadingScreen : public Singleton<LoadingScreen> {
public:
    enum Type {
        TYPE_NONE = -1,
        TYPE_NORMAL = 0,  // picture and progress bar
        TYPE_BLACK = 1,
        TYPE_WHITE = 2,
        TYPE_COUNT = 3,
    };
    enum Background {
        BACKGROUND_NONE = -1,
        BACKGROUND_A = 0,
        BACKGROUND_B = 1,
        BACKGROUND_C = 2,
        BACKGROUND_D = 3,
        BACKGROUND_COUNT = 4,
    };

    static constexpr const char* CAST_NAME = "LoadingScreen";
    static constexpr float HOME_ICON_SECONDS = 2.0f;
    // How far left the Home icon moves on a 16:9 display, in virtual pixels.
    static constexpr float HOME_ICON_WIDE_SHIFT = 128.0f;
    static constexpr unsigned int HOME_BUTTON = 0x8000;

    LoadingScreen() = default;
    ~LoadingScreen() override;
    LoadingScreen(const LoadingScreen&) = delete;
    LoadingScreen& operator=(const LoadingScreen&) = delete;

    // The sprites join the cast "LoadingScreen", which does not own them.
    void InitBeforeLoadingSettings();
    void InitAfterLoadingSettings() {}
    void Exit();

    void BeginLoading(int maxSteps, Type screenType, Background screenBackground);
    void EndLoading();
    // Loaders report 1 per loaded item, 0 while they wait.
    void AddProgress(int steps, bool force);
    void SetProgress(int value, bool force);
    int GetProgress() const { return progress; }
    int GetMaxProgress() const { return maxProgress; }
    void SetOpacity(float value) { opacity = value; }
    float GetOpacity() const { return opacity; }
    void AllowHomeDisabledIcon(bool allow) { homeDisabledAllowed = allow; }
    void SetRenderInterval(float seconds) { renderInterval = seconds; }
    float GetRenderInterval() const { return renderInterval; }
    bool IsActive() const { return isActive; }
    Type GetType() const { return type; }
    Background GetBackground() const { return background; }

    // A frame when due or forced: its own whole frame from inside a loader,
    // or the screen drawn into the frame the main program is drawing.
    void Render(bool force);
    // False when the graphics frame could not begin.
    bool RenderCore(bool showHomeIcon, bool ownFrame);
    void Render2d(bool showHomeIcon);

    FRect GetSpriteArea(const GameSprite& sprite) const;
    void SetSpriteArea(GameSprite& sprite, const FRect& area);

    // The sprites (null before InitBeforeLoadingSettings and after Exit).
    FullScreenSprite* GetBackgroundSprite(int index) const;
    GameSprite* GetProgressBarSprite() const { return progressBarSprite; }
    GameSprite* GetHomeDisabledSprite() const { return homeDisabledSprite; }
    bool IsHomeIconShown() const { return homeDisabledDisplayTime >= 0.0f; }

private:
    bool isActive = false;
    int progress = 0;
    int maxProgress = 0;
    FullScreenSprite* backgroundSprite[BACKGROUND_COUNT] = {nullptr, nullptr, nullptr, nullptr};
    GameSprite* progressBarSocketSprite = nullptr;
    GameSprite* progressBarSprite = nullptr;
    bool homeDisabledAllowed = false;
    GameSprite* homeDisabledSprite = nullptr;
    // Tick time when the icon was triggered; below 0: not shown.
    float homeDisabledDisplayTime = -1.0f;
    float lastTimeRendered = 0.0f;
    float renderInterval = 0.3f;
    float opacity = 0.0f;
    Type type = TYPE_NONE;
    Background background = BACKGROUND_NONE;
};
