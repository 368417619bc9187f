#pragma once
// One timed command of a scripted intro sequence: after a delay, change or
// stop a camera, show or hide an image, play a sound, show an overlay, play
// or stop a music stream, or nothing, with a free-text parameter. A settings
// object only: whatever plays the sequence reads its fields.

#include "Library/Base/String.h"
#include "Library/GameElements/GameElement.h"

class IntroAction : public GameElement {
public:
    enum CommandType {
        CHANGE_CAMERA = 0,
        STOP_CAMERA = 1,
        SHOW_IMAGE = 2,
        HIDE_IMAGE = 3,
        PLAY_SOUND = 4,
        SHOW_OVERLAY = 5,
        PLAY_STREAM = 6,
        STOP_STREAM = 7,
        NO_ACTION = 8,
        NUM_COMMANDS = 9,
    };

    IntroAction() = default;
    ~IntroAction() override = default;

    // A section "IntroAction" with "Delay", "Command" and "Parameter"; the
    // command is kept as read, without a range test.
    void Serialize(Serializer* serializer, const char* name) override;
    void Render() override {}
    void Update(float /*seconds*/) override {}

    float delay = 10.0f;     // seconds
    int command = CHANGE_CAMERA;  // a CommandType
    String parameter = "Introcam01 1.0";  // a camera name and a time, for the default command
};
