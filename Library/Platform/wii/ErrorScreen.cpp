/*
 * Produces localized system messages and draws them full screen with the console's ROM font.
 * GetWiiMessage picks a text by the game language and fills in its placeholder, either the number
 * of needed blocks or the game title. Init loads the font into the first memory area. Render
 * fetches and converts the text, wraps it to the screen width, draws black plus text once or per
 * anti-aliasing half, then presents. Die draws one frame and then stops the console with the same
 * text; Exit and the destructor release the font.
 */
#include "Library/Platform/wii/ErrorScreen.h"

#include <cstdio>
#include <cstring>

#include "Console/ENC.h"
#include "Console/GX.h"
#include "Console/OS.h"
#include "Console/VI.h"
#include "Library/Debug/Debug.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Render2d.h"
#include "Library/Graphics/RenderTarget.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Main/MainCallbacks.h"
#include "Library/Main/wii/WiiMain.h"
#include "Library/Math/Matrix4.h"
#include "Library/Sound/SoundEngine.h"
#include "Library/Util/Color.h"
#include "Library/Util/Rect.h"

namespace {

// Text, choice 1 and choice 2 of one message; null where it has no such part.
struct WiiMessageEntry {
    const char16_t* part[3];
};

// Strings that several entries of a language share.
struct SharedTexts {
    const char16_t* insertDisc;       // WIIMSG_DISC_01 and WIIMSG_DISC_02
    const char16_t* noSpaceContinue;  // choice 1 of WIIMSG_NAND_02 and WIIMSG_NAND_03
    const char16_t* noSpaceManage;    // choice 2 of both
};

// Each language's %s is replaced by the game's long title in FormatMessage.
const SharedTexts EN = {u"Please insert the %s Disc.", u"Continue without saving", u"Go to the Data Management Screen"};
const SharedTexts DE = {u"Bitte schiebe die %s-Disc ein.", u"Ohne Speichern fortfahren",
                        u"Zum Datenverwaltungsbildschirm"};
// The French, Spanish, Italian and Dutch texts are our own translations.
const SharedTexts FR = {u"Veuillez insérer le disque %s.", u"Continuer sans sauvegarder",
                        u"Aller à l'écran de gestion des données"};
const SharedTexts ES = {u"Introduce el disco de %s.", u"Continuar sin guardar",
                        u"Ir a la pantalla de gestión de datos"};
const SharedTexts IT = {u"Inserisci il disco di %s.", u"Continua senza salvare",
                        u"Vai alla schermata di gestione dati"};
const SharedTexts NL = {u"Plaats de %s-disc.", u"Doorgaan zonder op te slaan", u"Naar het gegevensbeheerscherm"};

#define FR_MANUAL u"Veuillez consulter le mode d'emploi de la console Wii pour plus d'informations."
#define ES_MANUAL u"Consulta el manual de instrucciones de la consola Wii para obtener más información."
#define IT_MANUAL u"Per maggiori informazioni consulta il manuale di istruzioni della console Wii."
#define NL_MANUAL u"Raadpleeg de handleiding van de Wii-console voor meer informatie."

// Indexed as [language][message - WIIMSG_BEGIN]. Rows follow the Language enum and entries follow
// WiiMessage order, so inserting an entry shifts every message after it. A %s or %d is filled only
// for the messages that GetWiiMessage lists; elsewhere it is copied literally.
const WiiMessageEntry WIIMSG_TABLE[LANGUAGE_COUNT][WIIMSG_COUNT] = {
    {
        {{EN.insertDisc, nullptr, nullptr}},
        {{EN.insertDisc, nullptr, nullptr}},
        {{u"The Disc could not be read. Please refer to the Wii Operations Manual for details.", nullptr, nullptr}},
        {{u"An error has occurred. Press the EJECT Button, remove the Disc, and turn off the power to the console. "
          u"Please refer to the Wii Operations Manual for details.",
          nullptr, nullptr}},
        {{u"Connect the Nunchuk to the Wii Remote.", nullptr, nullptr}},
        {{u"Communications with the Wii Remote have been interrupted.", nullptr, nullptr}},
        {{u"There is not enough available space in the Wii System Memory. Create %d block of free space by either "
          u"moving data to an SD Card or deleting data on the Data Management Screen.",
          EN.noSpaceContinue, EN.noSpaceManage}},
        {{u"There is not enough available space in the Wii System Memory. Either move data to an SD Card or delete "
          u"data on the Data Management Screen.",
          EN.noSpaceContinue, EN.noSpaceManage}},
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
        {{DE.insertDisc, nullptr, nullptr}},
        {{DE.insertDisc, nullptr, nullptr}},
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
          DE.noSpaceContinue, DE.noSpaceManage}},
        {{u"Nicht genügend freier Platz im Speicher der Wii-Konsole vorhanden. Bitte rufe den "
          u"Datenverwaltungsbildschirm auf, um Daten auf eine SD Card zu verschieben oder zu löschen.",
          DE.noSpaceContinue, DE.noSpaceManage}},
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
    {
        {{FR.insertDisc, nullptr, nullptr}},
        {{FR.insertDisc, nullptr, nullptr}},
        {{u"Impossible de lire le disque. " FR_MANUAL, nullptr, nullptr}},
        {{u"Une erreur est survenue. Appuyez sur le bouton EJECT, retirez le disque et éteignez la console. " FR_MANUAL,
          nullptr, nullptr}},
        {{u"Branchez le Nunchuk sur la télécommande Wii.", nullptr, nullptr}},
        {{u"La communication avec la télécommande Wii a été interrompue.", nullptr, nullptr}},
        {{u"La mémoire de la console Wii ne dispose pas d'assez d'espace libre. Libérez %d bloc(s) en déplaçant des "
          u"données vers une carte SD ou en effaçant des données dans l'écran de gestion des données.",
          FR.noSpaceContinue, FR.noSpaceManage}},
        {{u"La mémoire de la console Wii ne dispose pas d'assez d'espace libre. Déplacez des données vers une carte "
          u"SD ou effacez des données dans l'écran de gestion des données.",
          FR.noSpaceContinue, FR.noSpaceManage}},
        {{u"Le fichier %s est endommagé et ne peut pas être utilisé.", u"Continuer sans sauvegarder ni charger",
          u"Effacer le fichier"}},
        {{u"La mémoire de la console Wii est endommagée. " FR_MANUAL, nullptr, nullptr}},
        {{u"Sauvegarde en cours. Ne touchez ni au bouton POWER ni au bouton RESET.", nullptr, nullptr}},
        {{u"Impossible d'accéder à la mémoire de la console Wii. " FR_MANUAL, nullptr, nullptr}},
        {{u"Une erreur est survenue pendant la lecture ou l'écriture dans la mémoire de la console Wii. " FR_MANUAL,
          nullptr, nullptr}},
    },
    {
        {{ES.insertDisc, nullptr, nullptr}},
        {{ES.insertDisc, nullptr, nullptr}},
        {{u"No se puede leer el disco. " ES_MANUAL, nullptr, nullptr}},
        {{u"Se ha producido un error. Pulsa el botón EJECT, saca el disco y apaga la consola. " ES_MANUAL, nullptr,
          nullptr}},
        {{u"Conecta el Nunchuk al mando de Wii.", nullptr, nullptr}},
        {{u"Se ha interrumpido la comunicación con el mando de Wii.", nullptr, nullptr}},
        {{u"No hay suficiente espacio libre en la memoria de la consola Wii. Libera %d bloque(s) moviendo datos a una "
          u"tarjeta SD o borrando datos en la pantalla de gestión de datos.",
          ES.noSpaceContinue, ES.noSpaceManage}},
        {{u"No hay suficiente espacio libre en la memoria de la consola Wii. Mueve datos a una tarjeta SD o borra "
          u"datos en la pantalla de gestión de datos.",
          ES.noSpaceContinue, ES.noSpaceManage}},
        {{u"El archivo de %s está dañado y no se puede utilizar.", u"Continuar sin guardar ni cargar",
          u"Borrar el archivo"}},
        {{u"La memoria de la consola Wii está dañada. " ES_MANUAL, nullptr, nullptr}},
        {{u"Guardando datos. No toques el botón POWER ni el botón RESET.", nullptr, nullptr}},
        {{u"No se puede acceder a la memoria de la consola Wii. " ES_MANUAL, nullptr, nullptr}},
        {{u"Se ha producido un error al leer o escribir en la memoria de la consola Wii. " ES_MANUAL, nullptr,
          nullptr}},
    },
    {
        {{IT.insertDisc, nullptr, nullptr}},
        {{IT.insertDisc, nullptr, nullptr}},
        {{u"Impossibile leggere il disco. " IT_MANUAL, nullptr, nullptr}},
        {{u"Si è verificato un errore. Premi il pulsante EJECT, estrai il disco e spegni la console. " IT_MANUAL,
          nullptr, nullptr}},
        {{u"Collega il Nunchuk al telecomando Wii.", nullptr, nullptr}},
        {{u"La comunicazione con il telecomando Wii è stata interrotta.", nullptr, nullptr}},
        {{u"Lo spazio libero nella memoria della console Wii non è sufficiente. Libera %d blocco/i spostando dati su "
          u"una scheda SD o cancellando dati nella schermata di gestione dati.",
          IT.noSpaceContinue, IT.noSpaceManage}},
        {{u"Lo spazio libero nella memoria della console Wii non è sufficiente. Sposta dati su una scheda SD o "
          u"cancella dati nella schermata di gestione dati.",
          IT.noSpaceContinue, IT.noSpaceManage}},
        {{u"Il file di %s è danneggiato e non può essere utilizzato.", u"Continua senza salvare né caricare",
          u"Cancella il file"}},
        {{u"La memoria della console Wii è danneggiata. " IT_MANUAL, nullptr, nullptr}},
        {{u"Salvataggio in corso. Non toccare né il pulsante POWER né il pulsante RESET.", nullptr, nullptr}},
        {{u"Impossibile accedere alla memoria della console Wii. " IT_MANUAL, nullptr, nullptr}},
        {{u"Si è verificato un errore durante la lettura o la scrittura nella memoria della console Wii. " IT_MANUAL,
          nullptr, nullptr}},
    },
    {
        {{NL.insertDisc, nullptr, nullptr}},
        {{NL.insertDisc, nullptr, nullptr}},
        {{u"De disc kan niet worden gelezen. " NL_MANUAL, nullptr, nullptr}},
        {{u"Er is een fout opgetreden. Druk op de EJECT-knop, verwijder de disc en zet de console uit. " NL_MANUAL,
          nullptr, nullptr}},
        {{u"Sluit de Nunchuk aan op de Wii-afstandsbediening.", nullptr, nullptr}},
        {{u"De verbinding met de Wii-afstandsbediening is verbroken.", nullptr, nullptr}},
        {{u"Er is niet genoeg vrije ruimte in het geheugen van de Wii-console. Maak %d blok(ken) vrij door gegevens "
          u"naar een SD-kaart te verplaatsen of gegevens te wissen in het gegevensbeheerscherm.",
          NL.noSpaceContinue, NL.noSpaceManage}},
        {{u"Er is niet genoeg vrije ruimte in het geheugen van de Wii-console. Verplaats gegevens naar een SD-kaart "
          u"of wis gegevens in het gegevensbeheerscherm.",
          NL.noSpaceContinue, NL.noSpaceManage}},
        {{u"Het %s-bestand is beschadigd en kan niet worden gebruikt.", u"Doorgaan zonder opslaan/laden",
          u"Bestand wissen"}},
        {{u"Het geheugen van de Wii-console is beschadigd. " NL_MANUAL, nullptr, nullptr}},
        {{u"Bezig met opslaan. Raak de POWER-knop en de RESET-knop niet aan.", nullptr, nullptr}},
        {{u"Het geheugen van de Wii-console is niet toegankelijk. " NL_MANUAL, nullptr, nullptr}},
        {{u"Er is een fout opgetreden bij het lezen van of schrijven naar het geheugen van de Wii-console. " NL_MANUAL,
          nullptr, nullptr}},
    },
};

