// Animation sampling: one animation on a 60-bone skeleton, with degree-3
// D4nK16uC15u orientation and D3K16uC16u position curves on every bone,
// sampled each frame (1/60 s further on) through the direct path into a
// world pose with its composite matrices; against a plain loop over the
// same curves dequantised once into floats: per bone a binary search of the
// knot, the same degree-3 B-spline in plain floats, quaternion
// normalisation, composition with the parent's 4x4 and the inverse rest
// matrix. The direct path should cost at most 1.5 times the plain loop.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ModelRuntime/Control.h"
#include "ModelRuntime/ControlledAnimation.h"
#include "ModelRuntime/Curve.h"
#include "ModelRuntime/Deformer.h"
#include "ModelRuntime/File.h"
#include "ModelRuntime/FileInfo.h"
#include "ModelRuntime/LocalPose.h"
#include "ModelRuntime/ModelInstance.h"
#include "ModelRuntime/WorldPose.h"
#include "tests/support/RigFiles.h"
#include "tools/writers/ModelFileBuilder.h"

namespace {

constexpr int BONES = 60;
constexpr int KNOTS = 16;
constexpr float FRAME = 1.0f / 60.0f;

// A skeleton whose bone i hangs under bone (i - 1) / 2, and one looping
// second of animation in which every bone turns and moves a little.
rigw::ModelFileDescription Figure() {
    rigw::ModelFileDescription d;
    rigw::SkeletonDescription skeleton;
    skeleton.name = "Bench";
    rigw::TrackGroupDescription group;
    group.name = "Bench";
    for (int b = 0; b < BONES; ++b) {
        rigw::BoneDescription bone;
        bone.name = "bone" + std::to_string(b);
        // Each parent index (b - 1) / 2 is lower than b: bones 1 and 2 hang under 0, and bones 3
        // and 4 hang under 1. PlainFigure::Frame depends on this, because it walks the bones in
        // index order and reads the parent's world matrix written earlier in the same frame.
        bone.parent = b == 0 ? -1 : (b - 1) / 2;
        bone.transform.flags = 3;
        bone.transform.position[1] = 0.1f;
        // The components at 2 and 3 get sin and cos of one angle, so the rest orientation is a
        // unit quaternion.
        bone.transform.orientation[2] = std::sin(0.05f);
        bone.transform.orientation[3] = std::cos(0.05f);
        skeleton.bones.push_back(bone);

        rigw::TransformTrackDescription track;
        track.name = bone.name;
        track.orientation = {rig::D4nK16uC15uFormat, 3, 4, {}, {}};
        track.position = {rig::D3K16uC16uFormat, 3, 3, {}, {}};
        for (int k = 0; k < KNOTS; ++k) {
            // The knots run evenly from 0 to 1 in steps of 1/15, matching the animation's duration
            // of 1.0 set below.
            const float t = static_cast<float>(k) / (KNOTS - 1);
            // 6.2831853 is 2π, so the angle goes through one full sine period over t, and each
            // bone's phase is shifted 0.1 rad from the previous one. For bone 0 at k = 0, the
            // angle is 0 and the control is (0, 0, 0, 1).
            const float angle = 0.4f * std::sin(6.2831853f * t + 0.1f * static_cast<float>(b));
            track.orientation.knots.push_back(t);
            // (sin(angle/2), 0, 0, cos(angle/2)) has unit length whatever the angle.
            track.orientation.controls.insert(track.orientation.controls.end(),
                                              {std::sin(angle / 2), 0.0f, 0.0f, std::cos(angle / 2)});
            track.position.knots.push_back(t);
            // x swings by 0.01 through one period, y stays 0.1 as in the rest transform, and z
            // grows linearly from 0 to 0.02.
            track.position.controls.insert(track.position.controls.end(),
                                           {0.01f * std::cos(6.2831853f * t), 0.1f, 0.02f * t});
        }
        group.transformTracks.push_back(track);
    }
    d.skeletons.push_back(skeleton);
    rigw::ModelDescription model;
    model.name = "Bench";
    model.skeleton = 0;
    d.models.push_back(model);
    rigw::AnimationDescription animation;
    animation.name = "Bench";
    animation.duration = 1.0f;
    animation.trackGroups.push_back(group);
    d.animations.push_back(animation);
    return d;
}

struct LoadedFigure {
    // A failed load leaves info null, and each benchmark checks that before using the figure.
    LoadedFigure() {
        rigw::MakeModelFile(Figure(), rigw::ModelFileOptions(), bytes);
        file = LoadRig(bytes);
        info = file ? rig::GetFileInfo(*file) : nullptr;
    }
    // The destructor body runs before the members are destroyed, so bytes is still alive when the
    // file is freed.
    ~LoadedFigure() { rig::FreeFile(file); }
    std::vector<uint8_t> bytes;
    rig::file* file = nullptr;
    rig::file_info* info = nullptr;
};

void BM_AnimationDirectPath(benchmark::State& state) {
    LoadedFigure figure;
    if (!figure.info) {
        state.SkipWithError("the figure did not load");
        return;
    }
    const rig::model& model = *figure.info->Models[0];
    const rig::animation& animation = *figure.info->Animations[0];
    rig::model_instance* instance = rig::InstantiateModel(model);
    rig::controlled_animation_builder* builder = rig::BeginControlledAnimation(0.0f, animation);
    rig::SetTrackGroupTarget(*builder, 0, *instance);
    rig::control* control = rig::EndControlledAnimation(builder);
    rig::SetControlLoopCount(*control, 0);
    // The local pose is scratch space handed to the sampler each frame; the world pose receives
    // the result.
    rig::local_pose* scratch = rig::NewLocalPose(BONES);
    rig::world_pose* pose = rig::NewWorldPose(BONES);
    float clock = 0.0f;
    for (auto _ : state) {
        // Each iteration advances the clock one sixtieth of a second. Setting the clock and
        // sampling are both inside the timed loop.
        clock += FRAME;
        rig::SetModelClock(*instance, clock);
        rig::SampleModelAnimationsAcceleratedLOD(*instance, BONES, nullptr, scratch, *pose, 0.0f);
        // Index 16 * 59 + 12 = 956 is the first entry of the last row of bone 59's composite,
        // which in the row-vector layout used by Compose is its x translation.
        benchmark::DoNotOptimize(pose->CompositeTransformBuffer[16 * (BONES - 1) + 12]);
    }
    // Counting bones rather than frames lets both animation benchmarks report a per-bone rate.
    state.SetItemsProcessed(state.iterations() * BONES);
    rig::FreeWorldPose(pose);
    rig::FreeLocalPose(scratch);
    rig::FreeControl(control);
    rig::FreeModelInstance(instance);
}
BENCHMARK(BM_AnimationDirectPath);

// ---- The plain reference loop ----

struct PlainCurve {
    std::vector<float> knots;
    std::vector<float> controls;
};

PlainCurve Dequantise(const rig::curve2& curve, int dimension, const float* identity) {
    PlainCurve plain;
    const int32_t count = rig::CurveGetKnotCount(curve);
    plain.knots.resize(static_cast<size_t>(count));
    // Controls are stored flat, dimension floats per knot, as Evaluate indexes them.
    plain.controls.resize(static_cast<size_t>(count) * dimension);
    rig::CurveExtractKnotValues(curve, 0, count, plain.knots.data(), plain.controls.data(), identity, dimension);
    return plain;
}

// Degree 3 over the window of knot i, the end knots repeated.
template <int DIMENSION>
void Evaluate(const PlainCurve& curve, float t, float* result) {
    const int count = static_cast<int>(curve.knots.size());
    // The search covers all knots but the last, so i is the first knot above t and at most count -
    // 1. At t = 0 with the first knot 0, i is 1.
    const int i = static_cast<int>(std::upper_bound(curve.knots.begin(), curve.knots.end() - 1, t) - curve.knots.begin());
    // Clamping repeats the first and last knots and controls for indices that fall off either end.
    auto knot = [&](int j) { return curve.knots[static_cast<size_t>(std::clamp(i + j, 0, count - 1))]; };
    auto control = [&](int j) { return &curve.controls[static_cast<size_t>(std::clamp(i + j, 0, count - 1)) * DIMENSION]; };
    const float a = (t - knot(-1)) / (knot(0) - knot(-1));
    const float b = (t - knot(-2)) / (knot(0) - knot(-2));
    const float c = (t - knot(-1)) / (knot(1) - knot(-1));
    const float d = (t - knot(-3)) / (knot(0) - knot(-3));
    const float e = (t - knot(-2)) / (knot(1) - knot(-2));
    const float f = (t - knot(-1)) / (knot(2) - knot(-1));
    // The weights are built in two rounds of linear blends over widening knot spans. With t = 0
    // and i = 1, every clamped knot below i is 0, so a through f are 0, w comes out {1, 0, 0, 0},
    // and the result is control 0 exactly.
    const float w2 = (1 - a) * (1 - b), w1 = (1 - a) * b + a * (1 - c), w0 = a * c;
    const float w[4] = {w2 * (1 - d), w2 * d + w1 * (1 - e), w1 * e + w0 * (1 - f), w0 * f};
    for (int k = 0; k < DIMENSION; ++k) {
        result[k] = w[0] * control(-3)[k] + w[1] * control(-2)[k] + w[2] * control(-1)[k] + w[3] * control(0)[k];
    }
}

// world = local x parent, both row-vector 4x4 with (0, 0, 0, 1) last columns.
void Compose(const float* local, const float* parent, float* world) {
    // Each of the first three columns is row r of local times the parent's 3x3. Only row 3, the
    // translation, also adds the parent's translation.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            world[4 * r + c] = local[4 * r] * parent[c] + local[4 * r + 1] * parent[4 + c] +
                               local[4 * r + 2] * parent[8 + c] + (r == 3 ? parent[12 + c] : 0.0f);
        }
        // The last column is written as (0, 0, 0, 1) instead of computed, because both inputs are
        // assumed to carry it.
        world[4 * r + 3] = r == 3 ? 1.0f : 0.0f;
    }
}

