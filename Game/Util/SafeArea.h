#pragma once
// Four half-dark bars over the border of the virtual screen that the
// television may cut off: a layout aid for developers.

#include "Library/Base/Singleton.h"

class QuadSprite;

class SafeArea : public Singleton<SafeArea> {
public:
    SafeArea();
    ~SafeArea() override;
    SafeArea(const SafeArea&) = delete;
    SafeArea& operator=(const SafeArea&) = delete;

    void Render();

    QuadSprite* upperBarSprite;
    QuadSprite* lowerBarSprite;
    QuadSprite* leftBarSprite;
    QuadSprite* rightBarSprite;
};
