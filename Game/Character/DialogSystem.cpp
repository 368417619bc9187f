/*
 * Reads dialogs from an XML file into one linked list of cues per dialog id, loads a portrait
 * texture for every character, gender and emotion, and plays one dialog at a time in a sliding
 * panel with a portrait and text revealed character by character. Play makes a private copy of the
 * chosen dialog with its parameters filled in and each cue's text split into pages that fit the
 * dialog text box, each page a cue of its own. Update then drives a state machine over that copy:
 * the panel slides in, each speaker's portrait slides in, the text is revealed, input moves on,
 * and the panel slides out. Render2d draws from the positions and text Update leaves behind.
 * Settings holds the layout positions and the panel's text box and sprites, read through
 * Settings::Instance. While playingId is ID_NONE, Update and Render2d do nothing.
 */
#include "Game/Character/DialogSystem.h"

#include <cstdio>
#include <string>

#include "Game/GameData/GameData.h"
#include "Game/Sound/SoundEffect.h"
#include "Game/Text/GameText.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/Debug/Debug.h"
#include "Library/File/FileSystem.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Input/InputController.h"
#include "Library/Text/Font.h"
#include "Library/Text/TextDisplay.h"
#include "Library/Text/TextManager.h"
#include "Library/Xml/XmlNode.h"
#include "Library/Xml/XmlParser.h"

// Name tables indexed by the enum values; a character's portrait file name holds a gender only
// where CHARACTER_HAS_GENDER is true.
const char* const DialogSystem::CHARACTER_STRINGS[CHARACTER_COUNT] = {"avatar", "varnhollow", "land_ranger",
                                                                      "water_ranger"};
const char* const DialogSystem::EMOTION_STRINGS[EMOTION_COUNT] = {"happy", "neutral", "sad"};
const char* const DialogSystem::GENDER_STRINGS[GENDER_COUNT] = {"female", "male"};
const bool DialogSystem::CHARACTER_HAS_GENDER[CHARACTER_COUNT] = {true, false, true, true};

namespace {

// More lines than a page can ever show; keeps a huge box from overflowing the count.
constexpr float MAX_PAGE_LINES = 1000000.0f;

const AvatarData& PlayerAvatar() { return GameData::Instance()->GetAvatarData(); }

// The index of the name in the table, or -1.
int FindName(const char* const* names, int count, const String& name) {
    for (int i = 0; i < count; ++i) {
        if (name == names[i]) {
            return i;
        }
    }
    return -1;
}

// t is clamped to [0, 1], so a slide progress that overshoots, such as 1.3, still lands exactly on
// to.
Vector2 Lerp(const Vector2& from, const Vector2& to, float t) {
    if (t < 0.0f) {
        t = 0.0f;
    } else if (t > 1.0f) {
        t = 1.0f;
    }
    return Vector2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
}

// Measures the words of one text on one line at a time. The line's width
// grows by what each word adds after the line's last character, so a line is
// never measured again from its start. Without kerning a word adds its own
// width (and the blank's); with kerning the seams are measured as well.
class LineMeter {
public:
    // Kerning is measured only when the font carries kerning information; the blank's width is
    // measured once, for the plain path.
    explicit LineMeter(const TextDisplay* textDisplay)
        : display(textDisplay),
          kerning(textDisplay->fontStyle.font && !textDisplay->fontStyle.font->kerningInfo.empty()),
          blankWidth(textDisplay->GetTextWidth(" ")) {}

    float Width(const char* text) const { return display->GetTextWidth(text); }
    float LineWidth() const { return lineWidth; }
    void Clear() {
        lineWidth = 0.0f;
        lastCharacter = '\0';
    }
    // The word (measured by the caller), then a blank when asked.
    void Append(const std::string& word, float wordWidth, bool blank) {
        if (!kerning) {
            lineWidth += wordWidth + (blank ? blankWidth : 0.0f);
        } else {
            scratch.assign(word);
            if (blank) {
                scratch += ' ';
            }
            AppendKerned(scratch);
            return;
        }
        if (blank) {
            lastCharacter = ' ';
        } else if (!word.empty()) {
            lastCharacter = word.back();
        }
    }

private:
    void AppendKerned(const std::string& piece) {
        if (piece.empty()) {
            return;
        }
        // The first piece of a line has no seam and is measured alone.
        if (lastCharacter == '\0') {
            lineWidth += Width(piece.c_str());
        } else {
            // The piece's share is the width of the last character plus the piece minus that
            // character alone: with 'A' before "V " it adds width("AV ") - width("A"), the seam's
            // kerning included.
            joined.assign(1, lastCharacter);
            const float alone = Width(joined.c_str());
            joined += piece;
            lineWidth += Width(joined.c_str()) - alone;
        }
        lastCharacter = piece.back();
    }

