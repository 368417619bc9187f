/*
 * Builds render states from pointers, colours, integers and floats, storing each in one or two
 * 32-bit words, and keeps lists of them keyed by state and stage. Lookups scan a list from its
 * start, so each Set walks the entries already there.
 */
#include "Library/Graphics/RenderState.h"

#include <cstring>

#include "Library/Util/Color.h"

RenderState::RenderState(State id, void* pointer, int stage) : state(id), index(stage) { SetPointer(pointer); }

RenderState::RenderState(State id, const Color& color, int stage)
    : state(id), index(stage), value(PackColor(color)) {}

RenderState::RenderState(State id, int number, int stage)
    : state(id), index(stage), value(static_cast<uint32_t>(number)) {}

RenderState::RenderState(State id, float number, int stage) : state(id), index(stage) {
    // The float's bits are stored unchanged, so GetInt on such a state returns those bits, not the
    // number.
    std::memcpy(&value, &number, sizeof(value));
}

RenderState::RenderState(State id, Texture* texture, int stage) : state(id), index(stage) { SetPointer(texture); }

uint32_t RenderState::PackColor(const Color& color) {
    // Each channel is truncated, not rounded: a green of 0.5 gives 127, so red 1, green 0.5, blue
    // 0 and alpha 1 pack to 0xFFFF7F00.
    const uint32_t a = static_cast<uint32_t>(static_cast<int>(color.alpha * 255.0f));
    const uint32_t r = static_cast<uint32_t>(static_cast<int>(color.red * 255.0f));
    const uint32_t g = static_cast<uint32_t>(static_cast<int>(color.green * 255.0f));
    const uint32_t b = static_cast<uint32_t>(static_cast<int>(color.blue * 255.0f));
    return (a << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

float RenderState::GetFloat() const {
    float number;
    std::memcpy(&number, &value, sizeof(number));
    return number;
}

void RenderState::SetPointer(const void* pointer) {
    // A 64-bit pointer is split across both words; a 32-bit pointer leaves valueHigh zero.
    const uint64_t bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
    value = static_cast<uint32_t>(bits);
    valueHigh = static_cast<uint32_t>(bits >> 32);
}

void* RenderState::GetPointer() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(GetValue())); }

void RenderStates::Set(const RenderState& state) {
    const int position = FindIndex(state.state, state.index);
    if (position >= 0) {
        // The entry is replaced in place, so it keeps the position where it was first set.
        states[static_cast<size_t>(position)] = state;
    } else {
        states.push_back(state);
    }
}

int RenderStates::FindIndex(RenderState::State id, int stage) const {
    for (size_t i = 0; i < states.size(); ++i) {
        // The same state at another stage is a separate entry.
        if (states[i].state == id && states[i].index == stage) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const RenderState* RenderStates::Find(RenderState::State id, int stage) const {
    const int position = FindIndex(id, stage);
    return position >= 0 ? &states[static_cast<size_t>(position)] : nullptr;
}

Texture* RenderStates::GetTexture(RenderState::State id, int stage) const {
    const RenderState* found = Find(id, stage);
    return found ? found->GetTexture() : nullptr;
}

void RenderStates::AddStates(const RenderStates& other) {
    // Setting a list into itself would append to the vector being walked, and every entry is
    // already present anyway.
    if (&other == this) {
        return;
    }
    for (const RenderState& state : other.states) {
        Set(state);
    }
}

bool RenderStates::operator==(const RenderStates& other) const {
    if (states.size() != other.states.size()) {
        return false;
    }
    // Equal sizes plus every entry found equal in the other list prove equality only while each
    // list holds one entry per state and stage, which Set keeps.
    for (const RenderState& state : states) {
        const RenderState* found = other.Find(state.state, state.index);
        if (!found || *found != state) {
            return false;
        }
    }
    return true;
}
