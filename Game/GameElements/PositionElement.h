#pragma once
// A named matrix in a level's settings, read by other code as a position and
// orientation. Settings files create it by class name.

#include "Library/GameElements/GameElement.h"

class PositionElement : public GameElement {
public:
    // Section "PositionElement" with the one key "Matrix".
    void Serialize(Serializer* serializer, const char* name) override;
    void Render() override {}
    void Update(float) override {}
};
