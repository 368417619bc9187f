#pragma once
// The on-screen pointer that follows the remote: thirteen looks, each an
// animated sprite of the cast "Cursor", with a cross-fade on a change of look.
// The whole cursor also fades out while controller input is off (every state
// switch) and back in when it returns. The main program updates it last in
// every frame and draws it after the 2D layers unless a scene draws it itself.
//
// Its sprites exist only between Settings::Init and Settings::Exit (the game's
// start-up comes after the first state); until then every operation treats
// them as absent: nothing is drawn, frame 0, white.

#include "Library/Base/Object.h"
#include "Library/Base/Singleton.h"
#include "Library/Graphics/Fadeable.h"
#include "Library/Util/Color.h"

class AnimatedSprite;

class Cursor : public Singleton<Cursor>, public Fadeable {
public:
    enum Type {
        TYPE_NORMAL = 0,
        TYPE_RADAR = 1,
        TYPE_GRAPPLING = 2,
        TYPE_CLEAN_ANIMAL = 3,
        TYPE_CLEAN_SHELTER = 4,
        TYPE_FEED = 5,
        TYPE_STROKE = 6,
        TYPE_PUSH_BUTTON = 7,
        TYPE_CLEAN_WOUND = 8,
        TYPE_RESPIRATION = 9,
        TYPE_WEIGHING = 10,
        TYPE_BEAM = 11,
        TYPE_CROSSHAIR = 12,
        TYPE_COUNT = 13,
        TYPE_NONE = 14,     // no cursor is shown
        TYPE_INVALID = 15,  // no change pending
    };

    // The member names of the sprites in the cast "Cursor", by type.
    static const char* const TYPE_NAMES[TYPE_COUNT];

    // The looks, read from "Cursor.txt".
    class Settings : public Singleton<Settings>, public Object {
    public:
        static constexpr const char* CAST_NAME = "Cursor";

        ~Settings() override;
        // Creates the sprites and joins the cast "Cursor" ("Settings" and each
        // sprite under its TYPE_NAMES entry).
        void Init();
        // Leaves the cast and deletes the sprites.
        void Exit();
        // A section "Settings" with "Fade Time".
        void Serialize(Serializer* serializer, const char* name) override;

        float fadeTime = 0.3f;  // read, not used: the cursor fades with its own time
        AnimatedSprite* sprite[TYPE_COUNT] = {};
    };

    struct CursorBackup {
        int type = TYPE_NORMAL;
        int frame = 0;
        Color color = Color::WHITE;
        bool playing = false;
        bool customRender = false;
    };

    Cursor() = default;

    void Update(float seconds);
    // The current look with its own fade times the whole cursor's.
    void Render();
    // The pending type while a change is pending, else the current one.
    Type GetType() const;
    // With `immediate` the new look shows at once; otherwise the old one fades
    // out first and the new one fades in.
    void SetType(Type type, bool immediate);
    // The look of GetType(): frame, colour and whether it plays.
    int GetFrame() const;
    void SetFrame(int frame);
    Color GetColor() const;
    void SetColor(const Color& color);
    bool IsPlaying() const;
    void SetPlaying(bool playing);
    // Set: the main program leaves the drawing to the scene.
    bool IsCustomRender() const { return customRender; }
    void SetCustomRender(bool on) { customRender = on; }
    CursorBackup GetCursorBackup() const;
    void SetCursorBackup(const CursorBackup& backup, bool immediate);
    // 0 to 12 and TYPE_NONE.
    static bool IsValidType(Type type);

    // The sprite of a drawable type, or null (TYPE_COUNT and above, or before
    // the looks exist).
    static AnimatedSprite* GetSprite(int type);
    Type GetCurrentType() const { return currentType; }
    Type GetQueuedType() const { return queuedType; }

private:
    Type currentType = TYPE_NORMAL;
    Type queuedType = TYPE_INVALID;
    bool customRender = false;
};
