#pragma once
// A pointer-driven icon button: it zooms while hovered and shows a caption
// laid out from settings that several buttons share.

#include "Game/Text/GameText.h"
#include "Library/Base/Object.h"
#include "Library/Graphics/Fadeable.h"
#include "Library/Math/Vector2.h"

class AnimatedSprite;

class GameButton : public Object, public Fadeable {
public:
    enum TextMode {
        TEXT_MODE_NONE = 0,
        TEXT_MODE_ALWAYS = 1,
        TEXT_MODE_HOVER = 2,
        TEXT_MODE_ALWAYS_AND_ZOOM = 3,
        TEXT_MODE_COUNT = 4,
    };

    class GameButtonSettings : public Object {
    public:
        // A section "GameButton::GameButtonSettings".
        void Serialize(Serializer* serializer, const char* name) override;

        float minZoom = 0.8f;
        float maxZoom = 1.2f;
        float zoomTime = 0.3f;  // seconds from one end to the other
        GameText textArea;      // template of every caption, placed relative to the icon
        TextMode textMode = TEXT_MODE_HOVER;
    };

    explicit GameButton(const GameButtonSettings* buttonSettings);
    ~GameButton() override;
    GameButton(const GameButton&) = delete;
    GameButton& operator=(const GameButton&) = delete;

    void Update(float seconds);
    void Render(const Vector2& origin);
    float GetScale() const;
    bool IsInside(const Vector2& point) const;
    void Reset();
    void SetVisible(bool on);
    void SetEnabled(bool on);
    void SetOpacity(float value);
    void SetPosition(const Vector2& position);
    const Vector2& GetPosition() const;
    void SetFrame(int frame);
    // A section "GameButton"; the caption then takes line 0 of the text id
    // (empty for 0) and keeps it.
    void Serialize(Serializer* serializer, const char* name) override;

    const GameButtonSettings* settings;  // not owned
    AnimatedSprite* icon;                // owned
    int textId = 0;
    GameText text;
    float zoomFactor = 0.0f;
    bool hovered = false;  // set by the owner from its own pointer test
    float opacity = 1.0f;
    bool visible = true;
    bool enabled = true;
};
