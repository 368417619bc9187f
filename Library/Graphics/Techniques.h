#pragma once
// The ready-made techniques. Each fills its passes in the constructor (a
// stage number is the index of per-stage states, global states use -1) and
// changes them only through its setters.

#include "Library/Graphics/Technique.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Vector2.h"
#include "Library/Util/Color.h"

class Texture;

class AlphaTechnique : public Technique {
public:
    AlphaTechnique(bool alphaTest, bool alphaBlending);

    void SetBlendMethod(RenderState::Blend source, RenderState::Blend destination);
    void SetAlphaReference(int reference, RenderState::Compare compare);
    // Rewrites pass 0 from the members.
    void UpdateTechnique();

private:
    bool alphaTest;
    bool alphaBlending;
    int alphaReference = 128;
    RenderState::Compare alphaCompare = RenderState::COMPARE_GREATEREQUAL;
    RenderState::Blend sourceBlend = RenderState::BLEND_SOURCEALPHA;
    RenderState::Blend destinationBlend = RenderState::BLEND_INVSOURCEALPHA;
};

// Vertex colour and texture combined in stage 0, and an optional light map in stage 1.
class BlendTechnique : public Technique {
public:
    BlendTechnique(bool useColor, bool useTexture, bool useLightMap);

    // Rebuilds pass 0 from the flags.
    virtual void UpdateTechnique();

protected:
    bool useColor;
    bool useTexture;
    bool useLightMap;
};

// A constant colour in stage 0, times the texture or the vertex colour.
class ColorTechnique : public Technique {
public:
    ColorTechnique(const Color& color, bool useTexture, bool useVertexColors);

    // Stores the colour and rewrites stage 0's constant.
    void SetColor(const Color& newColor);
    const Color& GetColor() const { return color; }

private:
    Color color;  // written only by SetColor
    bool useTexture;
    bool useVertexColors;
};

class CullTechnique : public Technique {
public:
    CullTechnique(bool doCulling, bool clockwise);
};

class FogTechnique : public Technique {
public:
    FogTechnique(float start, float end, const Color& color);

    void SetFogStart(float start);
    void SetFogEnd(float end);
    void SetFogColor(const Color& color);
};

// Restores the lighting switch that was cached when it was constructed.
class LightingTechnique : public Technique {
public:
    LightingTechnique(bool enable, const Color& color);
};

class ZTechnique : public Technique {
public:
    ZTechnique(bool depthTest, bool depthWrite);
};

// Depth only: neither colour nor alpha is written.
class ZOnlyTechnique : public Technique {
public:
    ZOnlyTechnique();
};

// Projects a texture onto the geometry from a projector's view-projection
// (the blob shadows use one per caster).
class ProjectTechnique : public Technique {
public:
    ProjectTechnique();

    void Init(int stage, Texture* texture, const Matrix4& viewProjection);
    // The projector's view-projection followed by clip space to texture space (v flipped).
    void SetViewProjection(const Matrix4& viewProjection);
    // Without force and on the same stage only the texture changes; otherwise
    // pass 0 and the tidy-up states are built for the stage.
    void SetTextureStage(int newStage, Texture* newTexture, bool force);

    // The stage's texture matrix becomes the projector's for the drawing.
    bool Begin(bool save) override;
    void End() override;

    const Matrix4& GetProjectorMatrix() const { return projectorMatrix; }
    int GetStage() const { return stage; }
    Texture* GetTexture() const { return texture; }

private:
    Matrix4 projectorMatrix;
    int stage = 0;
    Texture* texture = nullptr;
};

// Two passes: opaque pixels first, then the rest.
class AlphaSortTechnique : public Technique {
public:
    AlphaSortTechnique();
};

// No passes; the name is not kept.
class EffectTechnique : public Technique {
public:
    explicit EffectTechnique(const char* name);
};

// A stage's coordinates moved, turned and scaled by its texture matrix.
class TextureAnimationTechnique : public Technique {
public:
    TextureAnimationTechnique(int stage, int coords);

    void SetTranslation(const Vector2& value);
    void SetRotation(float value);
    void SetScaling(const Vector2& value);
    void BuildMatrix();
    const Matrix4& GetMatrix() const { return matrix; }

    bool Begin(bool save) override;
    void End() override;

private:
    Vector2 translation = Vector2(0.0f, 0.0f);
    float rotation = 0.0f;
    Vector2 scaling = Vector2(1.0f, 1.0f);
    Matrix4 matrix;
    int stage;
    int coords;
};

// Two textures blended by the vertex alpha.
class TextureBlendTechnique : public Technique {
public:
    explicit TextureBlendTechnique(bool useColor);
};

// A texture faded by a constant opacity.
class TextureFadeTechnique : public Technique {
public:
    explicit TextureFadeTechnique(bool useColor);

    void SetOpacity(float value);
    float GetOpacity() const { return opacity; }

private:
    bool useColor;
    float opacity = 1.0f;
    Color color = Color::WHITE;
};
