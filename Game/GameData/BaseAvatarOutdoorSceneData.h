#pragma once
// Where the avatar stood in the outdoor scenes: kept while the player is
// elsewhere, so that returning to the main area or the beach puts the avatar
// back where it was. Every new day starts it at the start position.

#include "Game/Character/Avatar.h"
#include "Library/Math/Vector3.h"

class SaveGame;

class BaseAvatarOutdoorSceneData {
public:
    static const Vector3 avatarStartPosition;

    BaseAvatarOutdoorSceneData();

    // The start position, facing π, walking, no new day.
    void Reset();

    void SetAvatarPosition(const Vector3& position) { avatarPosition = position; }
    const Vector3& GetAvatarPosition() const { return avatarPosition; }
    // Radians about the vertical axis.
    void SetAvatarOrientation(float orientation) { iAvatarOrientation = orientation; }
    float GetAvatarOrientation() const { return iAvatarOrientation; }
    void SetAvatarState(Avatar::AvatarState state) { avatarState = state; }
    Avatar::AvatarState GetAvatarState() const { return avatarState; }
    void SetNewDay(bool newDay) { wasNewDay = newDay; }
    bool WasNewDay() const { return wasNewDay; }

    // Section "BaseAvatarOutdoorSceneData": position x, y, z, orientation,
    // state. A value that is not finite or a state out of range fails the
    // read and leaves the record as it was.
    void ProcessLoadSave(SaveGame& save);

private:
    Vector3 avatarPosition;
    float iAvatarOrientation;
    Avatar::AvatarState avatarState;
    bool wasNewDay;
};
