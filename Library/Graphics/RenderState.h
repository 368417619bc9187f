#pragma once
// Fixed-function set-up as data. A RenderState is one (state, stage index,
// value) triple; a RenderStates list holds at most one entry per state and
// stage, in the order they were first set. Both are applied through the
// graphics manager's cache, which passes on only what changed.

#include <cstdint>
#include <vector>

#include "Library/Graphics/RenderStatePoolAllocator.h"

class Color;
class Texture;

class RenderState {
public:
    // Ids below COUNT_SIMPLE are global (index -1); the rest are per texture stage (index 0 to 7).
    enum State {
        CULLING = 0,            // Culling
        LIGHTING = 1,           // bool
        RENDER_MASK = 2,        // 0 every batch, 1 only batches with an alpha texture, 2 only without
        ALPHA_BLENDING = 3,     // bool
        ALPHA_COMPARE = 4,      // Compare
        ALPHA_TEST = 5,         // bool
        ALPHA_REFERENCE = 6,    // 0 to 255
        SOURCE_BLEND = 7,       // Blend
        DESTINATION_BLEND = 8,  // Blend
        ZBUFFERING = 9,         // bool
        ZWRITE = 10,            // bool
        ZCOMPARE = 11,          // Compare
        DITHERING = 12,         // bool
        FILLMODE = 13,          // int (not supported by the device)
        CLEARCOLOR = 14,        // colour
        CLEARZ = 15,            // float 0 to 1
        DEPTHBIAS = 16,         // float
        AMBIENT = 17,           // colour
        FOG = 18,               // bool
        FOG_COLOR = 19,         // colour
        FOG_MODE = 20,          // FogMode
        FOG_START = 21,         // float
        FOG_END = 22,           // float
        FOG_DENSITY = 23,       // float (not supported)
        COLOR_WRITE = 24,       // bool
        ALPHA_WRITE = 25,       // bool
        BLEND_COLOR = 26,       // colour (not supported)
        TEXTURE = 27,           // Texture*
        COMBINER_COLOROP = 28,  // CombinerOperation
        COMBINER_COLORARG1 = 29,
        COMBINER_COLORARG2 = 30,
        COMBINER_ALPHAOP = 31,
        COMBINER_ALPHAARG1 = 32,
        COMBINER_ALPHAARG2 = 33,
        COMBINER_CONSTANT = 34,        // colour, stages 0 to 3 only
        COMBINER_TEXCOORDSOURCE = 35,  // TexCoord
        COMBINER_TRANSFORM = 36,       // CombinerTransform
        SAMPLER_MAGFILTER = 37,        // Filter
        SAMPLER_MINFILTER = 38,
        SAMPLER_MIPFILTER = 39,
        SAMPLER_MAXANISOTROPY = 40,  // 1, 2 or 4
        SAMPLER_ADDRESSU = 41,       // Address
        SAMPLER_ADDRESSV = 42,
        COUNT_SIMPLE = 27,
        COUNT_COMPLEX = 16,
        COUNT = 43,
        NONE = 44,
    };

    enum Culling {
        CULLING_FRONT = 0,  // the hardware's front mode
        CULLING_BACK = 1,   // the hardware's back mode
        CULLING_NONE = 2,
    };

    enum FogMode {
        FOGMODE_LINEAR = 0,
        FOGMODE_EXPONENTIAL = 1,
        FOGMODE_EXPONENTIAL2 = 2,
    };

    enum Blend {
        BLEND_ZERO = 0,
        BLEND_ONE = 1,
        BLEND_SOURCECOLOR = 2,
        BLEND_INVSOURCECOLOR = 3,
        BLEND_DESTINATIONCOLOR = 4,
        BLEND_INVDESTINATIONCOLOR = 5,
        BLEND_SOURCEALPHA = 6,
        BLEND_INVSOURCEALPHA = 7,
        BLEND_DESTINATIONALPHA = 8,
        BLEND_INVDESTINATIONALPHA = 9,
        BLEND_FACTOR = 10,
        BLEND_INVFACTOR = 11,
    };

    enum Compare {
        COMPARE_NEVER = 0,
        COMPARE_LESS = 1,
        COMPARE_EQUAL = 2,
        COMPARE_LESSEQUAL = 3,
        COMPARE_GREATER = 4,
        COMPARE_NOTEQUAL = 5,
        COMPARE_GREATEREQUAL = 6,
        COMPARE_ALWAYS = 7,
    };

    enum CombinerArgument {
        COMBINERARG_CURRENT = 0,
        COMBINERARG_COLOR = 1,
        COMBINERARG_COLOR1 = 1,
        COMBINERARG_COLOR2 = 2,
        COMBINERARG_TEXTURE = 3,
        COMBINERARG_CONSTANT = 4,
        COMBINERARG_COUNT = 5,
        COMBINERARG_NONE = 6,
    };