    const TextDisplay* display;
    bool kerning;
    float blankWidth;
    float lineWidth = 0.0f;
    char lastCharacter = '\0';
    std::string scratch;
    std::string joined;
};

// Copies everything but text and next, so the target keeps its own text and its own link.
void CopyCueFields(const DialogSystem::Cue& from, DialogSystem::Cue& to) {
    to.textId = from.textId;
    to.character = from.character;
    to.gender = from.gender;
    to.emotion = from.emotion;
    to.portraitindex = from.portraitindex;
}

}  // namespace

// Frees the whole cue list; found is left as it is.
void DialogSystem::DialogInternal::Clear() {
    while (firstCue) {
        Cue* next = firstCue->next;
        delete firstCue;
        firstCue = next;
    }
    currentCue = nullptr;
}

// Settings

DialogSystem::Settings::~Settings() { Exit(); }

void DialogSystem::Settings::Init() {
    // Exit first, so a second Init frees the previous objects and their cast entries before making
    // new ones.
    Exit();
    timePerCharacter = 0.0f;
    slideDuration = 0.0f;
    layoutOutPosition = Vector2(0.0f, 0.0f);
    layoutInPosition = Vector2(0.0f, 0.0f);
    for (int side = 0; side < PORTRAITINDEX_COUNT; ++side) {
        layoutButtonOffset[side] = Vector2(0.0f, 0.0f);
        iconOutPosition[side] = Vector2(0.0f, 0.0f);
        iconInPosition[side] = Vector2(0.0f, 0.0f);
        dialogTextOffset[side] = Vector2(0.0f, 0.0f);
    }
    dialogText = new GameText;
    layoutMiddleSprite = new GameSprite;
    layoutButtonSprite = new GameSprite;
    // Without the cast the objects are still created and the zero positions above stay in use.
    if (Cast* cast = CastManager::Instance()->GetCast(CAST_NAME)) {
        cast->AddMember(this, "Settings", false);
        cast->AddMember(dialogText, "Dialog Text", false);
        cast->AddMember(layoutMiddleSprite, "Layout Middle Sprite", false);
        cast->AddMember(layoutButtonSprite, "Layout Button Sprite", false);
    } else {
        Warning("DialogSystem::Settings: no cast \"%s\", the panel keeps its defaults", CAST_NAME);
    }
}

void DialogSystem::Settings::Exit() {
    // Nothing to free: Exit after Exit, or the destructor without Init, returns here.
    if (!dialogText && !layoutMiddleSprite && !layoutButtonSprite) {
        return;
    }
    // HasInstance is checked first so Exit still runs when no cast manager exists; the objects are
    // deleted either way.
    Cast* cast = CastManager::HasInstance() ? CastManager::Instance()->GetCast(CAST_NAME) : nullptr;
    if (cast) {
        for (Object* member : {static_cast<Object*>(this), static_cast<Object*>(dialogText),
                               static_cast<Object*>(layoutMiddleSprite), static_cast<Object*>(layoutButtonSprite)}) {
            cast->RemoveMember(member);
        }
    }
    delete dialogText;
    delete layoutMiddleSprite;
    delete layoutButtonSprite;
    dialogText = nullptr;
    layoutMiddleSprite = nullptr;
    layoutButtonSprite = nullptr;
}

void DialogSystem::Settings::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("DialogSystem::Settings", name);
    serializer->Update("Time Per Character", &timePerCharacter);
    serializer->Update("Slide Duration", &slideDuration);
    serializer->Update("Layout Out Position", &layoutOutPosition);
    serializer->Update("Layout In Position", &layoutInPosition);
    char key[64];
    for (int side = 0; side < PORTRAITINDEX_COUNT; ++side) {
        // Keys carry the side index, for example "Icon In Position 1"; snprintf bounds them to the
        // 64-byte buffer.
        std::snprintf(key, sizeof(key), "Layout Button Offset %d", side);
        serializer->Update(key, &layoutButtonOffset[side]);
        std::snprintf(key, sizeof(key), "Icon Out Position %d", side);
        serializer->Update(key, &iconOutPosition[side]);
        std::snprintf(key, sizeof(key), "Icon In Position %d", side);
        serializer->Update(key, &iconInPosition[side]);
        std::snprintf(key, sizeof(key), "Dialog Text Offset %d", side);
        serializer->Update(key, &dialogTextOffset[side]);
    }
    serializer->SectionEnd();
}

