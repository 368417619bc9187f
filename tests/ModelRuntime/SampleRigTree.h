/*
 * Builds in memory, with the writer's Graph, a tree of typed objects and arrays hanging from one
 * root, and serializes it on request through WrittenRigTree::Write. Each tree adds its types
 * first, then creates objects and arrays of those types and links them with references, so a type
 * or object always exists before anything refers to it. SampleRigTree picks the current or older
 * file_info schema in its constructor, and several fields change name or kind between the two. Its
 * Options asks for three sections, which matches the Place calls that move arrays into sections 1
 * and 2. SmallRigTree builds a two-object tree written with type tag 1.
 */
#pragma once
// A file_info tree that reaches every kind of member a model or animation
// file holds: textures with images and pixel bytes, materials with maps,
// a skeleton, vertex data with a vertex type that mixes 32-, 16- and 8-bit
// values, a topology, a mesh binding one material twice, a model, a track
// group with curves of several formats and texts, an animation, and an
// extended-data variant. Built with the writer's schema of the current or
// the older layout.

#include <string>
#include <vector>

#include "tools/writers/CurveWriter.h"
#include "tools/writers/RigSchema.h"
#include "tools/writers/RigWriter.h"

// A graph with its root, written on demand.
struct WrittenRigTree {
    // Holds every type, object and array created below; the Ref values kept in the fields refer
    // into it.
    rigw::Graph graph;
    rigw::Ref root;

    // Each call serializes the whole graph again into a new vector. When layout is given, it is
    // passed unchanged to rigw::Write.
    std::vector<uint8_t> Write(const rigw::Options& options, rigw::Layout* layout = nullptr) const {
        std::vector<uint8_t> bytes;
        rigw::Write(graph, root, options, bytes, layout);
        return bytes;
    }
};

struct SampleRigTree : WrittenRigTree {
    // Type ids returned by AddFileInfoTypes for the chosen layout; every stock object below is
    // created from one of them.
    rigw::FileInfoTypes types;
    rigw::TypeId vertexType = rigw::NO_TYPE;
    rigw::TypeId propertyType = rigw::NO_TYPE;
    rigw::Ref material;  // bound twice by the mesh
    rigw::Ref animation;

