/*
 * Turns a ModelFileDescription into a .rig object graph and serialises it with Write. Builder owns
 * a Graph and its file-info types. Build adds objects in dependency order: textures, materials,
 * skeletons, meshes, models, animations. It resolves each cross-reference by list index through
 * At, and only at the end attaches the collected lists to the root object. Pixel bytes and vertex
 * and index arrays are placed into numbered sections; meshes go to rigid or deformable sections.
 * Bone inverse world transforms are computed here in double from the rest-pose chain, and
 * ModelFileOptions supplies the section count and per-section formats that Write uses.
 */
#include "tools/writers/ModelFileBuilder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "ModelRuntime/CurveFormat.h"
#include "tools/writers/CurveWriter.h"
#include "tools/writers/RigSchema.h"

namespace rigw {

namespace {

// These numbers are passed to Graph::Place and index Options::sections. SECTION_COUNT is the total
// number of sections, so sections 6 and 7 exist but this code places nothing in them.
enum Section {
    MAIN_SECTION = 0,
    RIGID_VERTEX_SECTION = 1,
    RIGID_INDEX_SECTION = 2,
    DEFORMABLE_VERTEX_SECTION = 3,
    DEFORMABLE_INDEX_SECTION = 4,
    TEXTURE_SECTION = 5,
    SECTION_COUNT = 8,
};

// Assembles a Member for Graph::AddType. Callers pass a type only for Reference members (the type
// of the referenced object) and a width for multi-value members such as byte runs and vertex
// components.
Member NamedMember(Kind kind, const std::string& name, TypeId type = NO_TYPE, int32_t width = 0) {
    Member member;
    member.kind = kind;
    member.name = name;
    member.type = type;
    member.width = width;
    return member;
}

// Decides which value field and setter the callers use: real kinds go through realValue or
// SetReals, and every other kind except String is written as an integer.
bool IsReal(Kind kind) { return kind == Real32 || kind == Real16; }

// A 4x4 in the runtime's row-vector layout (the translation in elements 12
// to 14), in double so that a bone's inverse is exact to single precision.
using Matrix = std::array<double, 16>;

// A transform's matrix: rotation(q) x scale/shear for column vectors,
// transposed into the row-vector layout. Flags are not looked at: the
// runtime composes every part of a rest transform whatever its flags say.
Matrix TransformMatrix(const WriterTransform& t) {
    // Quaternion components are read in x, y, z, w order and used as given, without normalising.
    // The 3x3 is laid out row-major for column vectors.
    const double x = t.orientation[0], y = t.orientation[1], z = t.orientation[2], w = t.orientation[3];
    const double rotation[9] = {1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
                                2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
                                2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y)};
    Matrix m{};
    // Each sum is element (row, column) of R·S, and storing it at column*4+row transposes it. For
    // example, an identity quaternion with scaleShear diag(2,3,4) gives m[0]=2, m[5]=3, m[10]=4,
    // and the position lands in m[12..14].
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) {
                sum += rotation[row * 3 + k] * t.scaleShear[k * 3 + column];
            }
            m[column * 4 + row] = sum;
        }
        m[12 + row] = t.position[row];
    }
    m[15] = 1.0;
    return m;
}

// a x b for row vectors: a applied first. Both are affine.
Matrix Product(const Matrix& a, const Matrix& b) {
    // Only the first three columns are computed, and the fourth stays 0 with m[15]=1. Row 3 starts
    // from b's translation, so a translation of (1,0,0) in a followed by (0,2,0) in b yields
    // (1,2,0).
    Matrix m{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            double sum = row == 3 ? b[12 + column] : 0.0;
            for (int k = 0; k < 3; ++k) {
                sum += a[row * 4 + k] * b[k * 4 + column];
            }
            m[row * 4 + column] = sum;
        }
    }
    m[15] = 1.0;
    return m;
}