// Loading

DialogSystem::DialogSystem() {
    // Dialogs are loaded before FillLocalizedText reads their text ids; the portraits follow the
    // player's outfit as it is now, not at play time.
    LoadDialogs(dialogs);
    LoadIconsTextures();
    iconSprite = new GameSprite;
    FillLocalizedText(dialogs);
}

DialogSystem::~DialogSystem() {
    delete playingDialog;
    // Textures are given back with Release, not deleted, and each slot is nulled after.
    for (Texture*& texture : iconsTextures) {
        if (texture) {
            texture->Release();
            texture = nullptr;
        }
    }
    delete iconSprite;
}

void DialogSystem::LoadDialogs(DialogInternal (&table)[Dialog::ID_COUNT]) {
    XmlParser parser;
    XmlNode* root = parser.ParseFile(DIALOGS_PATH);
    if (!root) {
        Warning("DialogSystem: %s cannot be read, no dialog is found", DIALOGS_PATH);
        return;
    }
    // Only a warning: a missing dialog is caught later, when Play finds it not found.
    if (root->nodes.size() < static_cast<size_t>(Dialog::ID_COUNT)) {
        Warning("Not enough dialogs found, update Dialog::Id enum to match dialogs XML file");
    }
    for (const XmlNode* element : root->nodes) {
        // Each child of the root is a dialog named by its id attribute; unknown ids are skipped.
        const Dialog::Id id = Dialog::GetId(element->GetAttributeValue("id", ""));
        if (id == Dialog::ID_NONE) {
            continue;
        }
        DialogInternal& dialog = table[id];
        // A second definition of the same id replaces the first: its cues are freed and the new
        // ones read in.
        if (dialog.found) {
            Warning("DialogSystem: %s is defined twice, the later one is kept", Dialog::ID_STRINGS[id]);
            dialog.Clear();
        }
        dialog.found = true;
        // tail points at the link to fill next, so cues are appended in document order without
        // walking the list.
        Cue** tail = &dialog.firstCue;
        for (const XmlNode* cueElement : element->nodes) {
            const String characterName = cueElement->GetAttributeValue("character", "");
            const int character = FindName(CHARACTER_STRINGS, CHARACTER_COUNT, characterName);
            // A cue with an unknown character is dropped, while an unknown emotion only falls back
            // to neutral.
            if (character < 0) {
                Warning("DialogSystem: unknown character %s in %s, the cue is dropped", characterName.CStr(),
                        Dialog::ID_STRINGS[id]);
                continue;
            }
            int emotion = EMOTION_NEUTRAL;
            if (cueElement->HasAttribute("emotion")) {
                const String emotionName = cueElement->GetAttributeValue("emotion", "");
                emotion = FindName(EMOTION_STRINGS, EMOTION_COUNT, emotionName);
                if (emotion < 0) {
                    Warning("DialogSystem: unknown emotion %s in %s, neutral is shown", emotionName.CStr(),
                            Dialog::ID_STRINGS[id]);
                    emotion = EMOTION_NEUTRAL;
                }
            }
            Cue* cue = new Cue;
            // A missing text attribute leaves the id at -1.
            cue->textId = cueElement->GetAttributeValueInt("text", -1);
            cue->character = static_cast<Character>(character);
            cue->emotion = static_cast<Emotion>(emotion);
            // The avatar speaks from the left, everyone else from the right; the gender is a
            // placeholder that CreatePlayingDialog replaces.
            cue->portraitindex = character == CHARACTER_AVATAR ? PORTRAITINDEX_LEFT : PORTRAITINDEX_RIGHT;
            cue->gender = GENDER_FEMALE;
            *tail = cue;
            tail = &cue->next;
        }
    }
    delete root;
}