#undef FR_MANUAL
#undef ES_MANUAL
#undef IT_MANUAL
#undef NL_MANUAL

// Appends 8-bit text (the title is Latin-1) as 16-bit characters.
void AppendBytes(char16_t* out, int& length, const char* text) {
    // Each byte becomes the character with the same value, which maps Latin-1 text exactly. A null
    // text appends nothing, and output stops at WIIMSG_MAX_LENGTH.
    for (const char* p = text; p && *p && length < WIIMSG_MAX_LENGTH; ++p) {
        out[length++] = static_cast<char16_t>(static_cast<unsigned char>(*p));
    }
}

// Copies the text, putting `fill` where the placeholder stands.
void FormatMessage(char16_t* out, const char16_t* text, char16_t placeholder, const char* fill) {
    // out must hold WIIMSG_MAX_LENGTH+1 characters and is always terminated. Only "%" followed by
    // the placeholder is replaced, and a placeholder of 0 replaces nothing. For example, "insert
    // the %s Disc." with fill "Game" becomes "insert the Game Disc.".
    int length = 0;
    for (const char16_t* p = text; *p && length < WIIMSG_MAX_LENGTH; ++p) {
        if (placeholder && p[0] == u'%' && p[1] == placeholder) {
            AppendBytes(out, length, fill);
            // Moves onto the placeholder letter; the loop's increment then steps past it.
            ++p;
            continue;
        }
        out[length++] = *p;
    }
    out[length] = 0;
}

