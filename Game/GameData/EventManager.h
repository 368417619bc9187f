#pragma once
// When the station is offered work during a day: a sea emergency and a
// commission come and go on random timers measured in game time, and the
// animal event follows the shelter animal in bad shape. Nothing of it is
// saved; each new day removes the active events.

#include "Game/GameData/GameTime.h"
#include "Library/Base/Object.h"
#include "Library/Base/Singleton.h"

class EventManager {
public:
    enum EventType {
        EVENT_TYPE_INVALID = -1,
        EVENT_TYPE_EMERGENCY = 0,
        EVENT_TYPE_COMMISSION = 1,
        EVENT_TYPE_ANIMAL = 2,
        EVENT_TYPE_COUNT = 3,
    };
    // By type: "Emergency", "Commission", "Animal".
    static const char* const EVENT_NAMES[EVENT_TYPE_COUNT];
    // The raw time of an interval not drawn yet.
    static constexpr float INTERVAL_INVALID = -1.0f;

    // The timers of each type: how long its event stays and how long the
    // next one waits. The member "Event Manager Settings" of the cast "global".
    class Settings : public Singleton<Settings>, public Object {
    public:
        // 20 minutes, 1 hour and 2 hours for every type.
        Settings();
        ~Settings() override;
        // Section "EventManager": the emergency's three keys, then the commission's.
        void Serialize(Serializer* serializer, const char* name) override;

        GameTime duration[EVENT_TYPE_COUNT];
        GameTime minimumInterval[EVENT_TYPE_COUNT];
        GameTime maximumInterval[EVENT_TYPE_COUNT];
    };

    EventManager();
    virtual ~EventManager();

    // Advances the timers by the game clock; the argument is unused.
    void Update(float seconds);
    // Removes every event and their handles; waits in progress carry over.
    void Reset();
    void NewDay() { Reset(); }

    // False for a type out of range.
    bool HasEvent(EventType type) const;
    // -1 for a type out of range.
    int GetEventHandle(EventType type) const;
    // False when the event is not active; otherwise removes it.
    bool CheckAndRemoveEvent(EventType type);
    void AddEvent(EventType type);
    void RemoveEvent(EventType type);

    // The shelter animal of the active animal event, -1 when none.
    int animalHandle;
    // The sea map's place of the active emergency, -1 while none is chosen.
    int emergencyHandle;

private:
    static bool IsType(EventType type) { return type >= 0 && type < EVENT_TYPE_COUNT; }

    GameTime lastTime;
    bool exists[EVENT_TYPE_COUNT];
    int handle[EVENT_TYPE_COUNT];
    GameTime time[EVENT_TYPE_COUNT];
    GameTime interval[EVENT_TYPE_COUNT];
};