void DialogSystem::FillLocalizedText(DialogInternal (&table)[Dialog::ID_COUNT]) {
    const TextManager* texts = TextManager::Instance();
    for (DialogInternal& dialog : table) {
        for (Cue* cue = dialog.firstCue; cue; cue = cue->next) {
            cue->text.Clear();
            // All lines of a text id are joined with single blanks and the trailing blank trimmed:
            // lines "Hello" and "there" give "Hello there".
            for (int line = 0; texts->HasText(cue->textId, line); ++line) {
                cue->text += texts->GetText(cue->textId, line);
                cue->text += " ";
            }
            cue->text.Trim();
        }
    }
}

int DialogSystem::GetTextureIndex(Character character, Gender gender, Emotion emotion) {
    constexpr int PER_CHARACTER = int(GENDER_COUNT) * int(EMOTION_COUNT);
    // With the two genders and three emotions named in the tables above, land_ranger male sad is 2
    // * 6 + 1 * 3 + 2 = 17.
    return int(character) * PER_CHARACTER + int(gender) * int(EMOTION_COUNT) + int(emotion);
}

String DialogSystem::GetTexturePath(Character character, Gender gender, Emotion emotion, AvatarOutfit outfit) {
    // Genderless characters get no gender and no separator: varnhollow neutral gives
    // "varnhollow_neutral.tga" under TEXTURES_PATH, land_ranger male happy
    // "land_ranger_male_happy.tga".
    const char* genderName = CHARACTER_HAS_GENDER[character] ? GENDER_STRINGS[gender] : "";
    const char* genderSeparator = CHARACTER_HAS_GENDER[character] ? "_" : "";
    char path[256];
    // Only the avatar's portraits change with the outfit, and only for the life vest and outdoor
    // outfits: a sad female avatar in the life vest gives "avatar_female_wetsuit_sad.tga".
    if (character == CHARACTER_AVATAR && (outfit == AVATAR_OUTFIT_LIFE_VEST || outfit == AVATAR_OUTFIT_OUTDOOR)) {
        const char* outfitName = outfit == AVATAR_OUTFIT_LIFE_VEST ? "wetsuit" : "outdoor";
        std::snprintf(path, sizeof(path), "%s/%s_%s%s%s_%s.tga", TEXTURES_PATH, CHARACTER_STRINGS[character],
                      genderName, genderSeparator, outfitName, EMOTION_STRINGS[emotion]);
    } else {
        std::snprintf(path, sizeof(path), "%s/%s_%s%s%s.tga", TEXTURES_PATH, CHARACTER_STRINGS[character], genderName,
                      genderSeparator, EMOTION_STRINGS[emotion]);
    }
    return String(path);
}

void DialogSystem::LoadIconsTextures() {
    const AvatarOutfit outfit = PlayerAvatar().outfit;
    TextureManager* textures = TextureManager::Instance();
    FileSystem* files = FileSystem::Instance();
    for (int c = 0; c < CHARACTER_COUNT; ++c) {
        for (int g = 0; g < GENDER_COUNT; ++g) {
            for (int e = 0; e < EMOTION_COUNT; ++e) {
                const Character character = static_cast<Character>(c);
                const Gender gender = static_cast<Gender>(g);
                String path = GetTexturePath(character, gender, static_cast<Emotion>(e), outfit);
                // A missing emotion portrait falls back to the neutral one of the same character
                // and gender; genderless characters load the same file into both gender slots.
                if (!files->FileExists(textures->GetDataPath(path.CStr()).CStr())) {
                    path = GetTexturePath(character, gender, EMOTION_NEUTRAL, outfit);
                }
                iconsTextures[GetTextureIndex(character, gender, static_cast<Emotion>(e))] =
                    textures->Load(path.CStr(), 1);
            }
        }
    }
}

Texture* DialogSystem::GetIconTexture(Character character, Gender gender, Emotion emotion) const {
    // Out-of-range values return null instead of indexing past the table.
    if (character < 0 || character >= CHARACTER_COUNT || gender < 0 || gender >= GENDER_COUNT || emotion < 0 ||
        emotion >= EMOTION_COUNT) {
        return nullptr;
    }
    return iconsTextures[GetTextureIndex(character, gender, emotion)];
}

// Playing