// The font memory of each encoding of the console's font.
u32 FontMemorySize(u16 encode) {
    // Any encoding other than SJIS and ANSI gets the UTF-8 size.
    switch (encode) {
        case OS_FONT_ENCODE_SJIS: return OS_FONT_SIZE_SJIS;
        case OS_FONT_ENCODE_ANSI: return OS_FONT_SIZE_ANSI;
        default: return OS_FONT_SIZE_UTF8;
    }
}

// The device can draw once it has frame buffers (after the graphics manager's Init).
RenderDevice* ReadyDevice() {
    // Null means Render only mutes sound and stops rumble, without drawing.
    if (!GraphicsManager::HasInstance()) {
        return nullptr;
    }
    RenderDevice* device = GraphicsManager::Instance()->GetRenderDevice();
    return device && device->GetCurrentBuffer() ? device : nullptr;
}

}  // namespace

// True for any in-range message and part 0 to 2, even where the table holds null; GetWiiMessage
// then returns false.
bool HasWiiMessage(WiiMessage message, int part) {
    return message >= WIIMSG_BEGIN && message < WIIMSG_END && part >= 0 && part <= 2;
}

bool GetWiiMessage(WiiMessage message, int part, char16_t* out) {
    if (!out || !HasWiiMessage(message, part)) {
        return false;
    }
    const Language language = CommonSettings::Instance()->gameLanguage;
    // A language outside the table falls back to the English row.
    const int column = language >= LANGUAGE_ENGLISH && language < LANGUAGE_COUNT ? language : LANGUAGE_ENGLISH;
    const char16_t* text = WIIMSG_TABLE[column][message - WIIMSG_BEGIN].part[part];
    if (!text) {
        return false;
    }
    if (part == 0 && message == WIIMSG_NAND_02) {
        char blocks[16];
        // Sixteen bytes hold any int written in decimal, sign included.
        std::snprintf(blocks, sizeof(blocks), "%d", GetGameHooks().GetNeededUserBlocks());
        FormatMessage(out, text, u'd', blocks);
    } else if (part == 0 && (message == WIIMSG_DISC_01 || message == WIIMSG_DISC_02 || message == WIIMSG_NAND_07)) {
        FormatMessage(out, text, u's', GetGameHooks().GetGameLongTitle());
    } else {
        FormatMessage(out, text, 0, nullptr);
    }
    return true;
}