// The figure's curves dequantised once, and one frame of the plain loop.
struct PlainFigure {
    // worlds and composites hold one 16-float matrix per bone and are overwritten on every Frame.
    explicit PlainFigure(const rig::file_info& info) : worlds(16 * BONES), composites(16 * BONES) {
        const rig::skeleton& skeleton = *info.Models[0]->Skeleton;
        const rig::track_group& group = *info.Animations[0]->TrackGroups[0];
        inverseRest.resize(16 * BONES);
        for (int b = 0; b < BONES; ++b) {
            // Position curves are read with dimension 3 and orientation curves with dimension 4,
            // each with its own identity.
            positions.push_back(Dequantise(group.TransformTracks[b].PositionCurve, 3, rig::CurveIdentityPosition));
            orientations.push_back(
                Dequantise(group.TransformTracks[b].OrientationCurve, 4, rig::CurveIdentityOrientation));
            parents.push_back(skeleton.Bones[b].ParentIndex);
            std::memcpy(&inverseRest[16 * b], skeleton.Bones[b].InverseWorld4x4, 16 * sizeof(float));
        }
    }

    void Frame(float clock) {
        static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // Only the fractional part of the clock is used, so the animation loops every second; a
        // clock of 1.25 samples t = 0.25.
        const float t = clock - std::floor(clock);
        for (int b = 0; b < BONES; ++b) {
            float p[3], q[4];
            Evaluate<3>(positions[b], t, p);
            Evaluate<4>(orientations[b], t, q);
            // A spline blend of unit quaternions is generally shorter than unit length, so q is
            // rescaled before it becomes a rotation.
            const float scale = 1.0f / std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            for (float& v : q) {
                v *= scale;
            }
            const float x = q[0], y = q[1], z = q[2], w = q[3];
            // This is the rotation matrix of q laid out for row vectors, with the sampled position
            // as the fourth row.
            const float local[16] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0,
                                     2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0,
                                     2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0,
                                     p[0], p[1], p[2], 1};
            // The root bone composes with the identity; every other bone reads its parent's matrix
            // from this same frame.
            const float* parent = parents[b] < 0 ? identity : &worlds[16 * parents[b]];
            Compose(local, parent, &worlds[16 * b]);
            // composite = inverse rest × world, so a vertex given in the rest pose lands where the
            // bone now puts it.
            Compose(&inverseRest[16 * b], &worlds[16 * b], &composites[16 * b]);
        }
    }

    std::vector<PlainCurve> positions, orientations;
    std::vector<int32_t> parents;
    std::vector<float> inverseRest;
    std::vector<float> worlds, composites;
};