// The inverse of an affine matrix; a singular 3x3 part inverts as the
// identity, as the runtime's own inversion leaves it.
Matrix AffineInverse(const Matrix& m) {
    auto at = [&m](int row, int column) { return m[row * 4 + column]; };
    // inverse[] holds the adjugate of the 3x3 part, row-major. Dividing it by the determinant,
    // which is the first row of m dotted with the first column of the adjugate, gives the 3x3
    // inverse.
    double inverse[9] = {at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1), at(0, 2) * at(2, 1) - at(0, 1) * at(2, 2),
                         at(0, 1) * at(1, 2) - at(0, 2) * at(1, 1), at(1, 2) * at(2, 0) - at(1, 0) * at(2, 2),
                         at(0, 0) * at(2, 2) - at(0, 2) * at(2, 0), at(0, 2) * at(1, 0) - at(0, 0) * at(1, 2),
                         at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0), at(0, 1) * at(2, 0) - at(0, 0) * at(2, 1),
                         at(0, 0) * at(1, 1) - at(0, 1) * at(1, 0)};
    const double determinant = at(0, 0) * inverse[0] + at(0, 1) * inverse[3] + at(0, 2) * inverse[6];
    Matrix result{};
    for (int i = 0; i < 9; ++i) {
        // i % 4 == 0 selects indices 0, 4 and 8, the diagonal of a row-major 3x3. Only an exactly
        // zero determinant falls back to the identity; a nearly singular one is divided as is.
        const double identity = i % 4 == 0 ? 1.0 : 0.0;
        result[(i / 3) * 4 + i % 3] = determinant != 0.0 ? inverse[i] / determinant : identity;
    }
    // For row vectors the inverse translation is −t·M⁻¹. For example, a pure translation of
    // (1,2,3) inverts to (−1,−2,−3).
    for (int column = 0; column < 3; ++column) {
        double sum = 0.0;
        for (int k = 0; k < 3; ++k) {
            sum += m[12 + k] * result[k * 4 + column];
        }
        result[12 + column] = -sum;
    }
    result[15] = 1.0;
    return result;
}

// The bone's rest transform in model space: its own, then each parent's up
// the chain (a chain longer than the skeleton, a loop, ends there).
Matrix RestWorldMatrix(const std::vector<BoneDescription>& bones, size_t bone) {
    // The bone's own matrix goes on the left and each parent is multiplied in on the right. For
    // bone 2 with parent 1, whose parent is 0 (parent −1), the result is T2·T1·T0.
    Matrix world = TransformMatrix(bones[bone].transform);
    int32_t parent = bones[bone].parent;
    for (size_t steps = 0; parent >= 0 && static_cast<size_t>(parent) < bones.size() && steps < bones.size();
         ++steps) {
        world = Product(world, TransformMatrix(bones[static_cast<size_t>(parent)].transform));
        parent = bones[static_cast<size_t>(parent)].parent;
    }
    return world;
}

// Keeps a reference to the description, so the description must outlive the Builder. Every object
// and type goes into g until Build passes it to Write, and MakeModelFile creates one Builder per
// call.
class Builder {
public:
    // Registers the standard types in g before any object exists; every Add* method below reads
    // its types from this.
    explicit Builder(const ModelFileDescription& description) : d(description) { types = AddFileInfoTypes(g); }

