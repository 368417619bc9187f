#pragma once
// Sprites updated and drawn together, in the order they were added. The
// group's own position, scale and rotation do not reach its children.

#include <vector>

#include "Library/Graphics/Sprite.h"

class SpriteGroup : public Sprite {
public:
    // Not owned.
    void Add(Sprite* sprite) { children.push_back(sprite); }
    // The first occurrence, if any.
    void Remove(Sprite* sprite);
    int GetCount() const { return static_cast<int>(children.size()); }

    // Every child's update, unless the group is hidden (then false).
    bool Update(float seconds) override;
    // Every child, while the group is visible.
    void Render() override;

private:
    std::vector<Sprite*> children;
};
