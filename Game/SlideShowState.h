#pragma once
// The first screens of the game: full-screen pictures shown one after
// another for a fixed time with optional fades, then a switch to the follow
// state. The wrist-strap reminder and the logos form the start chain.

#include <vector>

#include "Game/BaseState.h"
#include "Library/Base/String.h"
#include "Library/Util/Color.h"

class GameSprite;

class SlideShowState : public BaseState {
public:
    struct SlideData {
        SlideData(const String& path, float show, float clickAway, float fade, int width, int height,
                  const Color& color)
            : texturePath(path),
              showTime(show),
              clickAwayTime(clickAway),
              fadeTime(fade),
              texWidth(width),
              texHeight(height),
              fadeColor(color) {}

        String texturePath;
        float showTime;       // seconds at full opacity
        float clickAwayTime;  // seconds after the fade-in in which the skip is ignored
        float fadeTime;       // each of the fade-in and the fade-out; 0: no fades
        int texWidth;         // texels of the image shown
        int texHeight;
        Color fadeColor;      // the screen behind the fading image
    };

    // The skip action.
    static constexpr int INPUT_SKIP = 128;
    static constexpr float SCREEN_WIDTH = 800.0f;
    static constexpr float SCREEN_HEIGHT = 600.0f;

    explicit SlideShowState(const String& followStateName);
    ~SlideShowState() override;

    bool Init() override;
    bool Exit() override;
    bool Update(float seconds) override;
    bool Render() override { return BaseState::Render(); }
    bool Render2d() override;

    // False when no slide is left.
    bool LoadNext();
    void PreloadNext();
    float GetTotalShowTime() const;
    const SlideData& GetSlideData() const;

    // Inspection.
    GameSprite* GetSprite() const { return sprite; }
    float GetShowTime() const { return showTime; }
    int GetSpriteIndex() const { return spriteIndex; }
    bool IsSwitchOnClick() const { return switchOnClick; }
    const std::vector<SlideData>& GetSlides() const { return slides; }

protected:
    GameSprite* sprite = nullptr;  // owned
    float showTime = 0.0f;         // left of the current slide; 0: load the next
    int spriteIndex = 0;           // the next slide to load
    String followState;
    bool switchOnClick = false;
    std::vector<SlideData> slides;

private:
    void SetAlphas(float alpha);
};

// The wrist-strap reminder: the start state; skippable once a second has passed.
class StrapReminderState : public SlideShowState {
public:
    static constexpr float SKIP_DELAY = 1.0f;

    StrapReminderState();
    bool Init() override;
    bool Exit() override;
    bool Update(float seconds) override;
    const char* GetClassName() override { return "StrapReminderState"; }

    float GetSkipTimer() const { return skipTimer; }

private:
    float skipTimer = 0.0f;
};

// The publisher's and the studio's logos; they cannot be skipped.
class LogoState : public SlideShowState {
public:
    LogoState();
    bool Init() override;
    bool Exit() override;
    const char* GetClassName() override { return "LogoState"; }
};