    // Returns false without calling Write, leaving out untouched, if any animation's curve is
    // rejected. Otherwise it returns Write's result.
    bool Build(const Options& options, std::vector<uint8_t>& out) {
        root = g.AddObject(types.fileInfo);
        if (!d.fromFileName.empty()) {
            g.SetString(root, "FromFileName", d.fromFileName);
        }
        // These lists stay index-aligned with the description's lists, so an index in the
        // description resolves through At to the matching object.
        std::vector<Ref> textures, materials, skeletons, meshes, models, animations, groups;
        for (const TextureDescription& texture : d.textures) {
            textures.push_back(AddTexture(texture));
        }
        // Every material object is created before any is filled, so a map can refer by index to
        // any material, including a later one or itself.
        for (size_t i = 0; i < d.materials.size(); ++i) {
            materials.push_back(g.AddObject(types.material));
        }
        for (size_t i = 0; i < d.materials.size(); ++i) {
            FillMaterial(materials[i], d.materials[i], textures, materials);
        }
        for (const SkeletonDescription& skeleton : d.skeletons) {
            skeletons.push_back(AddSkeleton(skeleton));
        }
        // Only meshes with vertex data or with a topology add to these lists, so they need not
        // line up with meshes.
        std::vector<Ref> vertexDatas, topologies;
        for (const MeshDescription& mesh : d.meshes) {
            meshes.push_back(AddMesh(mesh, materials, vertexDatas, topologies));
        }
        // Models come after skeletons and meshes because they refer to them by index. An index of
        // −1 or one out of range becomes a null reference.
        for (const ModelDescription& model : d.models) {
            const Ref object = g.AddObject(types.model);
            g.SetString(object, "Name", model.name);
            g.SetReference(object, "Skeleton", At(skeletons, model.skeleton));
            g.SetTransform(object, "InitialPlacement", model.placement);
            const Ref bindings = g.AddArray(types.modelMeshBinding, static_cast<int>(model.meshes.size()));
            for (size_t i = 0; i < model.meshes.size(); ++i) {
                g.SetReference(Graph::Element(bindings, static_cast<int>(i)), "Mesh", At(meshes, model.meshes[i]));
            }
            g.SetArray(object, "MeshBindings", bindings);
            models.push_back(object);
        }
        for (const AnimationDescription& animation : d.animations) {
            const Ref object = AddAnimation(animation, groups);
            if (object.IsNull()) {
                return false;
            }
            animations.push_back(object);
        }
        // The root's lists are set only after every list is complete.
        g.SetReferences(root, "Textures", textures);
        g.SetReferences(root, "Materials", materials);
        g.SetReferences(root, "Skeletons", skeletons);
        g.SetReferences(root, "VertexDatas", vertexDatas);
        g.SetReferences(root, "TriTopologies", topologies);
        g.SetReferences(root, "Meshes", meshes);
        g.SetReferences(root, "Models", models);
        g.SetReferences(root, "TrackGroups", groups);
        g.SetReferences(root, "Animations", animations);
        return Write(g, root, options, out);
    }

private:
    static Ref At(const std::vector<Ref>& list, int index) {
        // For example, At on a three-element list returns list[2] for index 2 and a null Ref for
        // index 3 or −1.
        return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : Ref();
    }

    // The four shifts and four bit counts are written as four-integer lists, component by
    // component. A texture with no images still gets an empty Images array.
    Ref AddTexture(const TextureDescription& texture) {
        const Ref object = g.AddObject(types.texture);
        g.SetString(object, "FromFileName", texture.fromFileName);
        g.SetInt(object, "TextureType", texture.textureType);
        g.SetInt(object, "Width", texture.width);
        g.SetInt(object, "Height", texture.height);
        g.SetInt(object, "Encoding", texture.encoding);
        g.SetInt(object, "SubFormat", texture.subFormat);
        g.SetInt(object, "Layout.BytesPerPixel", texture.layout.bytesPerPixel);
        g.SetInts(object, "Layout.ShiftForComponent",
                  {texture.layout.shifts[0], texture.layout.shifts[1], texture.layout.shifts[2],
                   texture.layout.shifts[3]});
        g.SetInts(object, "Layout.BitsForComponent",
                  {texture.layout.bits[0], texture.layout.bits[1], texture.layout.bits[2], texture.layout.bits[3]});
        // Each image is an array of MIP levels, and images and levels keep their description
        // order.
        const Ref images = g.AddArray(types.textureImage, static_cast<int>(texture.images.size()));
        for (size_t i = 0; i < texture.images.size(); ++i) {
            const std::vector<MipLevelDescription>& levels = texture.images[i];
            const Ref levelArray = g.AddArray(types.textureMIPLevel, static_cast<int>(levels.size()));
            for (size_t m = 0; m < levels.size(); ++m) {
                const Ref level = Graph::Element(levelArray, static_cast<int>(m));
                g.SetInt(level, "Stride", levels[m].stride);
                const int count = static_cast<int>(levels[m].bytes.size());
                // A level with no bytes still records its Stride but gets no PixelBytes.
                if (count == 0) {
                    continue;
                }
                // One object of `count` bytes (a value a byte would cost the writer a record each).
                const Ref bytes = g.AddObject(ByteRunType(count));
                g.SetInts(bytes, "UInt8", std::vector<int64_t>(levels[m].bytes.begin(), levels[m].bytes.end()));
                g.Place(bytes, TEXTURE_SECTION);
                // The explicit count gives the array's length, because bytes is a single object
                // that holds all count bytes.
                g.SetArray(level, "PixelBytes", bytes, count);
            }
            g.SetArray(Graph::Element(images, static_cast<int>(i)), "MIPLevels", levelArray);
        }
        g.SetArray(object, "Images", images);
        return object;
    }

