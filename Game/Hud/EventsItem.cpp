/*
 * Runs the event icon column. EventsItem owns one EventIcon per event type, all sharing the item's
 * Settings by reference. Each Update first works out, for every icon, the floor it may rest on
 * from the other icons' positions, then lets that icon advance its own state machine: invisible,
 * sliding in, then idle or falling. AddEvent starts an icon sliding in, while RemoveEvent and
 * SetEventFadedOut make it invisible. Drawn opacity is the column's fade times the icon's own fade
 * or pulse. Hover takes two calls: IsInside records the icon under the point, then SetHovered
 * starts that icon's animation.
 */
#include "Game/Hud/EventsItem.h"

#include <cmath>
#include <cstdio>

#include "Game/Hud/Cursor.h"
#include "Game/Input/ForceFeedback.h"
#include "Game/Sound/SoundEffect.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Vector2.h"

namespace {

// One full pulse cycle in radians; a pulse sequence ends after pulseEffectTimes of them.
constexpr float TWO_PI = 2.0f * Math::PI;

// Absolute-tolerance equality, used to detect the ends of opacity fades, which Clamp pins to the
// range 0 to 1.
bool Near(float value, float target) { return std::fabs(value - target) <= Math::FLOAT_EPSILON; }

}  // namespace

// ---- Settings ----------------------------------------------------------------

void EventsItem::Settings::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("EventsItem::Settings", name);
    serializer->Update("positionX", &positionX);
    serializer->Update("pulseEffectAlpha", &pulseEffectAlpha);
    serializer->Update("pulseEffectTimes", &pulseEffectTimes);
    serializer->Update("pulseEffectPulseDuration", &pulseEffectPulseDuration);
    serializer->Update("startY", &startY);
    serializer->Update("bottomY", &bottomY);
    serializer->Update("iconSpacing", &iconSpacing);
    serializer->Update("fadeInTime", &fadeInTime);
    serializer->Update("fadeOutTime", &fadeOutTime);
    serializer->Update("fallSpeed", &fallSpeed);
    serializer->Update("gravityDelay", &gravityDelay);
    serializer->Update("delayBetweenEvents", &delayBetweenEvents);
    serializer->SectionEnd();
}

// ---- EventIcon ---------------------------------------------------------------

EventsItem::EventIcon::EventIcon(const Settings& iconSettings, EventManager::EventType iconType)
    : settings(iconSettings), type(iconType), sprite(new AnimatedSprite) {
    // Not hovered: frame 0, standing.
    sprite->isPaused = true;
}

EventsItem::EventIcon::~EventIcon() { delete sprite; }

// masterOpacity returns to 1 only until the next EventsItem::Update copies the column's opacity
// into it; the sprite's frame and pause flag are untouched, so the hover state survives a reset.
void EventsItem::EventIcon::Reset() {
    state = STATE_INVISIBLE;
    previousState = 0.0f;
    opacity = 0.0f;
    masterOpacity = 1.0f;
    pulsing = false;
    pulseAngle = 0.0f;
    timeSinceNoticedFloorIsGone = 0.0f;
}

// Entering idle restarts the gravity-delay timer, so an icon that has just landed or slid in needs
// a full gravityDelay of unsupported time before it falls again.
void EventsItem::EventIcon::SetState(State newState) {
    state = newState;
    if (newState == STATE_IDLE) {
        timeSinceNoticedFloorIsGone = 0.0f;
    }
}

float EventsItem::EventIcon::GetPositionY() const { return sprite->GetPosition().y; }

float EventsItem::EventIcon::GetHeight() const { return sprite->GetBounds().y; }

// position keeps the y for Render, which applies it again together with settings.positionX.
void EventsItem::EventIcon::SetPosition(float y) {
    position = y;
    sprite->SetPosition(settings.positionX, y);
}