ErrorScreen::~ErrorScreen() { Exit(); }

void ErrorScreen::Init() {
    // Repeated calls do nothing while the font is loaded.
    if (fontData) {
        return;
    }
    // The bracket places the font in the first memory area; the hint is popped on every path.
    PushHint(HEAPHINT_MEM1);
    const u32 size = FontMemorySize(OSGetFontEncode());
    OSReport("Font Mem Size: %d\n", static_cast<int>(size));
    fontData = static_cast<OSFontHeader*>(MemoryAlloc(size));
    if (!fontData) {
        OSPanic("ErrorScreen", 59, "Ins. memory to load ROM font.");
    } else if (!OSInitFont(fontData)) {
        OSPanic("ErrorScreen", 63, "ROM font is available in boot ROM ver 0.8 or later.");
        // Font memory is returned when the font could not be set up, so fontData is null only when
        // unusable.
        MemoryFree(fontData);
        fontData = nullptr;
    }
    PopHint();
    if (!fontData) {
        // The panic routine returns: messages then show as a black screen.
        Warning("ErrorScreen: no console font; system messages show as a black screen");
        return;
    }
    fontSize = static_cast<short>(fontData->cellWidth * 16);
    fontSpace = -16;
    // Cleared so that the first text drawn binds its sheet.
    lastSheet = nullptr;
}