void BM_AnimationPlainReference(benchmark::State& state) {
    LoadedFigure figure;
    if (!figure.info) {
        state.SkipWithError("the figure did not load");
        return;
    }
    PlainFigure plain(*figure.info);
    float clock = 0.0f;
    for (auto _ : state) {
        clock += FRAME;
        plain.Frame(clock);
        benchmark::DoNotOptimize(plain.composites[16 * (BONES - 1) + 12]);
    }
    state.SetItemsProcessed(state.iterations() * BONES);
}
BENCHMARK(BM_AnimationPlainReference);


// ---- Skinning ----
//
// Sample, pose and skin: 5,000 vertices of position, four bone weights and
// indices, normal and two texture coordinates, skinned through the mesh
// binding's table into position, normal and the texture coordinates as a
// copied tail; against the plain loop plus, per vertex, the four matrices
// blended with weights / 255 and the members written. The runtime should
// cost at most 1.5 times the plain loop.

constexpr int VERTICES = 5000;

#pragma pack(push, 1)
// The fields are packed to 40 bytes in the same order and counts as SKIN_SOURCE. Changing either
// one alone misaligns what the deformer reads.
struct SkinVertex {
    float position[3];
    uint8_t weights[4];
    uint8_t bones[4];
    float normal[3];
    float uv[2];
};
#pragma pack(pop)

