#pragma once
// The player's avatar choice: the character picked in the main menu and the
// outfit the current scene dresses it in. The avatar's model file and root
// bone follow from the two.

#include "Library/Base/Object.h"
#include "Library/Base/String.h"

class SaveGame;

enum AvatarCharacter {
    AVATAR_CHARACTER_FEMALE = 0,
    AVATAR_CHARACTER_MALE = 1,
    AVATAR_CHARACTER_COUNT = 2,
};

enum AvatarOutfit {
    AVATAR_OUTFIT_LIFE_VEST = 0,
    AVATAR_OUTFIT_OUTDOOR = 1,
    AVATAR_OUTFIT_VETERINARY = 2,
    AVATAR_OUTFIT_COUNT = 3,
};

enum Gender {
    GENDER_INVALID = -1,
    GENDER_FEMALE = 0,
    GENDER_UNSPECIFIED = 0,
    GENDER_MALE = 1,
    GENDER_COUNT = 2,
};

class AvatarData : public Object {
public:
    static const char* const MODEL_FILE_NAMES[GENDER_COUNT][AVATAR_OUTFIT_COUNT];
    // The models' root bones, which name their templates.
    static const char* const MODEL_NAMES[GENDER_COUNT][AVATAR_OUTFIT_COUNT];

    AvatarData();
    ~AvatarData() override;

    // Female, veterinary outfit.
    void Reset();

    // Male for any character above 0, else female.
    Gender GetGender() const;
    // "" while the outfit is outside the table.
    String GetModelFilename() const;
    String GetModelName() const;

    // An empty section: the record is in no cast.
    void Serialize(Serializer* serializer, const char* name) override;
    // Section "AvatarData": the character; the outfit is set by each scene
    // and not saved. A character out of range fails the read.
    void ProcessLoadSave(SaveGame& save);

    // Set by the main menu and the scenes.
    AvatarCharacter character;
    AvatarOutfit outfit;
};
