#include "Library/Platform/wii/ErrorScreen.h"

#include <cstdio>

#include "Console/Host.h"
#include "Console/OS.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Main/MainCallbacks.h"
#include "Library/Main/wii/WiiMain.h"

namespace {

// Text, choice 1 and choice 2 of one message; null where it has no such part.
struct WiiMessageEntry {
    const char16_t* part[3];
};

constexpr int MESSAGE_LANGUAGES = 2;  // English and German

const char16_t* const EN_INSERT_DISC = u"Please insert the %s Disc.";
const char16_t* const EN_NO_SPACE_CONTINUE = u"Continue without saving";
const char16_t* const EN_NO_SPACE_MANAGE = u"Go to the Data Management Screen";
const char16_t* const DE_INSERT_DISC = u"Bitte schiebe die %s-Disc ein.";
const char16_t* const DE_NO_SPACE_CONTINUE = u"Ohne Speichern fortfahren";
const char16_t* const DE_NO_SPACE_MANAGE = u"Zum Datenverwaltungsbildschirm";

const WiiMessageEntry WIIMSG_TABLE[MESSAGE_LANGUAGES][WIIMSG_COUNT] = {
    {
        {{EN_INSERT_DISC, nullptr, nullptr}},
        {{EN_INSERT_DISC, nullptr, nullptr}},
        {{u"The Disc could not be read. Please refer to the Wii Operations Manual for details.", nullptr, nullptr}},
        {{u"An error has occurred. Press the EJECT Button, remove the Disc, and turn off the power to the console. "
          u"Please refer to the Wii Operations Manual for details.",
          nullptr, nullptr}},
        {{u"Connect the Nunchuk to the Wii Remote.", nullptr, nullptr}},
        {{u"Communications with the Wii Remote have been interrupted.", nullptr, nullptr}},
        {{u"There is not enough available space in the Wii System Memory. Create %d block of free space by either "
          u"moving data to an SD Card or deleting data on the Data Management Screen.",
          EN_NO_SPACE_CONTINUE, EN_NO_SPACE_MANAGE}},
        {{u"There is not enough available space in the Wii System Memory. Either move data to an SD Card or delete "
          u"data on the Data Management Screen.",
          EN_NO_SPACE_CONTINUE, EN_NO_SPACE_MANAGE}},
        {{u"The %s file cannot be used because the data is corrupted.", u"Continue without saving/loading",
          u"Delete file"}},
        {{u"The Wii System Memory has been damaged. Please refer to the Wii Operations Manual for details.", nullptr,
          nullptr}},
        {{u"Saving in progress. Please do not touch the POWER Button or RESET.", nullptr, nullptr}},
        {{u"Could not access the Wii System Memory. Please refer to the Wii Operations Manual for details.", nullptr,
          nullptr}},
        {{u"An error occurred during the process of reading from or writing to the Wii System Memory. Please refer "
          u"to the Wii Operations Manual for details.",
          nullptr, nullptr}},
    },
    {
        {{DE_INSERT_DISC, nullptr, nullptr}},
        {{DE_INSERT_DISC, nullptr, nullptr}},
        {{u"Diese Disc kann nicht gelesen werden. Bitte lies die Wii-Bedienungsanleitung, um weitere Informationen "
          u"zu erhalten.",
          nullptr, nullptr}},
        {{u"Ein Fehler ist aufgetreten. Drücke den Ausgabeknopf, entnimm die Disc und schalte die Wii-Konsole aus. "
          u"Bitte lies die Wii-Bedienungsanleitung, um weitere Informationen zu erhalten.",
          nullptr, nullptr}},
        {{u"Bitte das Nunchuk an die Wii-Fernbedienung anschließen.", nullptr, nullptr}},
        {{u"Die Verbindung zur Wii-Fernbedienung wurde unterbrochen.", nullptr, nullptr}},
        {{u"Nicht genügend freier Platz im Speicher der Wii-Konsole vorhanden. Bitte rufe den "
          u"Datenverwaltungsbildschirm auf, um Daten auf eine SD Card zu verschieben oder zu löschen (erforderliche "
          u"Blöcke: %d).",
          DE_NO_SPACE_CONTINUE, DE_NO_SPACE_MANAGE}},
        {{u"Nicht genügend freier Platz im Speicher der Wii-Konsole vorhanden. Bitte rufe den "
          u"Datenverwaltungsbildschirm auf, um Daten auf eine SD Card zu verschieben oder zu löschen.",
          DE_NO_SPACE_CONTINUE, DE_NO_SPACE_MANAGE}},
        {{u"Die %s-Datei ist fehlerhaft und kann daher nicht verwendet werden.", u"Ohne Speichern/Laden fortfahren",
          u"Fehlerhafte Datei löschen"}},
        {{u"Der Speicher der Wii-Konsole ist beschädigt. Bitte lies die Wii-Bedienungsanleitung, um weitere "
          u"Informationen zu erhalten.",
          nullptr, nullptr}},
        {{u"Daten werden gespeichert. Bitte betätige weder den POWER-Schalter noch den RESET-Knopf.", nullptr,
          nullptr}},
        {{u"Auf den Speicher der Wii-Konsole konnte nicht zugegriffen werden. Bitte lies die "
          u"Wii-Bedienungsanleitung, um weitere Informationen zu erhalten.",
          nullptr, nullptr}},
        {{u"Beim Zugriff auf den Speicher der Wii-Konsole ist ein Fehler aufgetreten. Bitte lies die "
          u"Wii-Bedienungsanleitung, um weitere Informationen zu erhalten.",
          nullptr, nullptr}},
    },
};

// Appends 8-bit text (the title is Latin-1) as 16-bit characters.
void AppendBytes(char16_t* out, int& length, const char* text) {
    for (const char* p = text; p && *p && length < WIIMSG_MAX_LENGTH; ++p) {
        out[length++] = static_cast<char16_t>(static_cast<unsigned char>(*p));
    }
}

// Copies the text, putting `fill` where the placeholder stands.
void FormatMessage(char16_t* out, const char16_t* text, char16_t placeholder, const char* fill) {
    int length = 0;
    for (const char16_t* p = text; *p && length < WIIMSG_MAX_LENGTH; ++p) {
        if (placeholder && p[0] == u'%' && p[1] == placeholder) {
            AppendBytes(out, length, fill);
            ++p;
            continue;
        }
        out[length++] = *p;
    }
    out[length] = 0;
}

}  // namespace

