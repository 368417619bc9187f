#pragma once
// The day's events: a sea emergency, a commission brought to the office and
// an animal in a shelter in bad shape. For now only their numbering and names,
// which the HUD's events item reads.

class EventManager {
public:
    enum EventType {
        EVENT_TYPE_INVALID = -1,
        EVENT_TYPE_EMERGENCY = 0,
        EVENT_TYPE_COMMISSION = 1,
        EVENT_TYPE_ANIMAL = 2,
        EVENT_TYPE_COUNT = 3,
    };

    // Indexed by EventType.
    static const char* const EVENT_NAMES[EVENT_TYPE_COUNT];
};
