/*
 * Hands out events from a fixed array in order and keeps a name table pointing into it; Serialize
 * copies the table's entries, sorts them by name and writes each one in its own section.
 */
#include "Library/Sound/AudioEventList.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Library/Debug/Debug.h"
#include "Library/Sound/AudioEvent.h"

// Table and array are sized once, so event pointers stay valid for the list's whole life.
AudioEventList::AudioEventList() : audioEvents(MAX_EVENTS), audioEventObjects(new AudioEvent[MAX_EVENTS]) {}

AudioEventList::~AudioEventList() {
    // The table is emptied before the array is freed, so it holds no pointers into freed memory.
    audioEvents.Clear();
    delete[] audioEventObjects;
}

AudioEvent* AudioEventList::AddAudioEvent(const char* name) {
    if (eventCount >= MAX_EVENTS) {
        Warning("AudioEventList: more than %d events, %s is not added", MAX_EVENTS, name ? name : "");
        return nullptr;
    }
    // Takes the slot at the current count, then advances the count.
    AudioEvent* event = &audioEventObjects[eventCount++];
    event->SetName(name);
    audioEvents.Add(String(name), event);
    return event;
}

AudioEvent* AudioEventList::GetAudioEvent(const char* name) const {
    AudioEvent* const* event = audioEvents.Get(String(name));
    return event ? *event : nullptr;
}

AudioEvent* AudioEventList::GetAudioEvent(int index) const { return &audioEventObjects[index]; }

void AudioEventList::Serialize(Serializer* serializer, const char* name) {
    // Each entry with its own event, so that both events of a name repeated
    // in the sound list are tuned. Ties keep the table's slot order.
    typedef std::pair<String, AudioEvent*> Entry;
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(audioEvents.GetSize()));
    for (auto it = audioEvents.Begin(); it != audioEvents.End(); ++it) {
        entries.emplace_back(it.GetKey(), it.GetValue());
    }
    // Byte-wise order, so "B" comes before "a".
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return std::strcmp(a.first, b.first) < 0; });

    serializer->Section("AudioEvents", name);
    for (Entry& entry : entries) {
        serializer->Hint("popup", "");
        serializer->Update(entry.first, entry.second);
    }
    serializer->SectionEnd();
}
