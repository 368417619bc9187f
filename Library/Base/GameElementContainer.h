#pragma once
// The game elements that the cast manager created from cast files, sorted by
// how they are drawn: opaque, transparent (alpha-tested or alpha-blended), and
// independent (updated and drawn by their own managers). The game states draw
// the first two lists at their points in the frame; nothing is sorted per
// frame. The container never creates or deletes an element.

#include <vector>

class GameElementBase;
class Ray;

class GameElementContainer {
public:
    // Elements nearer than this to a picking ray's line are candidates.
    static constexpr float PICK_DISTANCE = 2.0f;

    GameElementContainer() = default;
    ~GameElementContainer();
    GameElementContainer(const GameElementContainer&) = delete;
    GameElementContainer& operator=(const GameElementContainer&) = delete;

    // Appends the element to the list its flags choose; duplicates are not checked.
    void Add(GameElementBase* element);
    // Removes the first occurrence from the list its flags choose now. An
    // element whose flags changed since it was added is looked for in the
    // other lists too, so that no deleted element stays behind.
    void Delete(GameElementBase* element);
    // The first element of that name (case-sensitive) in the opaque, then the
    // transparent, then the independent list; null when none.
    GameElementBase* Find(const char* name) const;
    // The index-th nearest element (0 the nearest) whose position lies within
    // PICK_DISTANCE of the ray's infinite line, measured from the origin
    // along the line without sign; null when there are not that many.
    GameElementBase* Find(const Ray& ray, int index) const;
    // Forgets every element and gives the lists' storage back.
    void Destroy();

    void RenderOpaque();
    void RenderTransparent();
    // Opaque, then transparent elements; independent ones are left to their owners.
    void Update(float seconds);

    const std::vector<GameElementBase*>& GetOpaque() const { return gameElementsOpaque; }
    const std::vector<GameElementBase*>& GetTransparent() const { return gameElementsTransparent; }
    const std::vector<GameElementBase*>& GetIndependent() const { return gameElementsIndependent; }

private:
    std::vector<GameElementBase*>& ListFor(const GameElementBase* element);

    std::vector<GameElementBase*> gameElementsOpaque;
    std::vector<GameElementBase*> gameElementsTransparent;
    std::vector<GameElementBase*> gameElementsIndependent;
};