void DialogSystem::Play(Dialog::Id id, const ParamString::ParamList& params) {
    // All checks come before playingDialog is touched, so a failed Play leaves a dialog already
    // playing as it was.
    if (id < 0 || id >= Dialog::ID_COUNT) {
        Warning("DialogSystem: dialog id %d does not exist, nothing plays", static_cast<int>(id));
        return;
    }
    if (!dialogs[id].found) {
        Warning("DialogSystem: %s is not in %s, nothing plays", Dialog::ID_STRINGS[id], DIALOGS_PATH);
        return;
    }
    if (!dialogs[id].firstCue) {
        Warning("DialogSystem: %s has no cues, nothing plays", Dialog::ID_STRINGS[id]);
        return;
    }
    // A new Play throws away the current copy and restarts at the layout slide-in.
    delete playingDialog;
    playingId = id;
    playingDialog = CreatePlayingDialog(id, params);
    SetState(STATE_LAYOUT_SLIDE_IN);
}

void DialogSystem::Play(Dialog::Id id, std::initializer_list<ParamString::Param*> params) {
    ParamString::ParamList list;
    ParamString::FillParamList(params, list);
    Play(id, list);
}

void DialogSystem::Play(Dialog::Id id) { Play(id, ParamString::ParamList()); }

DialogSystem::DialogInternal* DialogSystem::CreatePlayingDialog(Dialog::Id id, const ParamString::ParamList& params) {
    DialogInternal* copy = new DialogInternal;
    copy->found = dialogs[id].found;
    // The avatar's gender is refreshed from player data on every Play; other characters keep what
    // SetCharacterGender gave them.
    characterGender[CHARACTER_AVATAR] = PlayerAvatar().GetGender();

    GameText* box = Settings::Instance()->dialogText;
    TextDisplay* display = TextDisplay::Instance();
    // Without a box maxWidth stays 0 and maxLines 1, so every word after a line's first breaks and
    // each page holds one word.
    int maxLines = 1;
    float maxWidth = 0.0f;
    if (box) {
        box->PushTextStyle(Vector2(0.0f, 0.0f));
        const float lineHeight = display->GetTextHeight("");
        // The box holds its height over one line's height, rounded down: 100 high with 24-high
        // lines holds 4.
        const float lines = lineHeight > 0.0f ? box->size.y / lineHeight : 0.0f;
        // A box lower than one line (or without a line height) still shows one.
        if (lines >= 1.0f) {
            maxLines = lines < MAX_PAGE_LINES ? static_cast<int>(lines) : static_cast<int>(MAX_PAGE_LINES);
        }
        maxWidth = box->size.x;
    }

    LineMeter meter(display);
    std::string word;
    std::string line;
    std::string page;
    Cue** tail = &copy->firstCue;
    // Each cue of the loaded dialog becomes one or more cues of the copy, one per page, all
    // sharing its character, gender, emotion and side.
    for (const Cue* source = dialogs[id].firstCue; source; source = source->next) {
        Cue* cue = new Cue;
        CopyCueFields(*source, *cue);
        *tail = cue;
        tail = &cue->next;
        // Parameters are filled in before wrapping, so the measured text is the text shown.
        const String full = ParamString::Create(source->text.CStr(), params);
        cue->gender = characterGender[cue->character];
        page.clear();
        line.clear();
        meter.Clear();
        int lines = 0;
        const char* text = full.CStr();
        const int length = full.Length();
        // Words are split at single blanks; start <= length lets an empty text, or one ending in a
        // blank, still produce a final empty word.
        for (int start = 0; start <= length;) {
            int end = start;
            while (end < length && text[end] != ' ') {
                ++end;
            }
            const bool last = end >= length;
            word.assign(text + start, end - start);
            const float wordWidth = meter.Width(word.c_str());
            // A word wider than the box stands on a line of its own.
            if (!line.empty() && wordWidth + meter.LineWidth() > maxWidth) {
                // The line's width includes its trailing blank, so a word moves to a new line when
                // it no longer fits after that blank.
                page += line;
                page += LINE_BREAK;
                line.clear();
                meter.Clear();
                // A full page ends the cue here, its text ending in LINE_BREAK, and a new cue with
                // the same fields takes the following lines: with maxLines 2 the third line starts
                // a new page.
                if (++lines >= maxLines) {
                    cue->text = page.c_str();
                    page.clear();
                    Cue* next = new Cue;
                    CopyCueFields(*cue, *next);
                    *tail = next;
                    tail = &next->next;
                    cue = next;
                    lines = 0;
                }
            }
            line += word;
            // Every word but the last gets a blank, both in the line and in the meter, so their
            // widths stay in step.
            if (!last) {
                line += ' ';
            }
            meter.Append(word, wordWidth, !last);
            start = end + 1;
        }
        // Whatever remains, even an empty line, is the last page.
        page += line;
        cue->text = page.c_str();
    }
    if (box) {
        box->PopTextStyle();
    }
    return copy;
}