    // oldLayout changes the root's file-name field, the material map's Usage (int or string), how
    // track curves are stored (plain knot and control arrays, or CurveData variants) and whether
    // animation times are integers or reals.
    explicit SampleRigTree(bool oldLayout = false) {
        using namespace rigw;
        types = AddFileInfoTypes(graph, oldLayout);
        Graph& g = graph;
        // width is the number of values in one member, for example 3 for Position; 0 is used for
        // single values.
        auto member = [](Kind kind, const char* name, int width = 0) {
            Member m;
            m.kind = kind;
            m.name = std::string(name);
            m.width = width;
            return m;
        };
        // One vertex holds three 32-bit reals, two 16-bit integers and four 8-bit integers, so a
        // reader must handle three value widths within one record.
        vertexType = g.AddType({member(Real32, "Position", 3), member(Int16, "UV", 2), member(UInt8, "Color", 4)});
        // Custom type for the root's extended data: a string, a 32-bit integer and a 16-bit real.
        propertyType = g.AddType({member(rigw::String, "Key"), member(Int32, "Value"), member(Real16, "Weight")});

        root = g.AddObject(types.fileInfo);
        g.SetString(root, oldLayout ? "SourceFileName" : "FromFileName", std::string("sample.max"));

        const Ref artTool = g.AddObject(types.artToolInfo);
        g.SetString(artTool, "FromArtToolName", std::string("modeller"));
        g.SetInt(artTool, "ArtToolMajorRevision", 9);
        g.SetInt(artTool, "ArtToolPointerSize", 32);
        g.SetReal(artTool, "UnitsPerMeter", 100.0);
        g.SetReals(artTool, "UpVector", {0, 1, 0});
        g.SetReference(root, "ArtToolInfo", artTool);

        const Ref property = g.AddObject(propertyType);
        g.SetString(property, "Key", std::string("quality"));
        g.SetInt(property, "Value", -7);
        g.SetHalf(property, "Weight", 0x3C00);
        // The variant stores the type id together with the object, so the type of the extended
        // data travels with it.
        g.SetVariant(root, "ExtendedData", propertyType, property);

        // A texture of one 2 x 2 image with two MIP levels.
        const Ref texture = g.AddObject(types.texture);
        g.SetString(texture, "FromFileName", std::string("skin.tga"));
        g.SetInt(texture, "Width", 2);
        g.SetInt(texture, "Height", 2);
        g.SetInt(texture, "Encoding", 1);
        // Dotted names reach fields nested inside Layout.
        g.SetInt(texture, "Layout.BytesPerPixel", 4);
        g.SetInts(texture, "Layout.ShiftForComponent", {0, 8, 16, 24});
        g.SetInts(texture, "Layout.BitsForComponent", {8, 8, 8, 8});
        const Ref image = g.AddObject(types.textureImage);
        // Level 0 is 2 x 2 pixels at 4 bytes each: rows of 8 bytes, 16 bytes in all. Level 1 is 1
        // x 1: stride 4, 4 bytes.
        const Ref levels = g.AddArray(types.textureMIPLevel, 2);
        for (int level = 0; level < 2; ++level) {
            const int size = level == 0 ? 16 : 4;
            const Ref pixels = g.AddArray(types.uint8, size);
            for (int i = 0; i < size; ++i) {
                // Each byte depends on both its index and its level, so every value differs; for
                // example byte 2 of level 1 is 17 * 2 + 1 = 35.
                g.SetInt(Graph::Element(pixels, i), "UInt8", 17 * i + level);
            }
            g.Place(pixels, 1);  // another section
            g.SetInt(Graph::Element(levels, level), "Stride", level == 0 ? 8 : 4);
            g.SetArray(Graph::Element(levels, level), "PixelBytes", pixels);
        }
        g.SetArray(image, "MIPLevels", levels);
        g.SetArray(texture, "Images", image);
        g.SetReferences(root, "Textures", {texture});

        material = g.AddObject(types.material);
        g.SetString(material, "Name", std::string("skin"));
        g.SetReference(material, "Texture", texture);
        const Ref detail = g.AddObject(types.material);
        g.SetString(detail, "Name", std::string("detail"));
        const Ref maps = g.AddArray(types.materialMap, 1);
        // The older schema stores the map usage as a number, the current one as a name.
        if (oldLayout) {
            g.SetInt(maps, "Usage", 7);
        } else {
            g.SetString(maps, "Usage", std::string("Detail"));
        }
        g.SetReference(maps, "Map", detail);
        g.SetArray(material, "Maps", maps);
        // detail is reachable from both the material's map and the root's list, so it is
        // referenced from two places.
        g.SetReferences(root, "Materials", {material, detail});

        const Ref skeleton = g.AddObject(types.skeleton);
        g.SetString(skeleton, "Name", std::string("rig"));
        const Ref bones = g.AddArray(types.bone, 2);
        for (int b = 0; b < 2; ++b) {
            const Ref bone = Graph::Element(bones, b);
            g.SetString(bone, "Name", std::string(b == 0 ? "root" : "head"));
            // Gives -1 for root and 0 for head: the head's parent is the root.
            g.SetInt(bone, "ParentIndex", b - 1);
            WriterTransform t;
            t.flags = 3;
            t.position[1] = 1.5f * b;
            t.orientation[2] = 0.25f;
            g.SetTransform(bone, "Transform", t);
            // The matrix is identity except element 13, which holds -1.5 * b, the negative of the
            // bone's position[1]. For the head that position is 1.5, so the element is -1.5.
            std::vector<double> inverse(16, 0.0);
            inverse[0] = inverse[5] = inverse[10] = inverse[15] = 1.0;
            inverse[13] = -1.5 * b;
            g.SetReals(bone, "InverseWorldTransform", inverse);
            // Gives 0 for the root and 0.125 for the head.
            g.SetReal(bone, "LODError", 0.125 * b);
        }
        g.SetArray(skeleton, "Bones", bones);
        g.SetInt(skeleton, "LODType", 1);
        g.SetReferences(root, "Skeletons", {skeleton});

        const Ref vertexData = g.AddObject(types.vertexData);
        const Ref vertices = g.AddArray(vertexType, 3);
        for (int v = 0; v < 3; ++v) {
            const Ref vertex = Graph::Element(vertices, v);
            // Gives the three positions (0, 2, 0.5), (1, 1, 0.5) and (2, 0, 0.5).
            g.SetReals(vertex, "Position", {1.0 * v, 2.0 - v, 0.5});
            // UVs of 0, 1000 and 2000 and their negatives fill both signs of the 16-bit members.
            g.SetInts(vertex, "UV", {1000 * v, -1000 * v});
            // 255 is the largest value of a UInt8; the third byte is the vertex index, which tells
            // the three vertices apart.
            g.SetInts(vertex, "Color", {255, 128, v, 1});
        }
        g.Place(vertices, 1);
        // Unlike SetArray, this also records vertexType with the array, so a reader learns the
        // vertex layout from the data.
        g.SetVariantArray(vertexData, "Vertices", vertexType, vertices);
        // The names match the vertex type's members in order.
        const Ref names = g.AddArray(types.string, 3);
        const char* componentNames[] = {"Position", "UV", "Color"};
        for (int i = 0; i < 3; ++i) {
            g.SetString(Graph::Element(names, i), "String", std::string(componentNames[i]));
        }
        g.SetArray(vertexData, "VertexComponentNames", names);
        g.SetReferences(root, "VertexDatas", {vertexData});

        const Ref topology = g.AddObject(types.triTopology);
        const Ref groups = g.AddArray(types.triMaterialGroup, 1);
        // One triangle, which matches the three indices written below.
        g.SetInt(groups, "TriCount", 1);
        g.SetArray(topology, "Groups", groups);
        const Ref indices16 = g.AddArray(types.int16, 3);
        for (int i = 0; i < 3; ++i) {
            g.SetInt(Graph::Element(indices16, i), "Int16", i);
        }
        // The 16-bit indices go to section 2 and the pixel and vertex arrays to section 1, so the
        // tree uses several of the three sections that Options asks for.
        g.Place(indices16, 2);
        g.SetArray(topology, "Indices16", indices16);
        g.SetReferences(root, "TriTopologies", {topology});

        const Ref mesh = g.AddObject(types.mesh);
        g.SetString(mesh, "Name", std::string("body"));
        g.SetReference(mesh, "PrimaryVertexData", vertexData);
        g.SetReference(mesh, "PrimaryTopology", topology);
        // Both bindings get the same Ref, so one material object is reached from two slots.
        const Ref bindings = g.AddArray(types.materialBinding, 2);
        g.SetReference(Graph::Element(bindings, 0), "Material", material);
        g.SetReference(Graph::Element(bindings, 1), "Material", material);
        g.SetArray(mesh, "MaterialBindings", bindings);
        const Ref boneBindings = g.AddArray(types.boneBinding, 1);
        // Matches the name of the skeleton's second bone.
        g.SetString(boneBindings, "BoneName", std::string("head"));
        g.SetReals(boneBindings, "OBBMin", {-1, -2, -3});
        g.SetReals(boneBindings, "OBBMax", {1, 2, 3});
        g.SetArray(mesh, "BoneBindings", boneBindings);
        g.SetReferences(root, "Meshes", {mesh});

        const Ref model = g.AddObject(types.model);
        // Same name as the track group below.
        g.SetString(model, "Name", std::string("turtle"));
        g.SetReference(model, "Skeleton", skeleton);
        WriterTransform placement;
        placement.flags = 1;
        placement.position[0] = 4.0f;
        g.SetTransform(model, "InitialPlacement", placement);
        const Ref meshBindings = g.AddArray(types.modelMeshBinding, 1);
        g.SetReference(meshBindings, "Mesh", mesh);
        g.SetArray(model, "MeshBindings", meshBindings);
        g.SetReferences(root, "Models", {model});

        const Ref group = g.AddObject(types.trackGroup);
        g.SetString(group, "Name", std::string("turtle"));
        const Ref tracks = g.AddArray(types.transformTrack, 2);
        // There are three knots. positions holds one 3-value control per knot (9 values) and
        // orientations holds one 4-value control per knot (12 values).
        const float knots[] = {0.0f, 0.5f, 1.0f};
        const float positions[] = {0, 0, 0, 1, 2, 3, 2, 4, 6};
        const float orientations[] = {0, 0, 0, 1, 0, 0.70710677f, 0, 0.70710677f, 0, 1, 0, 0};
        for (int t = 0; t < 2; ++t) {
            const Ref track = Graph::Element(tracks, t);
            g.SetString(track, "Name", std::string(t == 0 ? "root" : "head"));
            // Gives 0 for the first track and 1 for the second.
            g.SetInt(track, "Flags", t);
            if (oldLayout) {
                // The older layout stores only the position curve, as degree 1 with plain Real32
                // knot and control arrays; the orientation and scale-shear curves are left unset.
                const Ref knotArray = g.AddArray(types.real32, 3);
                const Ref controlArray = g.AddArray(types.real32, 9);
                for (int i = 0; i < 3; ++i) {
                    g.SetReal(Graph::Element(knotArray, i), "Real32", knots[i]);
                }
                for (int i = 0; i < 9; ++i) {
                    g.SetReal(Graph::Element(controlArray, i), "Real32", positions[i]);
                }
                g.SetInt(track, "PositionCurve.Degree", 1);
                g.SetArray(track, "PositionCurve.Knots", knotArray);
                g.SetArray(track, "PositionCurve.Controls", controlArray);
            } else {
                WrittenCurve position, orientation, identity;
                // The first argument of each WriteCurve equals the format passed to CurveDataType
                // for the same curve (1, 8 and 2). The identity curve is given no knots or
                // controls.
                WriteCurve(1, 1, 3, 3, knots, positions, position);
                WriteCurve(8, 2, 4, 3, knots, orientations, orientation);
                WriteCurve(2, 0, 9, 0, nullptr, nullptr, identity);
                g.SetVariant(track, "PositionCurve.CurveData", CurveDataType(g, types, 1),
                             AddCurveData(g, types, position));
                g.SetVariant(track, "OrientationCurve.CurveData", CurveDataType(g, types, 8),
                             AddCurveData(g, types, orientation));
                g.SetVariant(track, "ScaleShearCurve.CurveData", CurveDataType(g, types, 2),
                             AddCurveData(g, types, identity));
            }
        }
        g.SetArray(group, "TransformTracks", tracks);
        // Only element 1 is set, to 0.75; element 0 keeps whatever value the graph gives an unset
        // entry.
        const Ref lodErrors = g.AddArray(types.real32, 2);
        g.SetReal(Graph::Element(lodErrors, 1), "Real32", 0.75);
        g.SetArray(group, "TransformLODErrors", lodErrors);
        const Ref textTracks = g.AddArray(types.textTrack, 1);
        g.SetString(textTracks, "Name", std::string("events"));
        const Ref entries = g.AddArray(types.textTrackEntry, 2);
        g.SetReal(Graph::Element(entries, 0), "TimeStamp", 0.25);
        g.SetString(Graph::Element(entries, 0), "Text", std::string("step"));
        g.SetReal(Graph::Element(entries, 1), "TimeStamp", 0.75);
        g.SetString(Graph::Element(entries, 1), "Text", std::string("step"));  // one copy of the text
        g.SetArray(textTracks, "Entries", entries);
        g.SetArray(group, "TextTracks", textTracks);
        g.SetReals(group, "LoopTranslation", {0, 0, 2.5});
        const Ref loop = g.AddObject(types.periodicLoop);
        g.SetReal(loop, "Radius", 3.0);
        g.SetReals(loop, "Axis", {0, 1, 0});
        g.SetReference(group, "PeriodicLoop", loop);
        g.SetReferences(root, "TrackGroups", {group});

        animation = g.AddObject(types.animation);
        g.SetString(animation, "Name", std::string("swim"));
        if (oldLayout) {
            // The older layout stores these as integers; 3000000000 is above INT32_MAX
            // (2147483647).
            g.SetInt(animation, "Duration", -2);
            g.SetInt(animation, "TimeStep", 3000000000LL);
            g.SetInt(animation, "Oversampling", -1);
        } else {
            g.SetReal(animation, "Duration", 2.0);
            g.SetReal(animation, "TimeStep", 1.0 / 30.0);
            g.SetReal(animation, "Oversampling", 1.0);
        }
        g.SetReferences(animation, "TrackGroups", {group});
        // The same animation is listed twice in the root's list.
        g.SetReferences(root, "Animations", {animation, animation});
    }

