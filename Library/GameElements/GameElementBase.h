#pragma once
// The base of everything a scene places in the world: a named settings object
// that casts create by class name, something with a world matrix, and a
// message listener. It adds the per-frame Update and Render, a set of status
// bits that Reset restores and saves carry, and the three flags that tell the
// scene's element container whether and in which pass to update and draw it.

#include <cstdint>

#include "Library/Base/IPositionable.h"
#include "Library/Base/Object.h"
#include "Library/Message/MessageListener.h"

class GameElementBase : public Object, public IPositionable, public MessageListener {
public:
    // The one message the base answers: marks the element's first two status bits.
    static constexpr int MESSAGE_SET_STATUS = 257;
    static constexpr int32_t START_STATUS_FLAGS = 3;

    GameElementBase() = default;
    ~GameElementBase() override = default;

    // Opens the empty section "GameElement"; after reading, resets the element.
    void Serialize(Serializer* serializer, const char* name) override;
    virtual void Render() = 0;
    virtual void Update(float seconds) = 0;
    // The status bits go back to their start value.
    virtual void Reset();
    // Carries the status bits through saves.
    virtual void SerializeState(Serializer* serializer, const char* name);
    int OnMessage(int message, void* data) override;

    int32_t startStatusFlags = START_STATUS_FLAGS;
    int32_t statusFlags = START_STATUS_FLAGS;
    bool hasTransparency = false;  // alpha-tested parts: drawn in the transparent pass
    bool hasTranslucency = false;  // alpha-blended parts: drawn in the transparent pass
    bool isIndependent = false;    // updated and drawn by its own manager, never by the container
};