    // Keeps one type per byte count in byteRunTypes, so two 64-byte levels share one registered
    // type instead of adding two.
    TypeId ByteRunType(int count) {
        const auto found = byteRunTypes.find(count);
        if (found != byteRunTypes.end()) {
            return found->second;
        }
        return byteRunTypes[count] = g.AddType({NamedMember(UInt8, "UInt8", NO_TYPE, count)});
    }

    void FillMaterial(Ref object, const MaterialDescription& material, const std::vector<Ref>& textures,
                      const std::vector<Ref>& materials) {
        g.SetString(object, "Name", material.name);
        // The texture and each map's material are resolved by index through At.
        g.SetReference(object, "Texture", At(textures, material.texture));
        const Ref maps = g.AddArray(types.materialMap, static_cast<int>(material.maps.size()));
        for (size_t i = 0; i < material.maps.size(); ++i) {
            const Ref map = Graph::Element(maps, static_cast<int>(i));
            g.SetString(map, "Usage", material.maps[i].usage);
            g.SetReference(map, "Map", At(materials, material.maps[i].material));
        }
        g.SetArray(object, "Maps", maps);
    }

    // The extended data of a bone: one reference member per group, then the
    // direct attributes.
    void SetAttribute(Ref object, const BoneAttribute& attribute) {
        // kind chooses which field is written: text for String, realValue for Real32 or Real16,
        // and intValue for any other kind. The remaining fields are ignored.
        if (attribute.kind == String) {
            g.SetString(object, attribute.name, attribute.text);
        } else if (IsReal(attribute.kind)) {
            g.SetReal(object, attribute.name, attribute.realValue);
        } else {
            g.SetInt(object, attribute.name, attribute.intValue);
        }
    }

    // members arrives by value, and attribute members are appended after whatever it already
    // holds. This is how group references come ahead of direct attributes.
    TypeId AttributesType(const std::vector<BoneAttribute>& attributes, std::vector<Member> members = {}) {
        for (const BoneAttribute& attribute : attributes) {
            members.push_back(NamedMember(attribute.kind, attribute.name));
        }
        return g.AddType(members);
    }

    void SetExtendedData(Ref bone, const BoneDescription& description) {
        // A bone with neither groups nor attributes gets no ExtendedData.
        if (description.groups.empty() && description.attributes.empty()) {
            return;
        }
        std::vector<Member> members;
        std::vector<std::pair<TypeId, Ref>> groupObjects;
        for (const BoneAttributeGroup& group : description.groups) {
            // Each group gets its own type built from its attributes, and the data type gains a
            // Reference member to that type named after the group.
            const TypeId groupType = AttributesType(group.attributes);
            members.push_back(NamedMember(Reference, group.name, groupType));
            Ref object;
            // With nullObject the Ref stays default. The member is still declared with the group's
            // type but refers to nothing.
            if (!group.nullObject) {
                object = g.AddObject(groupType);
                for (const BoneAttribute& attribute : group.attributes) {
                    SetAttribute(object, attribute);
                }
            }
            groupObjects.push_back({groupType, object});
        }
        const TypeId dataType = AttributesType(description.attributes, members);
        const Ref data = g.AddObject(dataType);
        // groupObjects follows group order, so entry i belongs to description.groups[i]; only its
        // Ref half is used here.
        for (size_t i = 0; i < description.groups.size(); ++i) {
            g.SetReference(data, description.groups[i].name, groupObjects[i].second);
        }
        for (const BoneAttribute& attribute : description.attributes) {
            SetAttribute(data, attribute);
        }
        g.SetVariant(bone, "ExtendedData", dataType, data);
    }

    Ref AddSkeleton(const SkeletonDescription& skeleton) {
        const Ref object = g.AddObject(types.skeleton);
        g.SetString(object, "Name", skeleton.name);
        g.SetInt(object, "LODType", skeleton.lodType);
        const Ref bones = g.AddArray(types.bone, static_cast<int>(skeleton.bones.size()));
        for (size_t i = 0; i < skeleton.bones.size(); ++i) {
            const BoneDescription& description = skeleton.bones[i];
            const Ref bone = Graph::Element(bones, static_cast<int>(i));
            g.SetString(bone, "Name", description.name);
            g.SetInt(bone, "ParentIndex", description.parent);
            g.SetTransform(bone, "Transform", description.transform);
            // The parent chain is walked within this skeleton's bone list, so ParentIndex is read
            // as an index into the same skeleton. The result is stored as 16 reals in row-vector
            // layout.
            const Matrix inverse = AffineInverse(RestWorldMatrix(skeleton.bones, i));
            g.SetReals(bone, "InverseWorldTransform", std::vector<double>(inverse.begin(), inverse.end()));
            g.SetReal(bone, "LODError", description.lodError);
            SetExtendedData(bone, description);
        }
        g.SetArray(object, "Bones", bones);
        return object;
    }

