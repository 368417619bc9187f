#pragma once
// The characters' dialogs (text only): a panel slides in, the speaker's
// portrait slides in beside it, the text is revealed letter by letter and the
// player presses A to go on to the next cue or to close the dialog. The
// dialogs come from "<CP>/dialogs.xml"; their text ids become localized text
// with the caller's parameters put in, wrapped to the panel and split into
// pages. One dialog plays at a time. Each scene owns one dialog system; the
// panel's look is the one settings object of the cast "Dialog System".

#include <initializer_list>

#include "Game/Character/Dialog.h"
#include "Game/GameData/AvatarData.h"
#include "Game/Text/ParamString.h"
#include "Library/Base/Object.h"
#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"
#include "Library/Math/Vector2.h"

class GameSprite;
class GameText;
class Texture;

// The speakers. Only the range markers of the rangers go past the portraits.
enum Character {
    CHARACTER_INVALID = -1,
    CHARACTER_AVATAR = 0,
    CHARACTER_VARNHOLLOW = 1,
    CHARACTER_LAND_RANGER = 2,
    CHARACTER_WATER_RANGER = 3,
    CHARACTER_COUNT = 4,
    CHARACTER_RANGER_FIRST = 2,
    CHARACTER_RANGER_COUNT = 2,
    CHARACTER_RANGER_LAST = 4,
};

enum Emotion {
    EMOTION_INVALID = -1,
    EMOTION_HAPPY = 0,
    EMOTION_NEUTRAL = 1,
    EMOTION_DEFAULT = 1,
    EMOTION_SAD = 2,
    EMOTION_COUNT = 3,
};

// The side of the panel the portrait stands on.
enum Portraitindex {
    PORTRAITINDEX_INVALID = -1,
    PORTRAITINDEX_LEFT = 0,
    PORTRAITINDEX_DEFAULT = 0,
    PORTRAITINDEX_RIGHT = 1,
    PORTRAITINDEX_COUNT = 2,
};

class DialogSystem {
public:
    static const char* const CHARACTER_STRINGS[CHARACTER_COUNT];
    static const char* const EMOTION_STRINGS[EMOTION_COUNT];
    static const char* const GENDER_STRINGS[GENDER_COUNT];
    // Character 1 has one set of portraits for both genders.
    static const bool CHARACTER_HAS_GENDER[CHARACTER_COUNT];
    static constexpr const char* DIALOGS_PATH = "<CP>/dialogs.xml";
    static constexpr const char* TEXTURES_PATH = "<CP>/dialogs_textures";
    static constexpr const char* CAST_NAME = "Dialog System";
    static constexpr const char* LINE_BREAK = "<br>";
    static constexpr int LINE_BREAK_LENGTH = 4;
    static constexpr int ICON_COUNT = int(CHARACTER_COUNT) * int(GENDER_COUNT) * int(EMOTION_COUNT);
    // Input actions: both are a press of A.
    static constexpr int INPUT_FINISH_CUE = 122;
    static constexpr int INPUT_NEXT_CUE = 123;

    enum State {
        STATE_READY = 0,
        STATE_LAYOUT_SLIDE_IN = 1,
        STATE_ICON_OUT = 2,  // never entered
        STATE_ICON_SLIDE_IN = 3,
        STATE_ICON_IN = 4,
        STATE_WAIT_NEXT = 5,
        STATE_ICON_SLIDE_OUT = 6,
        STATE_LAYOUT_SLIDE_OUT = 7,
    };

    // One page of a dialog.
    struct Cue {
        Cue() = default;
        ~Cue() = default;
        Cue(const Cue&) = delete;
        Cue& operator=(const Cue&) = delete;

        int textId = -1;
        String text;
        Character character = CHARACTER_AVATAR;
        Gender gender = GENDER_FEMALE;
        Emotion emotion = EMOTION_NEUTRAL;
        Portraitindex portraitindex = PORTRAITINDEX_LEFT;
        Cue* next = nullptr;  // owned
    };

    struct DialogInternal {
        DialogInternal() = default;
        ~DialogInternal() { Clear(); }
        DialogInternal(const DialogInternal&) = delete;
        DialogInternal& operator=(const DialogInternal&) = delete;

        // Deletes the cue list.
        void Clear();

        bool found = false;  // the file defines this dialog
        Cue* firstCue = nullptr;
        Cue* currentCue = nullptr;  // the cue on screen while this is the playing copy
    };

    // The panel's look, once for the whole program: the member "Settings" of
    // the cast "Dialog System", beside the text box and the two sprites.
    class Settings : public Singleton<Settings>, public Object {
    public:
        Settings() = default;
        ~Settings() override;