void DialogSystem::Stop() {
    // With no current cue the portrait and text stop drawing while the panel slides out.
    if (playingDialog) {
        playingDialog->currentCue = nullptr;
    }
    SetState(STATE_LAYOUT_SLIDE_OUT);
}

Character DialogSystem::GetCharacter() const {
    // These getters give the INVALID values when nothing plays or between cues.
    return playingDialog && playingDialog->currentCue ? playingDialog->currentCue->character : CHARACTER_INVALID;
}

Gender DialogSystem::GetGender() const {
    return playingDialog && playingDialog->currentCue ? playingDialog->currentCue->gender : GENDER_INVALID;
}

Emotion DialogSystem::GetEmotion() const {
    return playingDialog && playingDialog->currentCue ? playingDialog->currentCue->emotion : EMOTION_INVALID;
}

void DialogSystem::SetCharacterGender(Character character, Gender gender) {
    // Out-of-range values are ignored; the avatar's entry is overwritten on the next Play anyway.
    if (character >= 0 && character < CHARACTER_COUNT && gender >= 0 && gender < GENDER_COUNT) {
        characterGender[character] = gender;
    }
}

void DialogSystem::SetState(State newState) {
    // Every state starts its clock at 0, so each slide runs its full duration.
    state = newState;
    stateTime = 0.0f;
}

void DialogSystem::StartCue(Cue* cue) {
    playingDialog->currentCue = cue;
    currentText.Clear();
    currentLetter = 0;
    letterTime = 0.0f;
    // A null cue only resets the reveal; the portrait keeps its last texture.
    if (cue) {
        iconSprite->SetTexture(GetIconTexture(cue->character, cue->gender, cue->emotion));
    }
}

float DialogSystem::SlideProgress() const {
    const float duration = Settings::Instance()->slideDuration;
    // Without a duration every slide ends at once.
    return duration > 0.0f ? stateTime / duration : 2.0f;
}

void DialogSystem::Update(float seconds) {
    if (playingId == Dialog::ID_NONE) {
        return;
    }
    const Settings* settings = Settings::Instance();
    stateTime += seconds;
    Cue* cue = playingDialog->currentCue;
    // The side comes from the cue current when the frame starts; before the first cue it is the
    // left side.
    const int side = cue ? cue->portraitindex : PORTRAITINDEX_LEFT;
    const float t = SlideProgress();
    switch (state) {
        case STATE_LAYOUT_SLIDE_IN:
            // With the layout in place the first cue starts, and its portrait begins from the out
            // position of its own side.
            if (t > 1.0f) {
                layoutPosition = settings->layoutInPosition;
                StartCue(playingDialog->firstCue);
                iconPosition = settings->iconOutPosition[playingDialog->firstCue->portraitindex];
                SetState(STATE_ICON_SLIDE_IN);
            } else {
                layoutPosition = Lerp(settings->layoutOutPosition, settings->layoutInPosition, t);
            }
            break;
        case STATE_ICON_SLIDE_IN:
            if (t > 1.0f) {
                iconPosition = settings->iconInPosition[side];
                SetState(STATE_ICON_IN);
            } else {
                iconPosition = Lerp(settings->iconOutPosition[side], settings->iconInPosition[side], t);
            }
            break;
        case STATE_ICON_IN:
            RevealText(seconds);
            break;
        case STATE_WAIT_NEXT:
            iconPosition = settings->iconInPosition[side];
            if (InputController::Instance()->ReadInput(INPUT_NEXT_CUE, 0) != 0.0f) {
                PlaySoundEffect(ESoundEffectSelect);
                Cue* next = cue->next;
                // Another page with the same character and emotion follows without moving the
                // portrait, so the pages of one split cue read in sequence; anything else slides
                // the portrait out first.
                if (next && next->character == cue->character && next->emotion == cue->emotion) {
                    StartCue(next);
                    SetState(STATE_ICON_IN);
                } else {
                    SetState(STATE_ICON_SLIDE_OUT);
                }
            }
            break;
        case STATE_ICON_SLIDE_OUT:
            if (t > 1.0f) {
                iconPosition = settings->iconOutPosition[side];
                // With the portrait out the next cue starts; after the last one Stop slides the
                // panel away.
                Cue* next = cue->next;
                StartCue(next);
                if (!next) {
                    Stop();
                } else {
                    SetState(STATE_ICON_SLIDE_IN);
                }
            } else {
                iconPosition = Lerp(settings->iconInPosition[side], settings->iconOutPosition[side], t);
            }
            break;
        case STATE_LAYOUT_SLIDE_OUT:
            if (t > 1.0f) {
                layoutPosition = settings->layoutOutPosition;
                // Only here does the dialog end: playingId back at ID_NONE makes Update and
                // Render2d idle, and the copy is freed.
                playingId = Dialog::ID_NONE;
                delete playingDialog;
                playingDialog = nullptr;
                SetState(STATE_READY);
            } else {
                layoutPosition = Lerp(settings->layoutInPosition, settings->layoutOutPosition, t);
            }
            break;
        case STATE_READY:
        case STATE_ICON_OUT:
            break;
    }
}