    Ref AddMesh(const MeshDescription& mesh, const std::vector<Ref>& materials, std::vector<Ref>& vertexDatas,
                std::vector<Ref>& topologies) {
        // Only more than one bone binding makes a mesh deformable; meshes with zero or one binding
        // use the rigid sections.
        const bool deformable = mesh.boneBindings.size() > 1;
        const Ref object = g.AddObject(types.mesh);
        g.SetString(object, "Name", mesh.name);
        if (mesh.hasVertexData) {
            std::vector<Member> members;
            for (const VertexMemberDescription& member : mesh.vertexType) {
                members.push_back(NamedMember(member.kind, member.name, NO_TYPE, member.width));
            }
            const TypeId vertexType = g.AddType(members);
            const Ref vertexData = g.AddObject(types.vertexData);
            const Ref vertices = g.AddArray(vertexType, mesh.vertexCount);
            // value walks vertexValues once, in order, across all vertices and members, and reads
            // 0.0 past the end. For example, Position (width 3) and Normal (width 3) over 2
            // vertices consume 12 values, and vertex 1's Normal takes values 9 to 11.
            size_t value = 0;
            for (int v = 0; v < mesh.vertexCount; ++v) {
                for (const VertexMemberDescription& member : mesh.vertexType) {
                    // A declared width below 1 still consumes one value per vertex.
                    const size_t width = static_cast<size_t>(member.width < 1 ? 1 : member.width);
                    std::vector<double> reals;
                    std::vector<int64_t> ints;
                    for (size_t c = 0; c < width; ++c, ++value) {
                        const double x = value < mesh.vertexValues.size() ? mesh.vertexValues[value] : 0.0;
                        reals.push_back(x);
                        // Integer members take the value truncated toward zero, so 2.7 becomes 2
                        // and −1.5 becomes −1.
                        ints.push_back(static_cast<int64_t>(x));
                    }
                    if (IsReal(member.kind)) {
                        g.SetReals(Graph::Element(vertices, v), member.name, reals);
                    } else {
                        g.SetInts(Graph::Element(vertices, v), member.name, ints);
                    }
                }
            }
            // An empty vertex array is not placed in any section.
            if (mesh.vertexCount > 0) {
                g.Place(vertices, deformable ? DEFORMABLE_VERTEX_SECTION : RIGID_VERTEX_SECTION);
            }
            g.SetVariantArray(vertexData, "Vertices", vertexType, vertices);
            g.SetReference(object, "PrimaryVertexData", vertexData);
            vertexDatas.push_back(vertexData);
        }
        if (mesh.hasTopology) {
            const Ref topology = g.AddObject(types.triTopology);
            const Ref groups = g.AddArray(types.triMaterialGroup, static_cast<int>(mesh.groups.size()));
            for (size_t i = 0; i < mesh.groups.size(); ++i) {
                const Ref group = Graph::Element(groups, static_cast<int>(i));
                g.SetInt(group, "MaterialIndex", mesh.groups[i].materialIndex);
                g.SetInt(group, "TriFirst", mesh.groups[i].triFirst);
                g.SetInt(group, "TriCount", mesh.groups[i].triCount);
            }
            g.SetArray(topology, "Groups", groups);
            // Both index arrays are always attached, and either may be empty.
            AddIndices(topology, "Indices", types.int32, "Int32", mesh.indices32, deformable);
            AddIndices(topology, "Indices16", types.int16, "Int16", mesh.indices16, deformable);
            g.SetReference(object, "PrimaryTopology", topology);
            topologies.push_back(topology);
        }
        const Ref bindings = g.AddArray(types.materialBinding, static_cast<int>(mesh.materialBindings.size()));
        for (size_t i = 0; i < mesh.materialBindings.size(); ++i) {
            g.SetReference(Graph::Element(bindings, static_cast<int>(i)), "Material",
                           At(materials, mesh.materialBindings[i]));
        }
        g.SetArray(object, "MaterialBindings", bindings);
        const Ref boneBindings = g.AddArray(types.boneBinding, static_cast<int>(mesh.boneBindings.size()));
        for (size_t i = 0; i < mesh.boneBindings.size(); ++i) {
            const MeshDescription::BoneBinding& binding = mesh.boneBindings[i];
            const Ref element = Graph::Element(boneBindings, static_cast<int>(i));
            g.SetString(element, "BoneName", binding.boneName);
            // Each OBB corner is written as three reals.
            g.SetReals(element, "OBBMin", {binding.obbMin[0], binding.obbMin[1], binding.obbMin[2]});
            g.SetReals(element, "OBBMax", {binding.obbMax[0], binding.obbMax[1], binding.obbMax[2]});
        }
        g.SetArray(object, "BoneBindings", boneBindings);
        return object;
    }