        // Defaults, then the text box and the sprites, all added to the cast
        // "Dialog System" (which the caller creates and loads).
        void Init();
        // Deletes the text box and the sprites, out of the cast first while it exists.
        void Exit();
        void Serialize(Serializer* serializer, const char* name) override;

        float timePerCharacter = 0.0f;
        float slideDuration = 0.0f;
        Vector2 layoutOutPosition{0.0f, 0.0f};
        Vector2 layoutInPosition{0.0f, 0.0f};
        Vector2 layoutButtonOffset[PORTRAITINDEX_COUNT];
        Vector2 iconOutPosition[PORTRAITINDEX_COUNT];
        Vector2 iconInPosition[PORTRAITINDEX_COUNT];
        Vector2 dialogTextOffset[PORTRAITINDEX_COUNT];
        GameText* dialogText = nullptr;          // owned; its size is the wrapping area
        GameSprite* layoutMiddleSprite = nullptr;  // owned: the panel
        GameSprite* layoutButtonSprite = nullptr;  // owned: the go-on marker
    };

    // Reads the dialogs, their texts and the 24 portraits.
    DialogSystem();
    virtual ~DialogSystem();
    DialogSystem(const DialogSystem&) = delete;
    DialogSystem& operator=(const DialogSystem&) = delete;

    virtual void Update(float seconds);
    virtual void Render2d();

    // Starts the dialog; the list stays the caller's. An id outside the
    // dialogs, a dialog the file does not define and one without cues are
    // refused with a warning and change nothing. Whether another dialog
    // plays is the caller's check.
    void Play(Dialog::Id id, const ParamString::ParamList& params);
    // The same with parameters given in order (linked, not copied).
    void Play(Dialog::Id id, std::initializer_list<ParamString::Param*> params);
    void Play(Dialog::Id id);
    // ID_NONE when nothing plays.
    Dialog::Id GetPlaying() const { return playingId; }
    // No current cue; the panel slides out.
    void Stop();

    // Those of the current cue, or -1 when there is none.
    Character GetCharacter() const;
    Gender GetGender() const;
    Emotion GetEmotion() const;
    // The avatar's entry is the player's gender again at each start.
    void SetCharacterGender(Character character, Gender gender);

    Texture* GetIconTexture(Character character, Gender gender, Emotion emotion) const;
    static int GetTextureIndex(Character character, Gender gender, Emotion emotion);
    // The portrait file of the speaker in the player's outfit.
    static String GetTexturePath(Character character, Gender gender, Emotion emotion, AvatarOutfit outfit);

    // Inspection.
    State GetState() const { return state; }
    float GetStateTime() const { return stateTime; }
    const DialogInternal& GetDialog(Dialog::Id id) const { return dialogs[id]; }
    const DialogInternal* GetPlayingDialog() const { return playingDialog; }
    const String& GetCurrentText() const { return currentText; }
    int GetCurrentLetter() const { return currentLetter; }
    float GetLetterTime() const { return letterTime; }
    const Vector2& GetLayoutPosition() const { return layoutPosition; }
    const Vector2& GetIconPosition() const { return iconPosition; }
    GameSprite* GetIconSprite() const { return iconSprite; }

    // The constructor's reading of "dialogs.xml" into the table (cues without
    // text) and its filling of the cue texts from the text table.
    static void LoadDialogs(DialogInternal (&table)[Dialog::ID_COUNT]);
    static void FillLocalizedText(DialogInternal (&table)[Dialog::ID_COUNT]);

private:
    void LoadIconsTextures();
    // The owned copy of the dialog, its texts with the parameters put in and
    // wrapped into pages of at most the lines the text box holds.
    DialogInternal* CreatePlayingDialog(Dialog::Id id, const ParamString::ParamList& params);
    void StartCue(Cue* cue);
    void SetState(State newState);
    void RevealText(float seconds);
    // The slide's progress 0..1; past 1 the slide has ended.
    float SlideProgress() const;

    DialogInternal dialogs[Dialog::ID_COUNT];
    Texture* iconsTextures[ICON_COUNT] = {};
    State state = STATE_READY;
    float stateTime = 0.0f;
    Dialog::Id playingId = Dialog::ID_NONE;
    DialogInternal* playingDialog = nullptr;
    String currentText;
    int currentLetter = 0;
    float letterTime = 0.0f;
    Vector2 layoutPosition{0.0f, 0.0f};
    Vector2 iconPosition{0.0f, 0.0f};
    GameSprite* iconSprite = nullptr;
    Gender characterGender[CHARACTER_COUNT] = {GENDER_FEMALE, GENDER_FEMALE, GENDER_FEMALE, GENDER_FEMALE};
};
