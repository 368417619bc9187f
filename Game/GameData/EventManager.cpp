/*
 * Runs the day's timed events on the game clock: the sea emergency and the commission come and go
 * on random timers, and the animal event follows the shelter animal in bad shape. Each Update adds
 * the clock's advance since the previous call to every type's timer. For an idle type it draws a
 * wait between the settings' minimum and maximum, then adds or removes the event once the timer
 * passes the wait or the duration. AddEvent and RemoveEvent zero the timer and clear the drawn
 * wait, so a new wait is drawn only after the previous event has ended. The timing comes from the
 * Settings singleton, read on each Update; only the emergency and commission timings are
 * serialized.
 */
#include "Game/GameData/EventManager.h"

#include "Game/Animal/Property/AnimalPropertyGroup.h"
#include "Game/GameData/AnimalData.h"
#include "Game/GameData/GameData.h"
#include "Library/Base/String.h"
#include "Library/Debug/Debug.h"
#include "Library/Math/Random.h"

// Indexed by EventType; Serialize builds the settings keys from these, such as "Emergency
// Duration".
const char* const EventManager::EVENT_NAMES[EVENT_TYPE_COUNT] = {"Emergency", "Commission", "Animal"};

namespace {

// The interval not drawn yet: the clock's own form of -1 s, which no drawn interval equals.
const GameTime& NoInterval() {
    // Built on the first call; Update compares stored intervals against it by value.
    static const GameTime none(EventManager::INTERVAL_INVALID);
    return none;
}

// A span as seconds, days included.
double Seconds(const GameTime& span) {
    // For example, a span of day 1 and raw time 3600 counts as DAY_TIME + 3600.
    return static_cast<double>(span.GetDay()) * GameTime::DAY_TIME + span.GetRawTime();
}

}  // namespace

EventManager::Settings::Settings() {
    // The animal entries get the same defaults, but Update never reads them: it leaves the loop at
    // the animal type before the settings are used.
    for (int i = 0; i < EVENT_TYPE_COUNT; ++i) {
        duration[i] = GameTime(0, 20, 0.0f);
        minimumInterval[i] = GameTime(1, 0, 0.0f);
        maximumInterval[i] = GameTime(2, 0, 0.0f);
    }
}

EventManager::Settings::~Settings() = default;

void EventManager::Settings::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("EventManager", name);
    // The animal event follows the shelter animals: it has no keys.
    for (int type = EVENT_TYPE_EMERGENCY; type <= EVENT_TYPE_COMMISSION; ++type) {
        String key;
        // Reused for each key; for the commission the first one is "Commission Duration".
        key.Format("%s Duration", EVENT_NAMES[type]);
        serializer->Hint("popup", nullptr);
        serializer->Update(key, &duration[type]);
        key.Format("%s Minimum Interval", EVENT_NAMES[type]);
        serializer->Hint("popup", nullptr);
        serializer->Update(key, &minimumInterval[type]);
        key.Format("%s Maximum Interval", EVENT_NAMES[type]);
        serializer->Hint("popup", nullptr);
        serializer->Update(key, &maximumInterval[type]);
    }
    serializer->SectionEnd();
}

// handle starts at -1, so the first AddEvent of a type makes it 0; exists{} leaves every type
// inactive.
EventManager::EventManager() : animalHandle(-1), emergencyHandle(-1), exists{}, handle{} {
    for (int i = 0; i < EVENT_TYPE_COUNT; ++i) {
        handle[i] = -1;
        interval[i] = NoInterval();
    }
    // ZERO marks the clock as not measured yet: the first Update takes its time as the start, so
    // no delta is added on that call.
    lastTime = GameTime::ZERO;
}

EventManager::~EventManager() = default;

// Types out of range are ignored. handle goes up by one per added event, so each new event of a
// type gets a number different from the previous one's.
void EventManager::AddEvent(EventType type) {
    if (!IsType(type)) {
        return;
    }
    exists[type] = true;
    handle[type] += 1;
    // From here the timer measures how long the event has been active, to be compared with its
    // duration; clearing the wait keeps Update from drawing one while the event is active.
    time[type] = GameTime::ZERO;
    interval[type] = NoInterval();
}