// This 32-byte layout follows SKIN_DESTINATION member by member.
struct SkinnedVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

std::vector<SkinVertex> SkinVertices() {
    std::vector<SkinVertex> vertices(VERTICES);
    for (int v = 0; v < VERTICES; ++v) {
        SkinVertex& vertex = vertices[static_cast<size_t>(v)];
        const float f = static_cast<float>(v);
        // The weights sum to 255, so divided by 255 they sum to 1. Every bone index is taken
        // modulo BONES, so each stays below 60 and fits in a byte.
        vertex = {{std::sin(f), 0.001f * f, std::cos(f)},
                  {100, 80, 50, 25},
                  {static_cast<uint8_t>(v % BONES), static_cast<uint8_t>((v * 7) % BONES),
                   static_cast<uint8_t>((v * 13) % BONES), static_cast<uint8_t>((v * 29) % BONES)},
                  {0.0f, 1.0f, 0.0f},
                  {0.5f, 0.25f}};
    }
    return vertices;
}

// Each entry gives a member type, name and element count, and EndMember closes the list.
const rig::data_type_definition SKIN_SOURCE[] = {
    {rig::Real32Member, "Position", nullptr, 3},  {rig::NormalUInt8Member, "BoneWeights", nullptr, 4},
    {rig::UInt8Member, "BoneIndices", nullptr, 4}, {rig::Real32Member, "Normal", nullptr, 3},
    {rig::Real32Member, "TextureCoordinates0", nullptr, 2}, {rig::EndMember, nullptr, nullptr, 0}};
const rig::data_type_definition SKIN_DESTINATION[] = {
    {rig::Real32Member, "Position", nullptr, 3}, {rig::Real32Member, "Normal", nullptr, 3},
    {rig::Real32Member, "TextureCoordinates0", nullptr, 2}, {rig::EndMember, nullptr, nullptr, 0}};

