#pragma once
// The column of event icons at the right of the screen, one per event type:
// a new event's icon drops in from the top and falls until it rests on the
// bottom or on the icon below, then pulses; when an icon below disappears the
// ones above fall after a short delay. Hovering an icon plays its animation.

#include "Game/GameData/EventManager.h"
#include "Game/Hud/HudItem.h"

class AnimatedSprite;

class EventsItem : public HudItem {
public:
    // Seconds of a fade of the whole column.
    static constexpr float FADE_TIME = 0.3f;

    class Settings : public Object {
    public:
        // A section "EventsItem::Settings".
        void Serialize(Serializer* serializer, const char* name) override;

        float positionX = 750.0f;  // x of every icon
        float pulseEffectAlpha = 0.33f;
        int pulseEffectTimes = 3;
        float pulseEffectPulseDuration = 0.5f;  // seconds per pulse
        float startY = 100.0f;
        float bottomY = 550.0f;
        float iconSpacing = 15.0f;
        float fadeInTime = 0.3f;
        float fadeOutTime = 0.3f;
        float fallSpeed = 1000.0f;  // units per second
        float gravityDelay = 0.2f;  // seconds before an unsupported icon falls
        float delayBetweenEvents = 3.0f;
    };

    class EventIcon : public Object {
    public:
        enum State {
            STATE_INVISIBLE = 0,
            STATE_SLIDING_IN = 1,
            STATE_IDLE = 2,
            STATE_FALLING = 3,
        };

        EventIcon(const Settings& settings, EventManager::EventType type);
        ~EventIcon() override;
        EventIcon(const EventIcon&) = delete;
        EventIcon& operator=(const EventIcon&) = delete;

        // Invisible at opacity 0; the handle and the position stay.
        void Reset();
        void Update(float seconds, float floor);
        // True while still falling; lands one unit above the floor.
        bool ApplyGravity(float seconds, float floor);
        void SetState(State newState);
        // Hovered only while it shows an event and can be seen: the animation
        // runs by itself; otherwise it stands at frame 0.
        void SetHovered(bool hovered);
        bool IsHovered() const;
        bool HasEvent() const { return state != STATE_INVISIBLE; }
        void StopPulsing();
        float GetPositionY() const;
        float GetHeight() const;
        // y of the icon; the sprite follows.
        void SetPosition(float y);
        // A section "EventsItem::EventIcon" with the sprite under "AnimatedSprite".
        void Serialize(Serializer* serializer, const char* name) override;

        const Settings& settings;
        EventManager::EventType type;
        int handle = -1;
        State state = STATE_INVISIBLE;
        float previousState = 0.0f;  // the state of the last update, as a number
        float position = 0.0f;
        AnimatedSprite* sprite;  // owned
        float opacity = 1.0f;
        float masterOpacity = 1.0f;
        bool pulsing = false;
        float pulseAngle = 0.0f;  // radians
        float timeSinceNoticedFloorIsGone = 0.0f;
    };

    EventsItem();
    ~EventsItem() override;
    EventsItem(const EventsItem&) = delete;
    EventsItem& operator=(const EventsItem&) = delete;

    void Reset() override;
    void InitAfterLoadingSettings() override;
    void Update(float seconds) override;
    void Render() override;
    void ShowItem() override { isVisible = true; }
    void HideItem() override { isVisible = false; }
    void FadeIn() override { fadingState = FADING_IN; }
    void FadeOut() override { fadingState = FADING_OUT; }
    bool IsVisible() const override { return isVisible; }
    bool IsReady() const override { return true; }
    // The first icon in type order under the point becomes the last hovered
    // one; invisible icons are tested too.
    bool IsInside(const Vector2& point) const override;
    // A section "EventsItem": "Settings", then "<event name>Icon" per type.
    void Serialize(Serializer* serializer, const char* name) override;

    void AddEvent(EventManager::EventType type, int handle);
    void RemoveEvent(EventManager::EventType type);
    bool HasEvent(EventManager::EventType type) const;
    int GetEventHandle(EventManager::EventType type) const;
    bool IsEventFadedOut(EventManager::EventType type) const;
    void SetEventFadedOut(EventManager::EventType type);
    bool IsReadyToAddNewEvent() const;
    // True: the last hovered icon is hovered, the others not; false: none, and cursor frame 0.
    void SetHovered(bool hovered);
    EventManager::EventType GetLastHoveredEvent() const { return lastHoveredIcon; }
    bool IsAnyEventsIconHovered() const;

    Settings settings;
    EventIcon* eventIcons[EventManager::EVENT_TYPE_COUNT];  // owned, by type
    float opacity = 1.0f;
    bool isVisible = true;
    FadingState fadingState = NOT_FADING;
    // Set by the const hit test, as the scene's hover step expects.
    mutable EventManager::EventType lastHoveredIcon = EventManager::EVENT_TYPE_INVALID;
    float timeSinceLastAddOrRemoveEvent = 100.0f;

private:
    bool IsValid(EventManager::EventType type) const;
};