    void AddIndices(Ref topology, const char* member, TypeId type, const char* valueName,
                    const std::vector<int64_t>& indices, bool deformable) {
        // Each index is written to the element's single member, named by valueName, such as
        // "Int32" or "Int16".
        const Ref array = g.AddArray(type, static_cast<int>(indices.size()));
        for (size_t i = 0; i < indices.size(); ++i) {
            g.SetInt(Graph::Element(array, static_cast<int>(i)), valueName, indices[i]);
        }
        // Only a non-empty index array is placed, in the deformable or rigid index section.
        if (!indices.empty()) {
            g.Place(array, deformable ? DEFORMABLE_INDEX_SECTION : RIGID_INDEX_SECTION);
        }
        g.SetArray(topology, member, array);
    }

    // Checks the number of controls, quantises through WriteCurve, then stores the result as a
    // variant under member + ".CurveData", typed by the curve format. Either failure prints a
    // message and returns false.
    bool SetCurve(Ref track, const std::string& member, const CurveDescription& curve) {
        WrittenCurve written;
        // A constant has no knot times: its controls alone stand for one knot at 0.
        const bool constant = curve.format == rig::DaConstant32fFormat || curve.format == rig::D3Constant32fFormat ||
                              curve.format == rig::D4Constant32fFormat;
        const float zero = 0.0f;
        // For example, a constant position curve with no knots and controls {1,2,3} gets knotCount
        // 1. Its 3 controls match 1×3, and its single knot time is read from zero.
        const bool bare = constant && curve.knots.empty() && !curve.controls.empty();
        const int knotCount = bare ? 1 : static_cast<int>(curve.knots.size());
        // A negative dimension counts as 0. Orientation with 2 knots and dimension 4 needs 8
        // controls. A curve with no knots and no controls passes with knotCount 0, and WriteCurve
        // receives null pointers.
        if (curve.controls.size() != static_cast<size_t>(knotCount) * static_cast<size_t>(std::max(curve.dimension, 0))) {
            std::fprintf(stderr, "MakeModelFile: %s has %zu controls for %d knots of dimension %d\n", member.c_str(),
                         curve.controls.size(), knotCount, curve.dimension);
            return false;
        }
        if (!WriteCurve(curve.format, curve.degree, curve.dimension, knotCount,
                        bare ? &zero : knotCount ? curve.knots.data() : nullptr,
                        knotCount ? curve.controls.data() : nullptr, written)) {
            std::fprintf(stderr, "MakeModelFile: curve format %d cannot hold %s\n", curve.format, member.c_str());
            return false;
        }
        g.SetVariant(track, member + ".CurveData", CurveDataType(g, types, curve.format),
                     AddCurveData(g, types, written));
        return true;
    }

