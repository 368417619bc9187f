/*
 * Defines the seven named anchors and places an anchor on a rectangle from its two alignments.
 */
#include "Library/Graphics/Anchor2d.h"

const Anchor2d Anchor2d::CENTER(HALIGN_CENTER, VALIGN_CENTER);
const Anchor2d Anchor2d::TOP_LEFT(HALIGN_LEFT, VALIGN_TOP);
const Anchor2d Anchor2d::MIDDLE_LEFT(HALIGN_LEFT, VALIGN_CENTER);
const Anchor2d Anchor2d::BOTTOM_LEFT(HALIGN_LEFT, VALIGN_BOTTOM);
const Anchor2d Anchor2d::TOP_RIGHT(HALIGN_RIGHT, VALIGN_TOP);
const Anchor2d Anchor2d::MIDDLE_RIGHT(HALIGN_RIGHT, VALIGN_CENTER);
const Anchor2d Anchor2d::BOTTOM_RIGHT(HALIGN_RIGHT, VALIGN_BOTTOM);

// Each axis is set on its own, and a custom axis keeps its coordinate: for a 64 by 32 rectangle,
// CENTER gives (32, 16) and BOTTOM_RIGHT gives (64, 32).
void Anchor2d::Update(float width, float height) {
    switch (hAlign) {
        case HALIGN_LEFT: anchor.x = 0.0f; break;
        case HALIGN_CENTER: anchor.x = width * 0.5f; break;
        case HALIGN_RIGHT: anchor.x = width; break;
        case HALIGN_CUSTOM: break;
    }
    switch (vAlign) {
        case VALIGN_TOP: anchor.y = 0.0f; break;
        case VALIGN_CENTER: anchor.y = height * 0.5f; break;
        case VALIGN_BOTTOM: anchor.y = height; break;
        case VALIGN_CUSTOM: break;
    }
}