void BM_AnimationSkinning(benchmark::State& state) {
    LoadedFigure figure;
    rig::mesh_deformer* deformer =
        rig::NewMeshDeformer(SKIN_SOURCE, SKIN_DESTINATION, rig::RigDeformPositionNormal, 0);
    // A null deformer means no routine fits these layouts. Either failure skips the benchmark
    // before anything else is allocated.
    if (!figure.info || !deformer) {
        state.SkipWithError("the figure did not load or no routine fits");
        rig::FreeMeshDeformer(deformer);
        return;
    }
    const rig::model& model = *figure.info->Models[0];
    const rig::animation& animation = *figure.info->Animations[0];
    rig::model_instance* instance = rig::InstantiateModel(model);
    rig::controlled_animation_builder* builder = rig::BeginControlledAnimation(0.0f, animation);
    rig::SetTrackGroupTarget(*builder, 0, *instance);
    rig::control* control = rig::EndControlledAnimation(builder);
    rig::SetControlLoopCount(*control, 0);
    rig::local_pose* scratch = rig::NewLocalPose(BONES);
    rig::world_pose* pose = rig::NewWorldPose(BONES);
    const std::vector<SkinVertex> source = SkinVertices();
    std::vector<SkinnedVertex> destination(VERTICES);
    // The identity table maps mesh bone b to skeleton bone b.
    int32_t table[BONES];
    for (int b = 0; b < BONES; ++b) {
        table[b] = b;
    }
    float clock = 0.0f;
    for (auto _ : state) {
        clock += FRAME;
        rig::SetModelClock(*instance, clock);
        rig::SampleModelAnimationsAcceleratedLOD(*instance, BONES, nullptr, scratch, *pose, 0.0f);
        rig::DeformVertices(*deformer, table, rig::GetWorldPoseComposite4x4Array(*pose), VERTICES, source.data(),
                            destination.data());
        // Reading the last vertex keeps the skinning of the whole buffer from being optimised
        // away.
        benchmark::DoNotOptimize(destination[VERTICES - 1].position[0]);
    }
    state.SetItemsProcessed(state.iterations() * VERTICES);
    rig::FreeWorldPose(pose);
    rig::FreeLocalPose(scratch);
    rig::FreeControl(control);
    rig::FreeModelInstance(instance);
    rig::FreeMeshDeformer(deformer);
}
BENCHMARK(BM_AnimationSkinning);

void BM_AnimationSkinningPlainReference(benchmark::State& state) {
    LoadedFigure figure;
    if (!figure.info) {
        state.SkipWithError("the figure did not load");
        return;
    }
    PlainFigure plain(*figure.info);
    const std::vector<SkinVertex> source = SkinVertices();
    std::vector<SkinnedVertex> destination(VERTICES);
    float clock = 0.0f;
    for (auto _ : state) {
        clock += FRAME;
        plain.Frame(clock);
        const float* matrices = plain.composites.data();
        for (int v = 0; v < VERTICES; ++v) {
            const SkinVertex& in = source[static_cast<size_t>(v)];
            SkinnedVertex& out = destination[static_cast<size_t>(v)];
            // m holds the first three columns of the four rows of the blended matrix, three floats
            // per row.
            float m[12] = {};
            for (int k = 0; k < 4; ++k) {
                // A weight byte of 100 becomes 100 / 255 ≈ 0.392.
                const float w = static_cast<float>(in.weights[k]) / 255.0f;
                const float* bone = matrices + 16 * in.bones[k];
                for (int e = 0; e < 3; ++e) {
                    m[e] += w * bone[e];
                    m[3 + e] += w * bone[4 + e];
                    m[6 + e] += w * bone[8 + e];
                    m[9 + e] += w * bone[12 + e];
                }
            }
            const float* p = in.position;
            const float* n = in.normal;
            for (int e = 0; e < 3; ++e) {
                // The position is multiplied as a row vector with the blended translation added.
                // The normal skips the translation and is not renormalised.
                out.position[e] = p[0] * m[e] + p[1] * m[3 + e] + p[2] * m[6 + e] + m[9 + e];
                out.normal[e] = n[0] * m[e] + n[1] * m[3 + e] + n[2] * m[6 + e];
            }
            // The texture coordinates pass through unchanged, as the tail copied by the runtime
            // path.
            out.uv[0] = in.uv[0];
            out.uv[1] = in.uv[1];
        }
        benchmark::DoNotOptimize(destination[VERTICES - 1].position[0]);
    }
    state.SetItemsProcessed(state.iterations() * VERTICES);
}
BENCHMARK(BM_AnimationSkinningPlainReference);

}  // namespace
