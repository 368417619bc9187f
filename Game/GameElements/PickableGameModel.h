#pragma once
// A game model whose body parts the pointer can hit: each material of each
// mesh is assigned a body part by name, and a pick answers the part under
// the pointer or an averaged surface point and normal around it.

#include <vector>

#include "Game/GameModel.h"
#include "Library/Collision/MeshPicker.h"
#include "Library/Math/Vector2.h"

class PickableGameModel : public GameModel {
public:
    enum TBodyPart {
        EBodyPartFrontLegs = 0,
        EBodyPartWhiskers,
        EBodyPartRearLegs,
        EBodyPartAbdomen,
        EBodyPartWings,
        EBodyPartMouth,
        EBodyPartChest,
        EBodyPartTail,
        EBodyPartRear,
        EBodyPartNose,
        EBodyPartNeck,
        EBodyPartHead,
        EBodyPartEyes,
        EBodyPartEars,
        EBodyPartBack,
        EBodyPartUnknown,
        EBodyPartCount = EBodyPartUnknown,
    };
    static const char* const BODY_PART_NAMES[EBodyPartCount + 1];

    explicit PickableGameModel(RigModel* rigModel);
    ~PickableGameModel() override;

    void GenerateBodyPartTranslationTable();
    TBodyPart FindBodyPartFromName(const String& name) const;
    static TBodyPart GetBodyPartFromString(const String& name);
    static String GetBodyPartName(TBodyPart part);

    TBodyPart DoPickTest(float x, float y);
    // Leaves both unchanged when nothing is hit.
    void CalculatePickData(Vector2 pointer, Vector3& position, Vector3& normal);

    // The table entry of a batch of a mesh; unknown beyond the mesh's materials.
    TBodyPart GetBodyPart(int mesh, int batch) const;

private:
    // Picks the mesh at the pointer; the batch hit, or -1.
    int PickBatch(int mesh, const Vector2& pointer);

    MeshPicker iMeshPicker;
    std::vector<int> iMeshBodyPartTranslationTableOffset;
    std::vector<int> iMeshMaterialCount;
    std::vector<TBodyPart> iBodyPartTranslationTable;
};
