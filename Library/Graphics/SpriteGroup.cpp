/*
 * Forwards Update and Render to its unowned children in insertion order while the group is
 * visible, ignoring whether each child rebuilt.
 */
#include "Library/Graphics/SpriteGroup.h"

#include <algorithm>

void SpriteGroup::Remove(Sprite* sprite) {
    const auto found = std::find(children.begin(), children.end(), sprite);
    if (found != children.end()) {
        children.erase(found);
    }
}

bool SpriteGroup::Update(float seconds) {
    if (!isVisible) {
        return false;
    }
    for (Sprite* child : children) {
        child->Update(seconds);
    }
    return true;
}

void SpriteGroup::Render() {
    if (!isVisible) {
        return;
    }
    for (Sprite* child : children) {
        child->Render();
    }
}
