#pragma once
// The console's system messages on a black screen, shown when the disc drive
// or the internal memory fails.
//
// Least version for the file layer and the text tables: the drawing with the
// console's ROM font comes with the error screen itself. Until then a frame of
// a message is recorded (which message, how many frames), pending reset and
// power requests act as they do on the console, and Die stops the console.
// The message table holds the English and German texts (the game language is
// always one of them); the other four languages answer in English until their
// columns are written.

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

// Longest message text in characters, without the terminator.
constexpr int WIIMSG_MAX_LENGTH = 1023;

// True when the message is 1 to 13 and the part is 0 (text), 1 or 2 (the two
// choices), whether or not the entry holds that part.
bool HasWiiMessage(WiiMessage message, int part);
// The part in the game language into `out` (room for WIIMSG_MAX_LENGTH + 1
// characters), with the game's title or the save's block count filled in
// where the text asks for them. False for a part the message does not have.
bool GetWiiMessage(WiiMessage message, int part, char16_t* out);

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