    // sectionCount 3 covers the sections 1 and 2 used by the Place calls.
    rigw::Options Options(int pointerSize, bool littleEndian) const {
        rigw::Options options;
        options.pointerSize = pointerSize;
        options.littleEndian = littleEndian;
        options.sectionCount = 3;
        return options;
    }
};

// The tree of the hand-written fixtures small-*.rig.hex: a root
// {String Name, Reference Leaf, Real32 Scale} and a leaf {Int16 A, Real32 B}
// whose class mixes 16 and 32 bits; type tag 1.
struct SmallRigTree : WrittenRigTree {
    // Type ids and the leaf Ref are kept so tests can inspect what was built.
    rigw::TypeId rootType, leafType;
    rigw::Ref leaf;

    SmallRigTree() {
        using namespace rigw;
        auto member = [](Kind kind, const char* name, TypeId type = NO_TYPE) {
            Member m;
            m.kind = kind;
            m.name = std::string(name);
            m.type = type;
            return m;
        };
        rootType = graph.AddType({member(rigw::String, "Name"), member(Reference, "Leaf", 1), member(Real32, "Scale")});
        leafType = graph.AddType({member(Int16, "A"), member(Real32, "B")});
        root = graph.AddObject(rootType);
        leaf = graph.AddObject(leafType);
        graph.SetString(root, "Name", std::string("rig"));
        graph.SetReference(root, "Leaf", leaf);
        graph.SetReal(root, "Scale", 1.5);
        // 0x0102 has two different bytes, so little- and big-endian writes of A differ.
        graph.SetInt(leaf, "A", 0x0102);
        graph.SetReal(leaf, "B", 2.0);
    }

    // The defaults produce 64-bit, little-endian output; typeTag 1 is the tag the fixture comment
    // names.
    rigw::Options Options(int pointerSize = 64, bool littleEndian = true) const {
        rigw::Options options;
        options.pointerSize = pointerSize;
        options.littleEndian = littleEndian;
        options.typeTag = 1;
        return options;
    }
};
