#pragma once
// The player character of the walkable outdoor scenes and the states it can
// be in (the outdoor scenes' saved record keeps one).

class Avatar {
public:
    enum AvatarState {
        AVATAR_STATE_WALKING = 0,
        AVATAR_STATE_COUNT = 1,
    };
};