// A second call only clears lastSheet.
void ErrorScreen::Exit() {
    if (fontData) {
        MemoryFree(fontData);
        fontData = nullptr;
    }
    lastSheet = nullptr;
}

// text must hold TEXT_BUFFER_SIZE bytes, and stays empty without a font or message text. length
// goes in as the capacity and comes back as the count written. A value out of range yields an
// empty string.
void ErrorScreen::FetchText(WiiMessage message, char* text) const {
    text[0] = 0;
    char16_t wide[WIIMSG_MAX_LENGTH + 1];
    if (!fontData || !GetWiiMessage(message, 0, wide)) {
        return;
    }
    s32 sourceLength = -1;
    s32 length = TEXT_BUFFER_SIZE - 1;
    u8* out = reinterpret_cast<u8*>(text);
    // The text is converted to the font's own encoding, so OSGetFontWidth and OSGetFontTexture
    // read it as that font expects.
    switch (fontData->fontType) {
        case OS_FONT_ENCODE_SJIS: ENCConvertStringUnicodeToSjis(out, &length, wide, &sourceLength); break;
        case OS_FONT_ENCODE_ANSI: ENCConvertStringUnicodeToLatin1(out, &length, wide, &sourceLength); break;
        default: ENCConvertStringUtf16ToUtf8(out, &length, wide, &sourceLength); break;
    }
    text[length >= 0 && length < TEXT_BUFFER_SIZE ? length : 0] = 0;
}

// On overflow, the last space before it becomes a line break, and measuring restarts after it.
// With 20-pixel letters, a 10-pixel space and a limit of 100, "AAA BBB" overflows at the second B
// (110), so the space becomes '\n'. A word with no space before it on its line stays unbroken.
void ErrorScreen::WordWrap(char* text, int maxWidth) {
    int lineWidth = 0;
    char* lastSpace = nullptr;
    char* p = text;
    while (*p) {
        if (*p == '\n') {
            lineWidth = 0;
            lastSpace = nullptr;
            ++p;
            continue;
        }
        s32 width = 0;
        const char* next = OSGetFontWidth(p, &width);
        // Skips one byte when the font consumes nothing, so the loop still ends.
        if (next == p) {
            next = p + 1;  // no font: nothing to measure
        }
        lineWidth += width;
        // A space never triggers a break itself, though its width counts.
        if (*p == ' ') {
            lastSpace = p;
        } else if (lineWidth > maxWidth && lastSpace) {
            *lastSpace = '\n';
            p = lastSpace + 1;
            lineWidth = 0;
            lastSpace = nullptr;
            continue;
        }
        p = const_cast<char*>(next);
    }
}

