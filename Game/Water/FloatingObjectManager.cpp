/*
 * Binds a water surface by name and collects the level's "Floating_" game elements with their
 * starting headings. While a surface is bound, each Update rewrites every collected element's
 * height and rotation from the waves at its x and z. The pose comes from one wave pass that sums
 * height, normal, acceleration and acceleration normal. Height plus a lift from the acceleration
 * gives y, and the normal, bent by the acceleration normal, gives a tilt that is combined with the
 * element's turn about the vertical. Without a bound surface, Update does nothing and a queried
 * pose is level at height 0.
 */
#include "Game/Water/FloatingObjectManager.h"

#include <algorithm>
#include <cmath>

#include "Game/Water/WaterSurface.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/GameElements/GameElement.h"
#include "Library/Math/Matrix3.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Quaternion.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"

namespace {

constexpr const char* FLOATING_PREFIX = "Floating_";
constexpr const char* LEVEL_CAST_NAME = "Level";

// Rounding can push a unit component just past 1.
float SafeAcos(float value) { return std::acos(std::clamp(value, -1.0f, 1.0f)); }

}  // namespace

FloatingObjectManager::~FloatingObjectManager() { DeleteRecords(); }

void FloatingObjectManager::DeleteRecords() {
    for (FloatingObject* record : floatingObjects) {
        delete record;
    }
    floatingObjects.clear();
}

void FloatingObjectManager::Serialize(Serializer* s, const char* name) {
    s->Section("FloatingObjectManager", name);
    s->Hint("tooltip", "Name of the water surface the objects float on");
    s->Update("WaterSurface name", waterSurfaceName);
    s->Hint("tooltip", "How far a positive wave acceleration lifts a body");
    s->Update("Acceleration Up Position Influence Factor", &accelerationUpPositionInfluenceFactor);
    s->Hint("tooltip", "How far a negative wave acceleration lowers a body");
    s->Update("Acceleration Down Position Influence Factor", &accelerationDownPositionInfluenceFactor);
    s->Hint("tooltip", "Weight of the acceleration normal in the tilt");
    s->Update("Acceleration Rotation Influence Factor", &accelerationRotationInfluenceFactor);
    s->Hint("tooltip", "Time offset (seconds) of the height and normal");
    s->Update("Position Time Offset", &positionTimeOffset);
    s->Hint("tooltip", "Time offset (seconds) of the acceleration");
    s->Update("Acceleration Time Offset", &accelerationTimeOffset);
    s->SectionEnd();
}

void FloatingObjectManager::InitAfterLoadAllSettings() {
    waterSurface = nullptr;
    CastManager* casts = CastManager::Instance();
    Object* found = nullptr;
    // The outer loop stops after the first cast that holds a match, and the inner break stops at
    // the first match within it.
    for (int c = 0; c < casts->GetCastCount() && !found; ++c) {
        Cast* cast = casts->GetCast(c);
        for (int m = 0; m < cast->GetMemberCount(); ++m) {
            Object* object = cast->GetMember(m)->object;
            const char* objectName = object ? object->GetName() : nullptr;
            if (objectName && waterSurfaceName.Compare(objectName) == 0) {
                found = object;
                break;
            }
        }
    }
    // The first object of that name decides, whatever it is.
    waterSurface = dynamic_cast<WaterSurface*>(found);
    CollectFloatingObjects();
}

void FloatingObjectManager::CollectFloatingObjects() {
    // The list is emptied first, so calling this again replaces the records instead of adding
    // duplicates.
    DeleteRecords();
    Cast* level = CastManager::Instance()->GetCast(LEVEL_CAST_NAME);
    if (!level) {
        return;
    }
    for (int m = 0; m < level->GetMemberCount(); ++m) {
        Object* object = level->GetMember(m)->object;
        // Members without an object or a name, or whose name lacks the prefix, are skipped, as are
        // matches that are not GameElements.
        if (!object || !object->GetName() || !String(object->GetName()).StartsWith(FLOATING_PREFIX)) {
            continue;
        }
        GameElement* element = dynamic_cast<GameElement*>(object);
        if (!element) {
            continue;
        }
        // The heading is taken only once, here; later updates reuse it, so the element keeps this
        // turn about the vertical while the waves change its tilt and height.
        floatingObjects.push_back(new FloatingObject{element, CalculateHeading(*element)});
    }
}

