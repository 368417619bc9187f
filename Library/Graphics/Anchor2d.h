#pragma once
// Where a sprite's position lies on its rectangle: a point in the sprite's own
// unscaled units from the rectangle's top-left corner (x right, y down),
// which is also the centre of its rotation and scaling. Each axis is aligned
// to an edge, the middle, or a custom coordinate.

#include "Library/Math/Vector2.h"

class Anchor2d {
public:
    enum HAlign {
        HALIGN_CUSTOM = 0,
        HALIGN_CENTER = 1,
        HALIGN_LEFT = 2,
        HALIGN_RIGHT = 3,
    };

    enum VAlign {
        VALIGN_CUSTOM = 0,
        VALIGN_CENTER = 1,
        VALIGN_TOP = 2,
        VALIGN_BOTTOM = 3,
    };

    static const Anchor2d CENTER;
    static const Anchor2d TOP_LEFT;
    static const Anchor2d MIDDLE_LEFT;
    static const Anchor2d BOTTOM_LEFT;
    static const Anchor2d TOP_RIGHT;
    static const Anchor2d MIDDLE_RIGHT;
    static const Anchor2d BOTTOM_RIGHT;

    // Left and top, at (0, 0).
    Anchor2d() : hAlign(HALIGN_LEFT), vAlign(VALIGN_TOP), anchor(0.0f, 0.0f) {}
    // The point stays (0, 0) until the next Update.
    Anchor2d(HAlign h, VAlign v) : hAlign(h), vAlign(v), anchor(0.0f, 0.0f) {}
    // A custom point on both axes.
    Anchor2d(float x, float y) : hAlign(HALIGN_CUSTOM), vAlign(VALIGN_CUSTOM), anchor(x, y) {}

    // Places the point for a rectangle of this size: an edge, the middle or
    // (custom) as it is, per axis.
    void Update(float width, float height);
    // One axis's alignment and coordinate, without Update.
    void SetHAlign(HAlign h, float x) {
        hAlign = h;
        anchor.x = x;
    }
    void SetVAlign(VAlign v, float y) {
        vAlign = v;
        anchor.y = y;
    }

    HAlign hAlign;
    VAlign vAlign;
    Vector2 anchor;
};