// Muting and rumble stop happen on every call, even when nothing can be drawn; framesShown counts
// these calls.
void ErrorScreen::Render(WiiMessage message, bool handleResetAndPower) {
    lastMessage = message;
    ++framesShown;
    SoundEngine::Instance()->SingleFrameMute(true);
    GetGameHooks().StopAllRumble();

    if (RenderDevice* device = ReadyDevice()) {
        GraphicsManager* graphics = GraphicsManager::Instance();
        char text[TEXT_BUFFER_SIZE];
        FetchText(message, text);
        const RenderTarget* target = graphics->GetRenderTarget();
        // Without a render target the limit is negative, so every space that comes after text
        // becomes a line break.
        WordWrap(text, (target ? target->GetWidth() : 0) - WRAP_MARGIN);
        // The message may come in the middle of a frame of the game: its half is restored afterwards.
        const RenderDevice::Phase phase = device->GetPhase();
        // With anti-aliasing, each half of the screen gets its own full pass of black and text.
        if (device->IsAntiAliasing()) {
            device->SetPhase(RenderDevice::PHASE_TOP);
            RenderCore(text);
            device->SetLost(true);
            device->SetPhase(RenderDevice::PHASE_BOTTOM);
            RenderCore(text);
            device->SetLost(true);
        } else {
            RenderCore(text);
            device->SetLost(true);
        }
        graphics->Present();
        // The phase is restored only after Present, so both halves are shown before the game
        // resumes its own half.
        device->SetPhase(phase);
    }

    if (handleResetAndPower) {
        BlackOutOnResetOrPower();
    }
}

void ErrorScreen::RenderCore(const char* text) {
    GraphicsManager* graphics = GraphicsManager::Instance();
    // When BeginRender refuses, this pass draws nothing.
    if (!graphics->BeginRender()) {
        return;
    }
    const RenderTarget* target = graphics->GetRenderTarget();
    const IRect whole(0, 0, target ? target->GetWidth() : 0, target ? target->GetHeight() : 0);
    graphics->ApplyState(RenderState(RenderState::ALPHA_BLENDING, 0, -1), false);
    graphics->ColorRegion(whole, Color::BLACK);
    graphics->ApplyState(RenderState(RenderState::ALPHA_BLENDING, 1, -1), false);
    // Without a font, only the black screen is drawn.
    if (fontData) {
        RenderText(text);
    }
    graphics->EndRender();
    graphics->Sync();
}