void DialogSystem::RevealText(float seconds) {
    const String& text = playingDialog->currentCue->text;
    const int length = text.Length();
    const float timePerCharacter = Settings::Instance()->timePerCharacter;
    letterTime += seconds;
    if (currentLetter < length) {
        if (timePerCharacter <= 0.0f) {
            // Without a time per character the page shows at once.
            currentLetter = length;
            letterTime = 0.0f;
            currentText = text;
        } else {
            // Whole characters due since the last step are revealed and the rest of the time
            // carries over: 0.12 s at 0.05 s per character reveals 2 and keeps 0.02 s.
            const float due = letterTime / timePerCharacter;
            // More characters than the page holds are as good as all of them.
            const int n = due < static_cast<float>(length) ? static_cast<int>(due) : length;
            if (n > 0) {
                letterTime -= static_cast<float>(n) * timePerCharacter;
                const int lineBreak = text.Find(LINE_BREAK, currentLetter);
                // When a line break starts inside the revealed span its LINE_BREAK_LENGTH
                // characters are added on top of n, so the marker appears in the same step without
                // costing time.
                currentLetter += lineBreak >= 0 && lineBreak < currentLetter + n ? n + LINE_BREAK_LENGTH : n;
                // Clamped so Left never goes past the page.
                if (currentLetter > length) {
                    currentLetter = length;
                }
                currentText = text.Left(currentLetter);
            }
        }
    }
    // A full page waits for input; the finish input reveals the rest and the state changes on the
    // next call.
    if (currentLetter >= length) {
        SetState(STATE_WAIT_NEXT);
    } else if (InputController::Instance()->ReadInput(INPUT_FINISH_CUE, 0) != 0.0f) {
        PlaySoundEffect(ESoundEffectFinishDialogCue);
        currentLetter = length;
        currentText = text;
    }
}

void DialogSystem::Render2d() {
    if (playingId == Dialog::ID_NONE) {
        return;
    }
    const Settings* settings = Settings::Instance();
    // The panel draws even while no cue is current, during both layout slides.
    if (GameSprite* panel = settings->layoutMiddleSprite) {
        panel->SetPosition(layoutPosition);
        panel->Render();
    }
    const Cue* cue = playingDialog->currentCue;
    if (!cue) {
        return;
    }
    const int side = cue->portraitindex;
    if (GameText* box = settings->dialogText) {
        // textId is cleared and text set to the revealed part on every frame.
        box->textId = -1;
        box->text = currentText;
        box->Render(settings->dialogTextOffset[side]);
    }
    if (side == PORTRAITINDEX_LEFT) {
        iconSprite->SetPosition(iconPosition);
        iconSprite->Render();
    } else {
        // Right-hand portraits are mirrored with a negative x scale and shifted right by
        // GetBounds().x; the scale is put back after drawing.
        const Vector2 scale = iconSprite->GetScale();
        iconSprite->SetScale(-1.0f, scale.y);
        iconSprite->SetPosition(iconPosition.x + iconSprite->GetBounds().x, iconPosition.y);
        iconSprite->Render();
        iconSprite->SetScale(scale.x, scale.y);
    }
    // The marker shows only while the page waits for the next-cue input.
    if (state == STATE_WAIT_NEXT) {
        if (GameSprite* marker = settings->layoutButtonSprite) {
            marker->SetPosition(layoutPosition.x + settings->layoutButtonOffset[side].x,
                                layoutPosition.y + settings->layoutButtonOffset[side].y);
            marker->Render();
        }
    }
}