float FloatingObjectManager::CalculateHeading(const GameElement& element) {
    Vector3 right = element.GetMatrix().GetRotation().GetRightVector();
    // Projected onto the horizontal plane: a right vector of (0, 0, 1) gives acos 0 = π/2 and,
    // with z positive, a heading of -π/2; (0, 0, -1) gives +π/2.
    right.y = 0.0f;
    right.Normalize();
    const float heading = SafeAcos(right.x);
    return right.z > 0.0f ? -heading : heading;
}

void FloatingObjectManager::Update(float /*seconds*/) {
    if (!waterSurface) {
        return;
    }
    for (const FloatingObject* record : floatingObjects) {
        UpdateFloatingObject(*record->element, record->initialRotationY);
    }
}

void FloatingObjectManager::UpdateFloatingObject(GameElement& element, float turn) const {
    if (!waterSurface) {
        return;
    }
    // The element's x and z are kept; only its height and rotation are replaced.
    Matrix4 matrix = element.GetMatrix();
    const Vector3 translation = matrix.GetTranslation();
    Vector3 position;
    Matrix3 rotation;
    CalculatePositionAndRotation(Vector2(translation.x, translation.z), turn, position, rotation, true);
    matrix.SetTranslation(position.x, position.y, position.z);
    matrix.SetRotation(rotation);
    element.SetMatrix(matrix);
    element.isMatrixDirty = true;
}

void FloatingObjectManager::CalculatePositionAndRotation(const Vector2& position, float turn, Vector3& outPosition,
                                                         Matrix3& outRotation, bool useAcceleration) const {
    // Both sums in one pass over the waves: the point's cells and each
    // wave's slope factor are shared.
    WaveSums sums;
    // Without a surface the sums stay default-constructed, and the overload below ignores them.
    if (waterSurface) {
        waterSurface->SumWaves<WaterSurface::TableSine, WaterSurface::WAVE_HEIGHT | WaterSurface::WAVE_ACCELERATION>(
            position, positionTimeOffset, accelerationTimeOffset, sums);
    }
    CalculatePositionAndRotation(position, turn, sums, outPosition, outRotation, useAcceleration);
}

void FloatingObjectManager::CalculatePositionAndRotation(const Vector2& position, float turn, const WaveSums& sums,
                                                         Vector3& outPosition, Matrix3& outRotation,
                                                         bool useAcceleration) const {
    if (!waterSurface) {
        // Callers only ask where a surface was found; a calm answer otherwise.
        outPosition = Vector3(position.x, 0.0f, position.y);
        outRotation = Matrix3::IDENTITY;
        return;
    }
    float lift = 0.0f;
    if (useAcceleration) {
        // With acceleration 2 and the default up factor 0.5 the lift is 1; with -2 and the down
        // factor 1.0 it is -2, so dips pull down harder than rises lift up.
        lift = sums.acceleration * (sums.acceleration > 0.0f ? accelerationUpPositionInfluenceFactor
                                                             : accelerationDownPositionInfluenceFactor);
    }
    outPosition = Vector3(position.x, waterSurface->waterLevel + waterSurface->K + sums.height + lift, position.y);
    Vector3 normal = sums.normal;
    if (useAcceleration) {
        // With factor 0.25, a normal of (0, 1, 0) and an acceleration normal of (1, 0, 0) sum to
        // (0.25, 1, 0) before normalizing, which tilts the body toward x.
        normal = normal + sums.accelerationNormal * accelerationRotationInfluenceFactor;
        normal.Normalize();
    }
    Matrix3 turnMatrix;
    turnMatrix.BuildRotationY(turn);
    // The tilt that brings the body's up axis onto the normal.
    Vector3 axis = Vector3(0.0f, 1.0f, 0.0f).CrossProduct(normal);
    // An upright normal (0, 1, 0) gives a zero cross product, which has no direction and is left
    // as it is; its angle is then 0, so the tilt is the identity.
    if (axis.x != 0.0f || axis.y != 0.0f || axis.z != 0.0f) {
        axis.Normalize();
    }
    const float angle = SafeAcos(normal.y);
    const Matrix3 tilt = angle != 0.0f ? Quaternion(axis, angle).BuildMatrix() : Matrix3::IDENTITY;
    outRotation = turnMatrix * tilt;
}