// Sets up GX for textured quads in pixel space: no culling, depth test and writes off, one texture
// coordinate, no colour channels, and one TEV stage that outputs the texture's colour and alpha.
// Positions and texture coordinates are sent directly as floats.
void ErrorScreen::RenderText(const char* text) {
    GraphicsManager* graphics = GraphicsManager::Instance();
    const RenderTarget* target = graphics->GetRenderTarget();
    const float width = target ? static_cast<float>(target->GetWidth()) : 0.0f;
    const float height = target ? static_cast<float>(target->GetHeight()) : 0.0f;
    Render2d::PushPixelSpace();
    graphics->ApplyMatrices();

    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetNumChans(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);

    const OSFontHeader& font = *fontData;
    const float sheetWidth = font.sheetWidth;
    const float sheetHeight = font.sheetHeight;
    // Measures the line that starts at `line`.
    auto lineWidth = [](const char* line) {
        int total = 0;
        while (*line && *line != '\n') {
            s32 advance = 0;
            const char* next = OSGetFontWidth(line, &advance);
            total += advance;
            line = next == line ? line + 1 : next;
        }
        return total;
    };
    int lines = 1;
    for (const char* p = text; *p; ++p) {
        lines += *p == '\n' ? 1 : 0;
    }
    // Centres the block vertically. With height 480, 3 lines, leading 24 and cellHeight 20, the
    // first baseline is 204 + 20 + 2 = 226.
    const float blockHeight = static_cast<float>(lines * font.leading);
    float baseline = (height - blockHeight) / 2.0f + font.cellHeight + (font.leading - font.cellHeight) / 2.0f;
    // Each line is centred on its own; the lambda is called again after every newline.
    float x = (width - static_cast<float>(lineWidth(text))) / 2.0f;
    // Whatever the game bound since the last message, the sheet is bound anew each frame.
    lastSheet = nullptr;
    for (const char* p = text; *p;) {
        if (*p == '\n') {
            baseline += font.leading;
            ++p;
            x = (width - static_cast<float>(lineWidth(p))) / 2.0f;
            continue;
        }
        void* sheet = nullptr;
        s32 sheetX = 0;
        s32 sheetY = 0;
        s32 advance = 0;
        const char* next = OSGetFontTexture(p, &sheet, &sheetX, &sheetY, &advance);
        if (next == p) {
            // Drawing stops at the first character the font cannot consume.
            break;
        }
        // The texture is reloaded only when a glyph lies on a different sheet than the previous
        // one.
        if (sheet != lastSheet) {
            GXTexObj object;
            GXInitTexObj(&object, sheet, font.sheetWidth, font.sheetHeight, static_cast<GXTexFmt>(font.sheetFormat),
                         GX_CLAMP, GX_CLAMP, GX_FALSE);
            GXLoadTexObj(&object, GX_TEXMAP0);
            lastSheet = sheet;
        }
        // The quad spans ascent above to descent below the baseline and is one cell wide. UVs are
        // the cell's place on the sheet: sheetX 48, cellWidth 24 and sheetWidth 256 give u0 0.1875
        // and u1 0.28125.
        const float top = baseline - font.ascent;
        const float bottom = baseline + font.descent;
        const float right = x + font.cellWidth;
        const float u0 = static_cast<float>(sheetX) / sheetWidth;
        const float v0 = static_cast<float>(sheetY) / sheetHeight;
        const float u1 = static_cast<float>(sheetX + font.cellWidth) / sheetWidth;
        const float v1 = static_cast<float>(sheetY + font.cellHeight) / sheetHeight;
        // Strip order is top-left, top-right, bottom-left, bottom-right, giving two triangles.
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
        GXPosition2f32(x, top);
        GXTexCoord2f32(u0, v0);
        GXPosition2f32(right, top);
        GXTexCoord2f32(u1, v0);
        GXPosition2f32(x, bottom);
        GXTexCoord2f32(u0, v1);
        GXPosition2f32(right, bottom);
        GXTexCoord2f32(u1, v1);
        GXEnd();
        // The pen moves by the glyph's advance, not by the cell width.
        x += static_cast<float>(advance);
        p = next;
    }

    Render2d::PopPixelSpace();
}

void ErrorScreen::Die(WiiMessage message) {
    // On the console: Render, yield, and again, for ever. Here one frame is
    // drawn and the console stopped with the same text as its fatal message,
    // which the stand-in records; the frame loop ends on it.
    Render(message, false);
    OSYieldThread();
    // The fatal text is always UTF-8, whatever the font's encoding, and stays empty when the
    // message has no text.
    char16_t wide[WIIMSG_MAX_LENGTH + 1];
    char utf8[TEXT_BUFFER_SIZE] = {};
    if (GetWiiMessage(message, 0, wide)) {
        s32 sourceLength = -1;
        s32 length = TEXT_BUFFER_SIZE - 1;
        ENCConvertStringUtf16ToUtf8(reinterpret_cast<u8*>(utf8), &length, wide, &sourceLength);
        utf8[length >= 0 && length < TEXT_BUFFER_SIZE ? length : 0] = 0;
    }
    // Thirty-two extra bytes leave room for the "system message N: " prefix; snprintf cuts
    // anything longer.
    char text[TEXT_BUFFER_SIZE + 32];
    std::snprintf(text, sizeof(text), "system message %d: %s", static_cast<int>(message), utf8);
    // White text on a black background.
    OSFatal(GXColor{255, 255, 255, 0}, GXColor{0, 0, 0, 255}, text);
}
