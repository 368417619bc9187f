/*
 * Three vectors hold the elements, and ListFor picks from each element's flags the one it joins;
 * Add and Delete both go through it. Name lookup and ray picking scan the opaque, transparent and
 * independent lists in that order, so earlier lists win ties. Rendering and updating walk the
 * lists by index and skip the independent list.
 */
#include "Library/Base/GameElementContainer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Library/Base/FreeVector.h"
#include "Library/GameElements/GameElementBase.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Ray.h"

namespace {

// Removes only the first match; false tells Delete to search the other lists.
bool RemoveFirst(std::vector<GameElementBase*>& list, GameElementBase* element) {
    auto found = std::find(list.begin(), list.end(), element);
    if (found == list.end()) {
        return false;
    }
    list.erase(found);
    return true;
}

}  // namespace

GameElementContainer::~GameElementContainer() { Destroy(); }

std::vector<GameElementBase*>& GameElementContainer::ListFor(const GameElementBase* element) {
    // The independent flag takes precedence, so an independent element with transparency still
    // joins the independent list.
    if (element->isIndependent) {
        return gameElementsIndependent;
    }
    if (!element->hasTransparency && !element->hasTranslucency) {
        return gameElementsOpaque;
    }
    return gameElementsTransparent;
}

void GameElementContainer::Add(GameElementBase* element) {
    if (element) {
        ListFor(element).push_back(element);
    }
}

void GameElementContainer::Delete(GameElementBase* element) {
    if (!element) {
        return;
    }
    std::vector<GameElementBase*>& chosen = ListFor(element);
    // The chosen list is tried first; the loop below covers elements whose flags changed after
    // Add.
    if (RemoveFirst(chosen, element)) {
        return;
    }
    for (std::vector<GameElementBase*>* list : {&gameElementsOpaque, &gameElementsTransparent, &gameElementsIndependent}) {
        if (list != &chosen && RemoveFirst(*list, element)) {
            return;
        }
    }
}

GameElementBase* GameElementContainer::Find(const char* name) const {
    if (!name) {
        return nullptr;
    }
    for (const std::vector<GameElementBase*>* list : {&gameElementsOpaque, &gameElementsTransparent, &gameElementsIndependent}) {
        for (GameElementBase* element : *list) {
            const char* elementName = element->GetName();
            if (elementName && std::strcmp(elementName, name) == 0) {
                return element;
            }
        }
    }
    return nullptr;
}

// t projects the position onto the line, and dividing by the squared length means the direction
// need not be unit length. Example: origin (0,0,0), direction (2,0,0) and position (4,1,0) give t
// = 8 / 4 = 2 and nearest (4,0,0). The distance to the line is 1, below PICK_DISTANCE, so it is a
// hit at distance 4.
GameElementBase* GameElementContainer::Find(const Ray& ray, int index) const {
    const Vector3& origin = ray.origin;
    const Vector3& direction = ray.direction;
    const float directionSquared = direction.GetSquaredLength();
    // A zero direction would divide by zero, and a negative index never selects a hit.
    if (index < 0 || directionSquared <= 0.0f) {
        return nullptr;
    }
    std::vector<std::pair<GameElementBase*, float>> hits;
    for (const std::vector<GameElementBase*>* list : {&gameElementsOpaque, &gameElementsTransparent, &gameElementsIndependent}) {
        for (GameElementBase* element : *list) {
            const Vector3 position = element->GetMatrix().GetTranslation();
            const float t = direction.DotProduct(position - origin) / directionSquared;
            const Vector3 nearest = origin + direction * t;
            if ((position - nearest).GetLength() < PICK_DISTANCE) {
                hits.emplace_back(element, (nearest - origin).GetLength());
            }
        }
    }
    // Checked before sorting, so too few hits cost no sort.
    if (index >= static_cast<int>(hits.size())) {
        return nullptr;
    }
    // Stable: among equal distances the earlier list and position win.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 1; i < hits.size(); ++i) {
            if (hits[i - 1].second > hits[i].second) {
                std::swap(hits[i - 1], hits[i]);
                swapped = true;
            }
        }
    }
    return hits[static_cast<size_t>(index)].first;
}

// The elements themselves are not deleted; the destructor calls this too.
void GameElementContainer::Destroy() {
    FreeVector(gameElementsOpaque);
    FreeVector(gameElementsTransparent);
    FreeVector(gameElementsIndependent);
}

// By index: an element may add elements to the container while it runs.
void GameElementContainer::RenderOpaque() {
    for (size_t i = 0; i < gameElementsOpaque.size(); ++i) {
        gameElementsOpaque[i]->Render();
    }
}

void GameElementContainer::RenderTransparent() {
    for (size_t i = 0; i < gameElementsTransparent.size(); ++i) {
        gameElementsTransparent[i]->Render();
    }
}

// The size is read on each pass, so elements appended during the loop are updated in the same
// call.
void GameElementContainer::Update(float seconds) {
    for (size_t i = 0; i < gameElementsOpaque.size(); ++i) {
        gameElementsOpaque[i]->Update(seconds);
    }
    for (size_t i = 0; i < gameElementsTransparent.size(); ++i) {
        gameElementsTransparent[i]->Update(seconds);
    }
}