// Treats the sprite's y as its centre, so the resting y is the floor minus half the height minus
// 1. Example: y 500, a 0.016 s step at fallSpeed 1000 gives 516; with floor 550 and height 40 the
// limit is 529, so it returns true. A later step clamps to 529 and returns false.
bool EventsItem::EventIcon::ApplyGravity(float seconds, float floor) {
    float y = GetPositionY() + seconds * settings.fallSpeed;
    const float limit = floor - 0.5f * GetHeight() - 1.0f;
    bool falling = true;
    if (y > limit) {
        y = limit;
        falling = false;
    }
    SetPosition(y);
    return falling;
}

void EventsItem::EventIcon::StopPulsing() {
    pulsing = false;
    opacity = 1.0f;
    pulseAngle = 0.0f;
}

void EventsItem::EventIcon::Update(float seconds, float floor) {
    switch (state) {
        case STATE_INVISIBLE:
            // A removed icon stays in place while it fades, so icons above keep resting on it.
            // Only once it is fully transparent does it jump back to startY, which takes it out of
            // the column and lets the icons above fall.
            opacity = Math::Clamp(opacity - seconds / settings.fadeOutTime, 0.0f, 1.0f);
            if (Near(opacity, 0.0f)) {
                SetPosition(settings.startY);
            }
            break;
        case STATE_SLIDING_IN: {
            opacity = Math::Clamp(opacity + seconds / settings.fadeInTime, 0.0f, 1.0f);
            const bool falling = ApplyGravity(seconds, floor);
            // The pulse starts only when the fall has ended and the fade-in has finished, so a
            // short drop still waits for full opacity (0.3 s by default).
            if (!falling && Near(opacity, 1.0f)) {
                pulsing = true;
                pulseAngle = 0.0f;
                opacity = 1.0f;
                SetState(STATE_IDLE);
            }
            break;
        }
        case STATE_IDLE:
            // Uses the same resting limit as ApplyGravity. An icon exactly at the limit counts as
            // supported, so a gap must last longer than gravityDelay before the icon falls.
            if (GetPositionY() < floor - 0.5f * GetHeight() - 1.0f) {
                timeSinceNoticedFloorIsGone += seconds;
                if (timeSinceNoticedFloorIsGone > settings.gravityDelay) {
                    SetState(STATE_FALLING);
                }
            } else {
                timeSinceNoticedFloorIsGone = 0.0f;
            }
            break;
        case STATE_FALLING:
            if (!ApplyGravity(seconds, floor)) {
                SetState(STATE_IDLE);
            }
            break;
    }
    if (pulsing) {
        const float times = static_cast<float>(settings.pulseEffectTimes);
        // The angle grows by 2π every pulseEffectPulseDuration seconds; with 0.5 s and 3 pulses
        // the pulsing stops after 1.5 s.
        pulseAngle += TWO_PI * times * seconds / (settings.pulseEffectPulseDuration * times);
        if (pulseAngle > TWO_PI * times) {
            StopPulsing();
        } else {
            // sin(π + a) is −sin a, so opacity runs between pulseEffectAlpha and 1. With alpha
            // 0.33 it is 0.665 at the start, 1 at a = π/2 and 0.33 at a = 3π/2.
            opacity = 1.0f - (1.0f - settings.pulseEffectAlpha) * 0.5f * (1.0f + std::sin(Math::PI + pulseAngle));
        }
    }
    // Recorded after any state change made above, so it equals the current state when the update
    // returns.
    previousState = static_cast<float>(state);
    sprite->Update(seconds);
}

void EventsItem::EventIcon::SetHovered(bool hovered) {
    if (hovered && opacity > Math::FLOAT_EPSILON && HasEvent()) {
        // Stopping the pulse sets opacity to 1, so the hovered icon is drawn at full strength
        // while it animates.
        StopPulsing();
        sprite->Play();
    } else {
        sprite->SetFrame(0);
        sprite->isPaused = true;
    }
}

bool EventsItem::EventIcon::IsHovered() const { return !sprite->isPaused; }

