#pragma once
// The console's system messages on a black screen, shown when the disc drive
// or the internal memory fails: drawn with the console's built-in font and
// the immediate 2D quads, independent of the game's own text, sprites and
// loading screen (which may be what cannot load). Render draws and presents
// one frame of a message (the disc layer calls it again each frame while the
// condition lasts); Die shows a message for good.
//
// The message table (13 messages, text and up to two choices, in six
// languages) also gives the text tables their numbers 1 to 13.

#include "Console/OSFont.h"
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
    // Bytes of a message in the font's encoding, with the terminator.
    static constexpr int TEXT_BUFFER_SIZE = 1024;
    // The text keeps this many pixels clear of the screen's sides together.
    static constexpr int WRAP_MARGIN = 100;

    ~ErrorScreen() override;

    // Loads the console's font. Without it (no memory, no font in the
    // console) messages show as a black screen.
    void Init();
    // Frees the font.
    void Exit();
    // One frame of the message, drawn and presented. With the flag set, a
    // pending reset or power request blacks the screen and restarts or turns
    // off the console.
    void Render(WiiMessage message, bool handleResetAndPower);
    // Shows the message for good, ignoring reset and power. On the console
    // this never returns; the stand-in records the stop as the run's fatal
    // ending, which ends the frame loop.
    void Die(WiiMessage message);

    // Turns the last space before a character that would take the line past
    // `maxWidth` pixels into a line feed; a line without spaces stays whole.
    static void WordWrap(char* text, int maxWidth);

    bool HasFont() const { return fontData != nullptr; }
    const OSFontHeader* GetFont() const { return fontData; }
    // What was shown last, and how many frames of messages were shown.
    WiiMessage GetLastMessage() const { return lastMessage; }
    int GetFramesShown() const { return framesShown; }

private:
    // The message's text in the font's encoding; empty when the table has none.
    void FetchText(WiiMessage message, char* text) const;
    void RenderCore(const char* text);
    void RenderText(const char* text);

    OSFontHeader* fontData = nullptr;  // owned
    void* lastSheet = nullptr;         // the sheet bound last; null forces a rebind
    short fontSize = 0;
    short fontSpace = 0;
    WiiMessage lastMessage = WIIMSG_END;
    int framesShown = 0;
};
