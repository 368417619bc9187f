#pragma once
// The console's system messages on a black screen, shown when the disc drive
// or the internal memory fails.
//
// Least version for the file layer: the drawing with the console's ROM font
// and the message table come with the error screen itself. Until then a frame
// of a message is recorded (which message, how many frames), pending reset and
// power requests act as they do on the console, and Die stops the console.

#include "Library/Base/Singleton.h"

enum WiiMessage {
    WIIMSG_DISC_01 = 1,  // no disc
    WIIMSG_DISC_02 = 2,  // wrong disc
    WIIMSG_DISC_03 = 3,  // disc unreadable
    WIIMSG_DISC_04 = 4,  // fatal drive error
    WIIMSG_CONT_01 = 5,
    WIIMSG_CONT_10 = 6,
    WIIMSG_NAND_02 = 7,
    WIIMSG_NAND_03 = 8,
    WIIMSG_NAND_07 = 9,
    WIIMSG_NAND_08 = 10,
    WIIMSG_NAND_09 = 11,
    WIIMSG_NAND_11 = 12,
    WIIMSG_NAND_12 = 13,
    WIIMSG_BEGIN = 1,
    WIIMSG_COUNT = 13,
    WIIMSG_END = 14,
};

class ErrorScreen : public Singleton<ErrorScreen> {
public:
    void Init() {}
    void Exit() {}

    // One frame of the message. With the flag set, a pending reset or power
    // request restarts or turns off the console.
    void Render(WiiMessage message, bool handleResetAndPower);
    // Shows the message for good: the game stops. On the console this never
    // returns; the stand-in records the stop, which ends the frame loop.
    void Die(WiiMessage message);

    // What was shown last, and how many frames of messages were shown.
    WiiMessage GetLastMessage() const { return lastMessage; }
    int GetFramesShown() const { return framesShown; }

private:
    WiiMessage lastMessage = WIIMSG_END;
    int framesShown = 0;
};
