/*
 * Holds the avatar's last outdoor position, facing and movement state between scenes and carries
 * them through the save. Every value read is checked before it replaces the stored one.
 */
#include "Game/GameData/BaseAvatarOutdoorSceneData.h"

#include <cmath>

#include "Game/SaveGame/SaveGame.h"
#include "Library/Math/MathUtil.h"

const Vector3 BaseAvatarOutdoorSceneData::avatarStartPosition(-2.0025f, 0.0f, 12.153f);

// Reset overwrites this zero position at once; the initialiser only gives the member a defined
// value first.
BaseAvatarOutdoorSceneData::BaseAvatarOutdoorSceneData() : avatarPosition(0.0f, 0.0f, 0.0f) { Reset(); }

void BaseAvatarOutdoorSceneData::Reset() {
    avatarPosition = avatarStartPosition;
    iAvatarOrientation = Math::PI;
    avatarState = Avatar::AVATAR_STATE_WALKING;
    wasNewDay = false;
}

void BaseAvatarOutdoorSceneData::ProcessLoadSave(SaveGame& save) {
    save.BeginSection("BaseAvatarOutdoorSceneData");
    // Read into copies: the record changes only when every value is in range.
    Vector3 position = avatarPosition;
    float orientation = iAvatarOrientation;
    int state = avatarState;
    // Reading and writing share this order of five values, so changing it breaks profiles already
    // stored.
    save.Update(&position.x);
    save.Update(&position.y);
    save.Update(&position.z);
    save.Update(&orientation);
    save.Update(&state);
    if (save.IsReading() && !save.WasError()) {
        // The checks run in this order, so only the first bad value is named in the failure.
        // std::isfinite rejects both NaN and infinities.
        if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
            save.FailRead("avatar position");
        } else if (!std::isfinite(orientation)) {
            save.FailRead("avatar orientation");
        } else if (state < 0 || state >= Avatar::AVATAR_STATE_COUNT) {
            save.FailRead("avatar state");
        } else {
            avatarPosition = position;
            iAvatarOrientation = orientation;
            avatarState = static_cast<Avatar::AvatarState>(state);
        }
    }
    save.EndSection();
}