    // Returns a null Ref at the first rejected curve. Groups of this animation already added to
    // allGroups remain there, but Build then returns false without writing.
    Ref AddAnimation(const AnimationDescription& animation, std::vector<Ref>& allGroups) {
        const Ref object = g.AddObject(types.animation);
        g.SetString(object, "Name", animation.name);
        g.SetReal(object, "Duration", animation.duration);
        g.SetReal(object, "TimeStep", animation.timeStep);
        g.SetReal(object, "Oversampling", animation.oversampling);
        std::vector<Ref> groups;
        for (const TrackGroupDescription& description : animation.trackGroups) {
            const Ref group = g.AddObject(types.trackGroup);
            g.SetString(group, "Name", description.name);
            const Ref tracks = g.AddArray(types.transformTrack, static_cast<int>(description.transformTracks.size()));
            for (size_t i = 0; i < description.transformTracks.size(); ++i) {
                const TransformTrackDescription& track = description.transformTracks[i];
                const Ref element = Graph::Element(tracks, static_cast<int>(i));
                g.SetString(element, "Name", track.name);
                g.SetInt(element, "Flags", track.flags);
                if (!SetCurve(element, "OrientationCurve", track.orientation) ||
                    !SetCurve(element, "PositionCurve", track.position) ||
                    !SetCurve(element, "ScaleShearCurve", track.scaleShear)) {
                    return Ref();
                }
            }
            g.SetArray(group, "TransformTracks", tracks);
            // Each LOD error becomes one element of type real32, holding a single Real32 value.
            const Ref errors = g.AddArray(types.real32, static_cast<int>(description.lodErrors.size()));
            for (size_t i = 0; i < description.lodErrors.size(); ++i) {
                g.SetReal(Graph::Element(errors, static_cast<int>(i)), "Real32", description.lodErrors[i]);
            }
            g.SetArray(group, "TransformLODErrors", errors);
            g.SetTransform(group, "InitialPlacement", description.initialPlacement);
            g.SetInt(group, "AccumulationFlags", description.accumulationFlags);
            g.SetReals(group, "LoopTranslation", {description.loopTranslation[0], description.loopTranslation[1],
                                                  description.loopTranslation[2]});
            // The PeriodicLoop reference is set only when the optional holds a value.
            if (description.periodicLoop) {
                const TrackGroupDescription::PeriodicLoop& loop = *description.periodicLoop;
                const Ref object = g.AddObject(types.periodicLoop);
                g.SetReal(object, "Radius", loop.radius);
                g.SetReal(object, "dAngle", loop.dAngle);
                g.SetReal(object, "dZ", loop.dZ);
                g.SetReals(object, "BasisX", {loop.basisX[0], loop.basisX[1], loop.basisX[2]});
                g.SetReals(object, "BasisY", {loop.basisY[0], loop.basisY[1], loop.basisY[2]});
                g.SetReals(object, "Axis", {loop.axis[0], loop.axis[1], loop.axis[2]});
                g.SetReference(group, "PeriodicLoop", object);
            }
            // Each group is listed both by its own animation and in allGroups, which becomes the
            // root's TrackGroups.
            groups.push_back(group);
            allGroups.push_back(group);
        }
        g.SetReferences(object, "TrackGroups", groups);
        return object;
    }

    const ModelFileDescription& d;
    Graph g;
    FileInfoTypes types;
    Ref root;
    // Caches byte-run types by byte count; filled by ByteRunType.
    std::map<int, TypeId> byteRunTypes;
};

}  // namespace

// Sections 1 to 4 take vertexAndIndexFormat and section 5 takes textureFormat. Sections 0, 6 and 7
// keep the format that Options starts with.
Options ModelFileOptions(uint32_t vertexAndIndexFormat, uint32_t textureFormat) {
    Options options;
    options.sectionCount = SECTION_COUNT;
    for (int section : {RIGID_VERTEX_SECTION, RIGID_INDEX_SECTION, DEFORMABLE_VERTEX_SECTION,
                        DEFORMABLE_INDEX_SECTION}) {
        options.sections[section].format = vertexAndIndexFormat;
    }
    options.sections[TEXTURE_SECTION].format = textureFormat;
    return options;
}

// A fresh Builder per call means types and the byte-run cache are never shared between files.
bool MakeModelFile(const ModelFileDescription& description, const Options& options, std::vector<uint8_t>& out) {
    Builder builder(description);
    return builder.Build(options, out);
}

// The animation is copied into an otherwise empty description. The file holds that animation and
// its track groups, and every other root list is empty.
bool MakeAnimationFile(const AnimationDescription& animation, const Options& options, std::vector<uint8_t>& out) {
    ModelFileDescription description;
    description.animations.push_back(animation);
    return MakeModelFile(description, options, out);
}

}  // namespace rigw
