/*
 * Keeps a global table of bone deformers and picks one for a pair of vertex layouts.
 * FindBoneDeformerFor fills the table on its first call. It then scans the table in order for an
 * entry of the asked deformation type whose layouts equal the caller's or, for prefix entries,
 * begin them with tails that FitTails accepts. It hands back the entry with a tail word count and
 * both full layout sizes. NewMeshDeformer stores that choice in an allocated block, and
 * DeformVertices runs its routines over a vertex array.
 */
#include "ModelRuntime/Deformer.h"

#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"

namespace rig {

namespace {

// Global, filled on the first lookup; the runtime runs on the game thread only.
bone_deformer boneDeformers[MAX_BONE_DEFORMERS];
// Entries in use; 0 makes the next lookup register the routines again.
int32_t boneDeformerCount = 0;

// The tails of two layouts that begin with an entry's layouts: fits, and the
// words to copy.
bool FitTails(const bone_deformer& entry, const data_type_definition* sourceTail,
              const data_type_definition* destTail, bool allowUncopiedTail, int32_t& tailCount) {
    const int32_t sourceTailSize = GetTotalObjectSize(sourceTail);
    const int32_t destTailSize = GetTotalObjectSize(destTail);
    // Equal tail sizes copy the whole tail as 32-bit words; for example, two 12-byte tails give
    // tailCount 3, while two 6-byte tails are refused for not being whole words.
    if (sourceTailSize == destTailSize) {
        if (sourceTailSize % 4 != 0) {
            return false;
        }
        tailCount = sourceTailSize / 4;
        // Size alone decides this fit; tails of equal size but different layout only draw a
        // warning.
        if (!DataTypesAreEqual(sourceTail, destTail)) {
            RIG_WARNING(DeformerLogMessage,
                        "Using deformer whose tail copy size matches, but whose layout may not be correct.");
        }
        return true;
    }
    // Tails of different sizes need both the entry's permission and the caller's.
    if (!entry.UnevenTailsAllowed || !allowUncopiedTail) {
        return false;
    }
    // The destination's tail is copied when the source's begins with it;
    // otherwise it is left as the destination holds it.
    if (!DataTypeBeginsWith(sourceTail, destTail)) {
        // An uncopied tail still fits, with no words copied.
        tailCount = 0;
        return true;
    }
    if (destTailSize % 4 != 0) {
        return false;
    }
    // For example, a 16-byte source tail that begins with an 8-byte destination tail copies 2
    // words.
    tailCount = destTailSize / 4;
    return true;
}

}  // namespace

void AddBoneDeformer(const bone_deformer& deformer) {
    if (boneDeformerCount >= MAX_BONE_DEFORMERS) {
        RIG_ERROR(DeformerLogMessage, "The bone deformer table is full (%d entries)",
                  static_cast<int>(MAX_BONE_DEFORMERS));
        return;
    }
    // The entry is copied by value, so the caller's record need not outlive the call.
    boneDeformers[boneDeformerCount++] = deformer;
}

void AddBoneDeformerTable(int32_t count, const bone_deformer* deformers) {
    for (int32_t i = 0; i < count; ++i) {
        AddBoneDeformer(deformers[i]);
    }
}

void AddAcceleratedDeformers() {}

bool FindBoneDeformerFor(const data_type_definition* sourceLayout, const data_type_definition* destLayout,
                         int32_t type, bool allowUncopiedTail, bone_deformer& result,
                         bone_deformer_parameters& parameters) {
    // This test comes before the null check, so even a lookup with null layouts fills an empty
    // table.
    if (boneDeformerCount == 0) {
        AddAcceleratedDeformers();
        AddGenericDeformers();
    }
    if (!sourceLayout || !destLayout) {
        return false;
    }
    for (int32_t i = 0; i < boneDeformerCount; ++i) {
        const bone_deformer& entry = boneDeformers[i];
        if (entry.Type != type) {
            continue;
        }
        int32_t tailCount = 0;
        // Exact entries need both layouts equal to the entry's; their tail count stays 0.
        if (!entry.PrefixMatch) {
            if (!DataTypesAreEqual(sourceLayout, entry.SourceLayout) ||
                !DataTypesAreEqual(destLayout, entry.DestLayout)) {
                continue;
            }
        } else {
            const data_type_definition* sourceTail = DataTypeBeginsWith(sourceLayout, entry.SourceLayout);
            const data_type_definition* destTail = DataTypeBeginsWith(destLayout, entry.DestLayout);
            if (!sourceTail || !destTail || !FitTails(entry, sourceTail, destTail, allowUncopiedTail, tailCount)) {
                continue;
            }
        }
        // The first fitting entry wins, so registration order sets priority.
        result = entry;
        parameters.TailCount = tailCount;
        // Strides come from the caller's full layouts, not the entry's, so a prefix entry steps
        // over the tail as well.
        parameters.SourceSize = GetTotalObjectSize(sourceLayout);
        parameters.DestSize = GetTotalObjectSize(destLayout);
        return true;
    }
    return false;
}

mesh_deformer* NewMeshDeformer(const data_type_definition* sourceLayout, const data_type_definition* destLayout,
                               int32_t type, int32_t tailFlag) {
    bone_deformer found;
    bone_deformer_parameters parameters;
    // Only a tail flag of exactly 1 allows an uncopied tail; 2 or -1 do not.
    if (!FindBoneDeformerFor(sourceLayout, destLayout, type, tailFlag == 1, found, parameters)) {
        return nullptr;
    }
    mesh_deformer* deformer = static_cast<mesh_deformer*>(RIG_ALLOCATE(4, sizeof(mesh_deformer)));
    // A failed allocation returns null just as a failed lookup does, so a null result alone does
    // not tell the two apart.
    if (deformer) {
        deformer->Deformer = found;
        deformer->Parameters = parameters;
    }
    return deformer;
}

void FreeMeshDeformer(mesh_deformer* deformer) {
    if (deformer) {
        RIG_DEALLOCATE(deformer);
    }
}

void DeformVertices(const mesh_deformer& deformer, const int32_t* matrixIndices, const float* matrices,
                    int32_t vertexCount, const void* sourceVertices, void* destVertices) {
    if (vertexCount <= 0) {
        return;
    }
    const bone_deformer& routines = deformer.Deformer;
    const bone_deformer_parameters& parameters = deformer.Parameters;
    // Both routines get the stored tail count and the two layout sizes as source and destination
    // strides.
    if (matrixIndices) {
        routines.IndexedRoutine(vertexCount, sourceVertices, destVertices, matrixIndices, matrices,
                                parameters.TailCount, parameters.SourceSize, parameters.DestSize);
    } else {
        routines.DirectRoutine(vertexCount, sourceVertices, destVertices, matrices, parameters.TailCount,
                               parameters.SourceSize, parameters.DestSize);
    }
    // The post routine runs once, after skinning, over the whole destination with its stride.
    if (routines.PostRoutine) {
        routines.PostRoutine(vertexCount, destVertices, parameters.DestSize);
    }
}

int32_t GetBoneDeformerCount() { return boneDeformerCount; }

const bone_deformer* GetBoneDeformer(int32_t index) {
    // Null for any index outside the filled entries, negative ones included.
    return index >= 0 && index < boneDeformerCount ? &boneDeformers[index] : nullptr;
}

void ResetBoneDeformers() { boneDeformerCount = 0; }

}  // namespace rig
