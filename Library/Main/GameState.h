#pragma once
// The base of every game state, and of the states drawn over the main state.

#include <vector>

#include "Library/Base/String.h"
#include "Library/Message/MessageListener.h"

class GameState : public MessageListener {
public:
    // A start parameter: values are always text (booleans "true" and "false").
    struct ParamEntry {
        ParamEntry() = default;
        ParamEntry(const String& entryName, const String& entryValue) : name(entryName), value(entryValue) {}
        String name;
        String value;
    };
    typedef std::vector<ParamEntry> ParamList;

    ~GameState() override = default;
    int OnMessage(int message, void* data) override = 0;
    virtual void SetInitParameters(const ParamList& /*params*/) {}
    // The success flags of these are ignored by the state machine.
    virtual bool Init() = 0;
    virtual bool Exit() = 0;
    virtual bool Update(float seconds) = 0;
    virtual bool Render() = 0;    // 3D pass
    virtual bool Render2d() = 0;  // 2D pass
    virtual bool RenderDebug() = 0;
    virtual bool SystemMessage(const char* /*name*/, void* /*a*/, void* /*b*/) { return false; }
    virtual bool IsInitialized() { return isInitialized; }
    // The class name as registered in the game-state factory.
    virtual const char* GetClassName() = 0;

    // Counts a frame of `seconds`: once more than a whole second has gathered,
    // the frames counted become the rate and the time keeps its fraction.
    static void CountFrame(float seconds, int& frameRate, int& frameCount, float& frameTime);

    bool isInitialized = false;
};

class OverlayState : public GameState {
public:
    int OnMessage(int, void*) override { return 0; }
    bool Init() override {
        isInitialized = true;
        return true;
    }
    // Resets the input controller's mappers.
    bool Exit() override;
    bool Update(float seconds) override {
        CalculateFrameRate(seconds);
        return true;
    }
    bool Render() override { return true; }
    bool RenderDebug() override { return true; }
    virtual bool IsActive() const { return true; }

    void CalculateFrameRate(float seconds);

    int frameRate = 0;
    int frameCount = 0;
    float frameTime = 0.0f;
};