bool HasWiiMessage(WiiMessage message, int part) {
    return message >= WIIMSG_BEGIN && message < WIIMSG_END && part >= 0 && part <= 2;
}

bool GetWiiMessage(WiiMessage message, int part, char16_t* out) {
    if (!out || !HasWiiMessage(message, part)) {
        return false;
    }
    const Language language = CommonSettings::Instance()->gameLanguage;
    const int column = language == LANGUAGE_GERMAN ? 1 : 0;
    const char16_t* text = WIIMSG_TABLE[column][message - WIIMSG_BEGIN].part[part];
    if (!text) {
        return false;
    }
    if (part == 0 && message == WIIMSG_NAND_02) {
        char blocks[16];
        std::snprintf(blocks, sizeof(blocks), "%d", GetGameHooks().GetNeededUserBlocks());
        FormatMessage(out, text, u'd', blocks);
    } else if (part == 0 && (message == WIIMSG_DISC_01 || message == WIIMSG_DISC_02 || message == WIIMSG_NAND_07)) {
        FormatMessage(out, text, u's', GetGameHooks().GetGameLongTitle());
    } else {
        FormatMessage(out, text, 0, nullptr);
    }
    return true;
}

void ErrorScreen::Render(WiiMessage message, bool handleResetAndPower) {
    lastMessage = message;
    ++framesShown;
    if (handleResetAndPower) {
        if (IsResetRequested()) {
            OSRestart(0);
        } else if (IsShutDownRequested()) {
            OSShutdownSystem();
        }
    }
}

void ErrorScreen::Die(WiiMessage message) {
    Render(message, false);
    char text[48];
    std::snprintf(text, sizeof(text), "system message %d", static_cast<int>(message));
    HostRecordFatal(text);
}
