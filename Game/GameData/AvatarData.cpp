/*
 * Keeps the avatar's character and outfit and turns them into the model to load: GetGender folds
 * the character into a table row, and the outfit picks the column of MODEL_FILE_NAMES or
 * MODEL_NAMES. Only the character goes through the save.
 */
#include "Game/GameData/AvatarData.h"

#include "Game/SaveGame/SaveGame.h"

const char* const AvatarData::MODEL_FILE_NAMES[GENDER_COUNT][AVATAR_OUTFIT_COUNT] = {
    {"<CP>/models/MainCharacter_Female_Wetsuit.rig", "<CP>/models/MainCharacter_Female_Outdoor.rig",
     "<CP>/models/MainCharacter_Female_Vet.rig"},
    {"<CP>/models/MainCharacter_Male_Wetsuit.rig", "<CP>/models/MainCharacter_Male_Outdoor.rig",
     "<CP>/models/MainCharacter_Male_Vet.rig"},
};

const char* const AvatarData::MODEL_NAMES[GENDER_COUNT][AVATAR_OUTFIT_COUNT] = {
    {"MainCharacter_Female_RigRootBone", "MainCharacter_Female_RigRootBone", "MainCharacter_Female_RigRootBone"},
    {"MainCharacter_Male_RigRootBone", "MainCharacter_Male_RigRootBone", "MainCharacter_Male_RigRootBone"},
};

AvatarData::AvatarData() { Reset(); }

AvatarData::~AvatarData() = default;

void AvatarData::Reset() {
    character = AVATAR_CHARACTER_FEMALE;
    outfit = AVATAR_OUTFIT_VETERINARY;
}

Gender AvatarData::GetGender() const { return character > 0 ? GENDER_MALE : GENDER_FEMALE; }

String AvatarData::GetModelFilename() const {
    // The outfit is a public field that any code may set, so it is checked before it indexes a
    // column. The row needs no check because GetGender only answers GENDER_FEMALE or GENDER_MALE.
    if (outfit < 0 || outfit >= AVATAR_OUTFIT_COUNT) {
        return String();
    }
    return MODEL_FILE_NAMES[GetGender()][outfit];
}

String AvatarData::GetModelName() const {
    if (outfit < 0 || outfit >= AVATAR_OUTFIT_COUNT) {
        return String();
    }
    return MODEL_NAMES[GetGender()][outfit];
}

void AvatarData::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("AvatarData", name);
    serializer->SectionEnd();
}

void AvatarData::ProcessLoadSave(SaveGame& save) {
    save.BeginSection("AvatarData");
    // Writing sends this copy out. Reading lands in it, and the character changes only after the
    // range check, so a failed read keeps the old character.
    int saved = character;
    save.Update(&saved);
    if (save.IsReading() && !save.WasError()) {
        if (saved < 0 || saved >= AVATAR_CHARACTER_COUNT) {
            save.FailRead("avatar character");
        } else {
            character = static_cast<AvatarCharacter>(saved);
        }
    }
    save.EndSection();
}
