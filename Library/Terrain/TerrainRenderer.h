#pragma once
// Drives the render states while one list of terrain elements is drawn: made
// before the list, told each element's archetype, opacity, cross-fade factor
// and time, it sends only what changed since the element before, so that
// elements of one archetype (which the sort puts side by side) change no
// state at all. It knows three shaders (plain texture, two-texture blend,
// scrolling water), alpha testing and blending for transparent and fading
// elements, depth writes and the projected shadow; its destruction puts back
// the states it touched.

#include "Library/Graphics/RenderState.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Vector2.h"
#include "Library/Terrain/TerrainArchetype.h"
#include "Library/Terrain/TerrainManager.h"
#include "Library/Util/Color.h"

class GraphicsManager;
class ProjectiveShadow;

class TerrainRenderer {
public:
    // Applies at once the states every terrain list starts from.
    TerrainRenderer(TerrainManager::LightingMode lightingMode, ProjectiveShadow* shadow);
    ~TerrainRenderer();
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;

    // Records the archetype's settings; culling and a change of shader are sent at once.
    void SetShader(const TerrainArchetype& archetype);
    void SetOpacity(float value);
    // The cross-fade factor and whether the caller lets this mesh write depth.
    void SetBlending(float factor, bool blendZWriteFlag);
    void SetTime(float seconds);
    // Only with a shadow; read by every Apply.
    void EnableShadow(bool enable);
    // Sends what changed; once before each mesh is drawn.
    void Apply();
    // Water does not cross-fade.
    bool CanBlend() const { return shaderType != TerrainArchetype::SHADER_WATER; }
    // Undoes the water shader's texture set-up and ends the shadow.
    void TidyUp();

    // The scroll of a texture layer: identity with elements 8 and 9 the
    // direction times the time, which a 2 x 4 texture matrix adds to (s, t).
    static void CalcMatrix(float time, const Vector2& direction, Matrix4& result);

    TerrainArchetype::ShaderType GetShaderType() const { return shaderType; }
    bool IsBlending() const { return doBlend; }
    const Color& GetColor() const { return color; }

private:
    void ApplyState(RenderState::State state, int value, int index);
    void ApplyCombiner(RenderState::State operation, int stage, RenderState::CombinerOperation value,
                       RenderState::CombinerArgument argument1, RenderState::CombinerArgument argument2);
    void ApplyShaderStates();
    void ApplyTwoLayerColor(RenderState::CombinerOperation join);
    void UpdateColor();

    GraphicsManager* gm;
    RenderState::CombinerOperation vertexColorOp;
    TerrainArchetype::ShaderType shaderType = TerrainArchetype::SHADER_NONE;
    ProjectiveShadow* shadow;  // not owned
    bool isShadowEnabled = false;
    bool useBackfaceCulling = true;
    bool hasTransparency = true;   // alpha test
    bool hasTranslucency = true;   // alpha blending
    Color color = Color::WHITE;    // combiner constant: every channel the blend value
    float opacity = 1.0f;
    float blendFactor = 1.0f;
    bool doBlend = false;          // opacity x blend factor is not 1
    bool blendZWrite = true;       // depth writes allowed by the caller
    bool zWrite = true;            // depth writes allowed by the archetype (not for stamps)
    float currentTime = 0.0f;
    Vector2 direction0{1.0f, 0.0f};
    Matrix4 matrix0;
    Vector2 direction1{0.0f, 1.0f};
    Matrix4 matrix1;
    bool isBlendingDirty = true;
    bool isTransparencyDirty = false;
    bool isTranslucencyDirty = true;
    bool isMatrixDirty = true;
    bool isShadowDirty = true;
    bool isZDirty = true;
};
