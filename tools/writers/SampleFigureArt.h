#pragma once
// Pictures of the sample figure that its model file stores coded, drawn here
// so that the tool that codes them and the tests that load them back see the
// same pixels.

#include <cstdint>
#include <vector>

#include "ModelRuntime/ZereTexture.h"

// The sheen over the figure's body cloth: soft stripes with a fading alpha,
// width x height R, G, B, A bytes (rows of width x 4).
std::vector<uint8_t> BodySheenPicture(int32_t width, int32_t height);

// The Zere coding of the sheen texture: version 1 with alpha.
constexpr int32_t BODY_SHEEN_ZERE_FLAGS = rig::ZereVersion1 | rig::ZereAlpha;
constexpr int32_t BODY_SHEEN_WIDTH = 64, BODY_SHEEN_HEIGHT = 32;