void EventManager::RemoveEvent(EventType type) {
    if (!IsType(type)) {
        return;
    }
    // The timer now counts the wait for the next event; handle keeps its value, so the next
    // AddEvent still gets a new number.
    exists[type] = false;
    time[type] = GameTime::ZERO;
    interval[type] = NoInterval();
    if (type == EVENT_TYPE_ANIMAL) {
        animalHandle = -1;
    } else if (type == EVENT_TYPE_EMERGENCY) {
        // The next emergency gets a new place on the sea map.
        emergencyHandle = -1;
    }
}

// Active events go through RemoveEvent; inactive types keep their timer and drawn wait, so a wait
// in progress carries into the new day.
void EventManager::Reset() {
    lastTime = GameTime::ZERO;
    for (int i = 0; i < EVENT_TYPE_COUNT; ++i) {
        if (exists[i]) {
            RemoveEvent(static_cast<EventType>(i));
        }
        handle[i] = -1;
    }
    animalHandle = -1;
    emergencyHandle = -1;
}

bool EventManager::HasEvent(EventType type) const { return IsType(type) && exists[type]; }

int EventManager::GetEventHandle(EventType type) const { return IsType(type) ? handle[type] : -1; }

bool EventManager::CheckAndRemoveEvent(EventType type) {
    if (!HasEvent(type)) {
        return false;
    }
    RemoveEvent(type);
    return true;
}

// Works from the game clock, not from the frame time passed in, so the timers follow any clock
// jumps the game makes.
void EventManager::Update(float) {
    GameData* data = GameData::Instance();
    const GameTime now = data->GetTime();
    // ZERO is the not-measured-yet mark, set by the constructor and by Reset.
    if (lastTime == GameTime::ZERO) {
        lastTime = now;
    }
    if (now < lastTime) {
        // The clock was set back: measure from here, without a jump.
        lastTime = now;
        return;
    }
    // For example, a previous time of 10:00 and a clock at 10:05 add 5 minutes to each running
    // timer.
    const GameTime delta = now - lastTime;
    const Settings* settings = Settings::Instance();
    for (int i = 0; i < EVENT_TYPE_COUNT; ++i) {
        const EventType type = static_cast<EventType>(i);
        // Until the emergency's first-played flag is set, the emergency timer does not run at all,
        // so no wait builds up before then.
        if (type == EVENT_TYPE_EMERGENCY && !data->IsFirstPlayed(FIRSTPLAYED_EMERGENCY)) {
            continue;
        }
        time[type] += delta;
        // The animal type is last in the enum; its timer still takes the delta, but its event is
        // handled after the loop.
        if (type == EVENT_TYPE_ANIMAL) {
            break;
        }
        // Drawn only while the type is idle and has no wait; the drawn value is kept until the
        // event is added, then cleared by AddEvent.
        if (!exists[type] && interval[type] == NoInterval()) {
            const double low = Seconds(settings->minimumInterval[type]);
            const double high = Seconds(settings->maximumInterval[type]);
            // With the defaults of 1 hour and 2 hours, low is 3600, high is 7200, and a
            // Random::Float() of 0.25 gives 3600 + 0.25 × 3600 = 4500 seconds.
            interval[type] = GameTime(static_cast<float>(low + Random::Float() * (high - low)));
        }
        // Strictly greater: for example, with a 20-minute duration the event is removed on the
        // first update whose timer is past 20 minutes.
        if (exists[type] && time[type] > settings->duration[type]) {
            RemoveEvent(type);
        } else if (!exists[type] && time[type] > interval[type]) {
            AddEvent(type);
        }
    }
    // The shelter animal in bad shape, or -1 when there is none.
    const int bad = data->GetAnimalData().GetShelterAnimalInState(AnimalPropertyGroup::STATE_BAD_SHAPE);
    // A different animal replaces the event: the old one is removed and a new one added with a new
    // handle. The same animal keeps its event, and -1 only removes.
    if (bad != animalHandle) {
        if (exists[EVENT_TYPE_ANIMAL]) {
            RemoveEvent(EVENT_TYPE_ANIMAL);
        }
        if (bad != -1) {
            AddEvent(EVENT_TYPE_ANIMAL);
        }
        // Set after RemoveEvent, which clears it to -1.
        animalHandle = bad;
    }
    // Stored at the end, so the next call measures from this time; the set-back branch above
    // stores the time too.
    lastTime = now;
}