void EventsItem::EventIcon::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("EventsItem::EventIcon", name);
    serializer->Update("AnimatedSprite", sprite);
    serializer->SectionEnd();
}

// ---- EventsItem --------------------------------------------------------------

EventsItem::EventsItem() {
    SetName("EventsItem");
    // Icons are indexed by event type, so eventIcons[type] is always the icon of that type.
    for (int type = 0; type < EventManager::EVENT_TYPE_COUNT; ++type) {
        eventIcons[type] = new EventIcon(settings, static_cast<EventManager::EventType>(type));
    }
}

EventsItem::~EventsItem() {
    for (EventIcon* icon : eventIcons) {
        delete icon;
    }
}

bool EventsItem::IsValid(EventManager::EventType type) const {
    return type >= 0 && type < EventManager::EVENT_TYPE_COUNT;
}

void EventsItem::Reset() {
    for (EventIcon* icon : eventIcons) {
        icon->Reset();
    }
    opacity = 1.0f;
    isVisible = true;
    fadingState = NOT_FADING;
    lastHoveredIcon = EventManager::EVENT_TYPE_INVALID;
    // Large enough that IsReadyToAddNewEvent is true at once with the default delayBetweenEvents
    // of 3 s.
    timeSinceLastAddOrRemoveEvent = 100.0f;
}

void EventsItem::InitAfterLoadingSettings() {
    // Icons that show an event become fully opaque without pulsing; the others are hidden and
    // parked at startY, ready to slide in.
    for (EventIcon* icon : eventIcons) {
        if (icon->HasEvent()) {
            icon->StopPulsing();
        } else {
            icon->opacity = 0.0f;
            icon->SetPosition(settings.startY);
        }
    }
}

void EventsItem::Update(float seconds) {
    timeSinceLastAddOrRemoveEvent += seconds;
    // Column fade: with FADE_TIME 0.3, a 0.1 s frame moves opacity by a third. NOT_FADING leaves
    // it wherever the last fade stopped.
    if (fadingState == FADING_IN) {
        opacity = Math::Clamp(opacity + seconds / FADE_TIME, 0.0f, 1.0f);
    } else if (fadingState == FADING_OUT) {
        opacity = Math::Clamp(opacity - seconds / FADE_TIME, 0.0f, 1.0f);
    }
    for (EventIcon* icon : eventIcons) {
        icon->masterOpacity = opacity;
        // The nearest icon top below this icon, else the bottom of the column.
        float floor = settings.bottomY;
        const float bottom = icon->GetPositionY() + 0.5f * icon->GetHeight();
        for (const EventIcon* other : eventIcons) {
            if (other == icon) {
                continue;
            }
            // Another icon's top, less the spacing, becomes the floor only if it lies below this
            // icon's bottom. Icons in every state take part, fading ones included. Example:
            // bottomY 550, this icon's bottom at 300, another icon's top at 420 and spacing 15
            // give a floor of 405.
            const float top = other->GetPositionY() - 0.5f * other->GetHeight() - settings.iconSpacing;
            if (top < floor && top > bottom) {
                floor = top;
            }
        }
        // Icons are updated in type order, so an icon may see the others' positions from before or
        // after their move in this frame.
        icon->Update(seconds, floor);
    }
}

void EventsItem::Render() {
    if (!isVisible) {
        return;
    }
    for (EventIcon* icon : eventIcons) {
        // Applies the stored y again with the current settings.positionX before drawing.
        icon->SetPosition(icon->position);
        // Invisible icons are still rendered, at alpha 0 once their fade has ended.
        const float alpha = icon->masterOpacity * icon->opacity;
        icon->sprite->SetAlphas(alpha, alpha, alpha, alpha);
        icon->sprite->Render();
    }
}

