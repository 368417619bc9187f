#pragma once
// The events of one sound group, in the order its sound list named them, with
// a table from event name to event. The list is a member of its group's cast,
// so the group's settings file tunes the events; it never creates one.
//
// The settings file holds a section for every event of the list, in name
// order, as the list writes itself (an event left as it is has an empty
// section): an event without a section keeps its settings, and the settings
// reader warns for each of its keys.

#include "Library/Base/HashTable.h"
#include "Library/Base/Object.h"
#include "Library/Base/String.h"

class AudioEvent;

class AudioEventList : public Object {
public:
    // The size of the object array and of the table.
    static constexpr int MAX_EVENTS = 512;

    AudioEventList();
    ~AudioEventList() override;
    AudioEventList(const AudioEventList&) = delete;
    AudioEventList& operator=(const AudioEventList&) = delete;

    // The next free event, named and entered in the table; a full list
    // refuses with a warning and returns null.
    AudioEvent* AddAudioEvent(const char* name);
    // Exact and case-sensitive; of two events of one name, the first added.
    AudioEvent* GetAudioEvent(const char* name) const;
    // The event at that position of the object array; no range test.
    AudioEvent* GetAudioEvent(int index) const;
    // The events added so far.
    int GetCount() const { return eventCount; }

    // Section "AudioEvents": every event of the table in byte-wise order of
    // its name, each in its own "AudioEvent" section.
    void Serialize(Serializer* serializer, const char* name) override;

    HashTable<String, AudioEvent*, ObjectCalcHash<String>> audioEvents;
    AudioEvent* audioEventObjects;

private:
    int eventCount = 0;
};