    enum CombinerOperation {
        COMBINEROP_DISABLE = 0,
        COMBINEROP_SELECTARG1 = 1,
        COMBINEROP_SELECTARG2 = 2,
        COMBINEROP_MODULATE = 3,
        COMBINEROP_MODULATE2X = 4,
        COMBINEROP_MODULATE4X = 5,
        COMBINEROP_ADD = 6,
        COMBINEROP_ADDSIGNED = 7,
        COMBINEROP_ADDSIGNED2X = 8,
        COMBINEROP_ADDSMOOTH = 9,
        COMBINEROP_SUBTRACT = 10,
        COMBINEROP_BLENDCOLORALPHA = 11,
        COMBINEROP_BLENDTEXTUREALPHA = 12,
        COMBINEROP_MODULATEALPHA_ADDCOLOR = 13,
        COMBINEROP_MODULATEINVALPHA_ADDCOLOR = 14,
        COMBINEROP_COUNT = 15,
        COMBINEROP_NONE = 16,
    };

    enum CombinerTransform {
        COMBINERTRANSFORM_NONE = 0,
        COMBINERTRANSFORM_ANIMATE = 1,
        COMBINERTRANSFORM_PROJECT = 2,
    };

    enum TexCoord {
        TEXCOORD_0 = 0,
        TEXCOORD_1 = 1,
        TEXCOORD_2 = 2,
        TEXCOORD_3 = 3,
        TEXCOORD_4 = 4,
        TEXCOORD_5 = 5,
        TEXCOORD_6 = 6,
        TEXCOORD_7 = 7,
        TEXCOORD_CAMERAPOSITION = 8,
        TEXCOORD_CAMERANORMAL = 9,
    };

    enum Filter {
        FILTER_POINT = 0,
        FILTER_LINEAR = 1,
        FILTER_ANISOTROPIC = 2,
        FILTER_COUNT = 3,
        FILTER_NONE = 4,
    };

    enum Address {
        ADDRESS_WRAP = 0,
        ADDRESS_MIRROR = 1,
        ADDRESS_CLAMP = 2,
        ADDRESS_COUNT = 3,
        ADDRESS_NONE = 4,
    };

    // Stages of the per-stage states.
    static constexpr int STAGE_COUNT = 8;

    // (NONE, -1, 0).
    RenderState() = default;
    RenderState(State id, void* pointer, int stage);
    // Each channel times 255 as an integer, packed 0xAARRGGBB.
    RenderState(State id, const Color& color, int stage);
    RenderState(State id, int number, int stage);
    // The float's bits.
    RenderState(State id, float number, int stage);
    RenderState(State id, Texture* texture, int stage);

    static uint32_t PackColor(const Color& color);
    static bool IsPerStage(State id) { return id >= COUNT_SIMPLE && id < COUNT; }

    // The value as each kind of state reads it.
    uint64_t GetValue() const { return static_cast<uint64_t>(value) | (static_cast<uint64_t>(valueHigh) << 32); }
    int GetInt() const { return static_cast<int>(value); }
    float GetFloat() const;
    Texture* GetTexture() const { return static_cast<Texture*>(GetPointer()); }
    void* GetPointer() const;

    // State, value and index all equal.
    bool operator==(const RenderState& other) const {
        return state == other.state && value == other.value && valueHigh == other.valueHigh && index == other.index;
    }
    bool operator!=(const RenderState& other) const { return !(*this == other); }

    State state = NONE;
    int index = -1;
    // One 32-bit word: an integer or enumerator, the bits of a float or a
    // packed colour. A texture pointer is 64 bits on this host and takes
    // `valueHigh` too; both words keep the record at 4-byte alignment, the
    // alignment of the pool that holds the lists.
    uint32_t value = 0;
    uint32_t valueHigh = 0;

private:
    void SetPointer(const void* pointer);
};

class RenderStates {
public:
    typedef std::vector<RenderState, RenderStatePoolAllocator<RenderState>> StateVector;

    // Replaces the value of the entry with the same state and index, or appends one.
    void Set(const RenderState& state);
    void Set(RenderState::State id, void* pointer, int stage) { Set(RenderState(id, pointer, stage)); }
    void Set(RenderState::State id, int number, int stage) { Set(RenderState(id, number, stage)); }
    void Set(RenderState::State id, float number, int stage) { Set(RenderState(id, number, stage)); }
    void Set(RenderState::State id, const Color& color, int stage) { Set(RenderState(id, color, stage)); }
    void Set(RenderState::State id, Texture* texture, int stage) { Set(RenderState(id, texture, stage)); }

    // Position of the entry, or -1.
    int FindIndex(RenderState::State id, int stage) const;
    const RenderState* Find(RenderState::State id, int stage) const;
    // The found entry's value as a texture, or null.
    Texture* GetTexture(RenderState::State id, int stage) const;

    // Sets every entry of the other list, in its order.
    void AddStates(const RenderStates& other);
    // Removes every entry and keeps the storage.
    void Clear() { states.clear(); }
    // Removes every entry and gives the storage back.
    void Dispose() { StateVector().swap(states); }

    int Count() const { return static_cast<int>(states.size()); }
    bool IsEmpty() const { return states.empty(); }
    const RenderState& operator[](int position) const { return states[static_cast<size_t>(position)]; }
    StateVector::const_iterator begin() const { return states.begin(); }
    StateVector::const_iterator end() const { return states.end(); }

    // The same entries, in any order.
    bool operator==(const RenderStates& other) const;
    bool operator!=(const RenderStates& other) const { return !(*this == other); }

    StateVector states;
};