bool EventsItem::IsInside(const Vector2& point) const {
    // Cleared first so that a miss leaves no stale hovered type for SetHovered.
    lastHoveredIcon = EventManager::EVENT_TYPE_INVALID;
    for (const EventIcon* icon : eventIcons) {
        if (icon->sprite->Contains(point.x, point.y)) {
            lastHoveredIcon = icon->type;
            return true;
        }
    }
    return false;
}

void EventsItem::SetHovered(bool hovered) {
    if (!hovered) {
        for (EventIcon* icon : eventIcons) {
            if (icon->IsHovered()) {
                icon->SetHovered(false);
            }
        }
        // Unhovering always resets the cursor to frame 0, even when no icon was hovered.
        Cursor::Instance()->SetFrame(0);
        return;
    }
    for (EventIcon* icon : eventIcons) {
        const bool was = icon->IsHovered();
        // Relies on IsInside having just set lastHoveredIcon.
        icon->SetHovered(icon->type == lastHoveredIcon);
        // The rumble plays only on the change to hovered, not in every frame the hover lasts.
        if (!was && icon->IsHovered()) {
            ForceFeedback::Instance()->PlayRumble("MenuButtonHover", 0, false, true);
        }
    }
}

bool EventsItem::IsAnyEventsIconHovered() const {
    for (const EventIcon* icon : eventIcons) {
        if (icon->IsHovered()) {
            return true;
        }
    }
    return false;
}

void EventsItem::AddEvent(EventManager::EventType type, int handle) {
    if (!IsValid(type)) {
        return;
    }
    PlaySoundEffect(ESoundEffectEventAdded);
    timeSinceLastAddOrRemoveEvent = 0.0f;
    // Adding a type that is already shown restarts it from startY and replaces its handle. Its
    // opacity is kept and fades up from there.
    EventIcon* icon = eventIcons[type];
    icon->SetState(EventIcon::STATE_SLIDING_IN);
    icon->SetPosition(settings.startY);
    icon->handle = handle;
}

void EventsItem::RemoveEvent(EventManager::EventType type) {
    if (!IsValid(type)) {
        return;
    }
    // Only the state changes here; the fade-out and the return to startY happen in later Updates.
    timeSinceLastAddOrRemoveEvent = 0.0f;
    eventIcons[type]->SetState(EventIcon::STATE_INVISIBLE);
}

bool EventsItem::HasEvent(EventManager::EventType type) const { return IsValid(type) && eventIcons[type]->HasEvent(); }

int EventsItem::GetEventHandle(EventManager::EventType type) const {
    // -1 both for an invalid type and for a type without an event.
    return HasEvent(type) ? eventIcons[type]->handle : -1;
}

bool EventsItem::IsEventFadedOut(EventManager::EventType type) const {
    // The exact comparison holds because Clamp returns exactly 0 once the fade passes zero.
    return IsValid(type) && !eventIcons[type]->HasEvent() && eventIcons[type]->opacity == 0.0f;
}

void EventsItem::SetEventFadedOut(EventManager::EventType type) {
    if (IsValid(type)) {
        eventIcons[type]->SetState(EventIcon::STATE_INVISIBLE);
        // Skips the fade; the next Update sees opacity 0 and moves the icon to startY.
        eventIcons[type]->opacity = 0.0f;
    }
}

// Measured from the last add or remove, not from the end of any fade.
bool EventsItem::IsReadyToAddNewEvent() const { return timeSinceLastAddOrRemoveEvent > settings.delayBetweenEvents; }

void EventsItem::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("EventsItem", name);
    serializer->Update("Settings", &settings);
    char key[64];
    for (int type = 0; type < EventManager::EVENT_TYPE_COUNT; ++type) {
        // The key is the event's name followed by "Icon"; snprintf cuts it to 63 characters.
        std::snprintf(key, sizeof(key), "%s%s", EventManager::EVENT_NAMES[type], "Icon");
        serializer->Hint("popup", "");
        serializer->Update(key, eventIcons[type]);
    }
    serializer->SectionEnd();
}
