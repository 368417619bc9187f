#pragma once
// Makes things float on the sea: every "Floating_" element of the level's
// cast bobs and tilts with the water surface each frame, and any caller (the
// boat, the wake, swimming animals, effects on the water) can ask where a
// floating body sits at a point of the sea and how it is turned, so that
// everything on the water rides the same waves.

#include <vector>

#include "Library/Base/Object.h"
#include "Library/Base/String.h"

class GameElement;
class Matrix3;
class Vector2;
class Vector3;
class WaterSurface;
struct WaveSums;

class FloatingObjectManager : public Object {
public:
    // A collected element and its heading when it was collected.
    struct FloatingObject {
        GameElement* element;  // owned by the "Level" cast
        float initialRotationY;
    };

    FloatingObjectManager() = default;
    // Deletes the records, not the elements.
    ~FloatingObjectManager() override;
    FloatingObjectManager(const FloatingObjectManager&) = delete;
    FloatingObjectManager& operator=(const FloatingObjectManager&) = delete;

    void Serialize(Serializer* serializer, const char* name) override;

    // Binds the water surface by name (first match over every cast), then
    // collects the floating objects.
    void InitAfterLoadAllSettings();
    void CollectFloatingObjects();
    // The water's own clock drives everything: seconds is not used.
    void Update(float seconds);
    // Places one element on the water, turned about the vertical by `turn`.
    void UpdateFloatingObject(GameElement& element, float turn) const;
    // The floating pose at sea point (position.x, position.y as z).
    void CalculatePositionAndRotation(const Vector2& position, float turn, Vector3& outPosition,
                                      Matrix3& outRotation, bool useAcceleration) const;
    // The same pose from the waves already summed at that point (the height
    // and normal at positionTimeOffset, the acceleration and its normal at
    // accelerationTimeOffset), on the bound surface's level.
    void CalculatePositionAndRotation(const Vector2& position, float turn, const WaveSums& sums,
                                      Vector3& outPosition, Matrix3& outRotation, bool useAcceleration) const;

    // The heading that BuildRotationY turns back into the element's rotation.
    static float CalculateHeading(const GameElement& element);

    std::vector<FloatingObject*> floatingObjects;  // records owned
    String waterSurfaceName = "WaterSurface";
    WaterSurface* waterSurface = nullptr;  // not owned
    float accelerationUpPositionInfluenceFactor = 0.5f;
    float accelerationDownPositionInfluenceFactor = 1.0f;
    float accelerationRotationInfluenceFactor = 0.25f;
    float positionTimeOffset = -0.1f;
    float accelerationTimeOffset = 0.0f;

private:
    void DeleteRecords();
};
