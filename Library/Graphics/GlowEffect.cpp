/*
 * Builds a screen glow each frame and draws it back over the scene. CopyAndFilter saves the
 * top-left square of the current target and copies the frame at half size. It then darkens that
 * copy into the square so only bright parts survive, blurs it across and then down through the
 * square with a copy between passes, restores the saved square and leaves the result as the
 * overlay texture. RenderOverlay then adds that texture over the whole screen. Serialize loads the
 * settings and calls Create to size the four render targets, and CopyAndFilter also creates them
 * when needed. Darken, Filter and RenderOverlay each apply their states through ApplySaving and
 * put back only what they changed with Restore.
 */
#include "Library/Graphics/GlowEffect.h"

#include "Library/Debug/Debug.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Render2d.h"
#include "Library/Graphics/RenderState.h"
#include "Library/Graphics/Texture.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Vector2.h"
#include "Library/Util/Rect.h"

namespace {

typedef RenderState RS;

// Index for states that belong to no combiner stage; GraphicsManager keeps such states in its
// simple table, where the index is not used.
constexpr int GLOBAL = -1;

// Applies the states, keeping what they replace in `backup`.
void ApplySaving(const RenderStates& states, RenderStates& backup) {
    GraphicsManager* graphics = GraphicsManager::Instance();
    // Cleared first so the backup holds only what this call replaces. SaveStates records a cached
    // value only when it differs from the new one, so Restore sends back just those.
    backup.Clear();
    graphics->SaveStates(states, backup);
    // Not forced: any state already equal to its cache entry costs no device call.
    graphics->ApplyStates(states, false);
}

// The backup is applied like any other list. A state whose cache slot was unset before ApplySaving
// is not in it, so that state keeps its new value.
void Restore(const RenderStates& backup) { GraphicsManager::Instance()->ApplyStates(backup, false); }

// Keeps 2D drawing begun for a scope, beginning it only when the caller has
// not: states set inside come after the ones that beginning applies, which a
// quad that brackets itself would put back over them.
class Drawing2d {
public:
    // render2d is declared before begun, so it is set first and can be asked IsInBegin in the
    // initializer. begun records that this object owns the Begin/End pair.
    Drawing2d() : render2d(Render2d::Instance()), begun(!render2d->IsInBegin()) {
        if (begun) {
            render2d->Begin();
        }
    }
    // Ends only what this object began, so a caller's outer Begin stays open.
    ~Drawing2d() {
        if (begun) {
            render2d->End();
        }
    }
    Drawing2d(const Drawing2d&) = delete;
    Drawing2d& operator=(const Drawing2d&) = delete;

    Render2d* operator->() const { return render2d; }

private:
    Render2d* render2d;
    bool begun;
};

}  // namespace

// The key names and their order define the section. Create runs after a read with the loaded size.
// The stage cap comes after that, so it also limits a value just read. Without a device
// GetCapabilityInt yields 0, which also caps darkenStages at 2.
void GlowEffect::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("GlowEffect", name);
    serializer->Update("TextureSize", &textureSize);
    serializer->Update("DarkenStages", &darkenStages);
    serializer->Update("DarkenColor", &darkenColor);
    serializer->Update("FilterSamples", &filterSamples);
    serializer->Update("FilterAlphaBase", &filterAlphaBase);
    serializer->Update("FilterAlphaDecrease", &filterAlphaDecrease);
    serializer->Update("FilterDistance", &filterDistance);
    serializer->Update("OverlayColor", &overlayColor);
    serializer->Update("OverlayZ", &overlayZ);
    serializer->SectionEnd();
    if (serializer->IsReading()) {
        Create();
    }
    if (GraphicsManager::Instance()->GetCapabilityInt(GraphicsManager::CAPABILITY_MAX_TEXTURE_STAGES) <= 2 &&
        darkenStages > 2) {
        darkenStages = 2;
    }
}

void GlowEffect::Create() {
    // A size under 2 would halve to 0 texels. CopyAndFilter's own check on textureSize keeps such
    // a size from being tried again.
    if (textureSize < 2) {
        Warning("GlowEffect: texture size %d too small\n", textureSize);
        return;
    }
    // The stored size becomes the work-square size: the default 128 gives 64×64 targets. Each call
    // halves the field again.
    textureSize /= 2;
    const RenderTarget* screen = GraphicsManager::Instance()->GetRenderTarget();
    // With no current target the frame copy is sized for 800×600, which gives a 400×300
    // glowTarget.
    const int screenWidth = screen ? screen->GetWidth() : 800;
    const int screenHeight = screen ? screen->GetHeight() : 600;
    // The backup keeps a 32-bit format with alpha because it is written back over the frame. The
    // glow targets use 16-bit colour without alpha.
    backupTarget.Create(textureSize, textureSize, FORMAT_A8R8G8B8);
    // Half the screen on each axis, which matches the destination size CopyHalfToRenderTarget
    // writes.
    glowTarget.Create(screenWidth / 2, screenHeight / 2, FORMAT_R5G6B5);
    glowTarget2.Create(textureSize, textureSize, FORMAT_R5G6B5);
    filterTarget.Create(textureSize, textureSize, FORMAT_R5G6B5);
    if (!backupTarget.GetTexture() || !glowTarget.GetTexture() || !glowTarget2.GetTexture() ||
        !filterTarget.GetTexture()) {
        Error("GlowEffect: no render targets of %d texels could be made; the glow stays off", textureSize);
        // No second try each frame: only new settings bring the glow back.
        textureSize = 0;
        return;
    }
    // Set only once all four textures exist.
    isCreated = true;
}

void GlowEffect::CopyAndFilter() {
    if (!isCreated) {
        // A size already found unusable is not tried again every frame.
        if (textureSize >= 2) {
            Create();
        }
        if (!isCreated) {
            return;
        }
    }
    GraphicsManager* graphics = GraphicsManager::Instance();
    const RenderTarget* screen = graphics->GetRenderTarget();
    // The work square sits at the frame's top-left; with textureSize 64 it is (0, 0, 64, 64).
    const IRect area(0, 0, textureSize, textureSize);
    const IRect wholeScreen(0, 0, screen->GetWidth(), screen->GetHeight());
    const Vector2 origin(0.0f, 0.0f);
    // Saved before anything draws into the square. No clear is requested, so the frame is left as
    // it was.
    graphics->CopyToRenderTarget(&backupTarget, area, origin, false, false, Color::BLACK);
    graphics->CopyHalfToRenderTarget(&glowTarget, wholeScreen, origin, false, false, Color::BLACK);

    Render2d* render2d = Render2d::Instance();
    // Begun once for the whole chain. The Drawing2d objects in Darken and Filter therefore leave
    // it open, and the states they set come after this Begin.
    render2d->Begin();
    // Each copy clears the square to black: the blur adds onto it.
    Darken(area, glowTarget.GetTexture(), darkenStages, darkenColor);
    graphics->CopyToRenderTarget(&glowTarget2, area, origin, true, false, Color::BLACK);
    // The pass across reads glowTarget2 and adds onto the cleared square. Its result goes to
    // filterTarget, which the pass down reads, and the final copy lands back in glowTarget2.
    Filter(area, glowTarget2.GetTexture(), true, filterSamples, filterAlphaBase, filterAlphaDecrease, filterDistance);
    graphics->CopyToRenderTarget(&filterTarget, area, origin, true, false, Color::BLACK);
    Filter(area, filterTarget.GetTexture(), false, filterSamples, filterAlphaBase, filterAlphaDecrease,
           filterDistance);
    graphics->CopyToRenderTarget(&glowTarget2, area, origin, true, false, Color::BLACK);

    // Blending is off with ONE/ZERO, so the saved texels overwrite the square instead of mixing
    // with the blur left there.
    RenderStates restore;
    restore.Set(RS::ALPHA_BLENDING, 0, GLOBAL);
    restore.Set(RS::SOURCE_BLEND, RS::BLEND_ONE, GLOBAL);
    restore.Set(RS::DESTINATION_BLEND, RS::BLEND_ZERO, GLOBAL);
    restore.Set(RS::ZBUFFERING, 1, GLOBAL);
    restore.Set(RS::ZWRITE, 1, GLOBAL);
    RenderStates backup;
    ApplySaving(restore, backup);
    render2d->RenderQuad(area, backupTarget.GetTexture(), Color::WHITE, nullptr, 0.0f);
    Restore(backup);
    render2d->End();

    // Not owned: it stays valid while glowTarget2 keeps its texture. RenderOverlay draws nothing
    // until this has run.
    overlay = glowTarget2.GetTexture();
}

void GlowEffect::Darken(const IRect& rect, Texture* texture, int stages, const Color& color) {
    // Clamped so the loop and the disabling stage stay inside the combiner's range.
    if (stages > RenderState::STAGE_COUNT) {
        stages = RenderState::STAGE_COUNT;
    }
    RenderStates states;
    // Stage 0 multiplies texture by the quad's colour, for both colour and alpha.
    states.Set(RS::COMBINER_COLOROP, RS::COMBINEROP_MODULATE, 0);
    states.Set(RS::COMBINER_COLORARG1, RS::COMBINERARG_TEXTURE, 0);
    states.Set(RS::COMBINER_COLORARG2, RS::COMBINERARG_COLOR, 0);
    states.Set(RS::COMBINER_ALPHAOP, RS::COMBINEROP_MODULATE, 0);
    states.Set(RS::COMBINER_ALPHAARG1, RS::COMBINERARG_TEXTURE, 0);
    states.Set(RS::COMBINER_ALPHAARG2, RS::COMBINERARG_COLOR, 0);
    // Every further stage squares the colour; the alpha of stage 0 passes.
    for (int stage = 1; stage < stages; ++stage) {
        // With three stages a white-tinted 0.8 texel goes 0.8 → 0.64 → 0.41, while 0.5 goes 0.5 →
        // 0.25 → 0.0625, so dim texels fall away faster than bright ones.
        states.Set(RS::COMBINER_COLOROP, RS::COMBINEROP_MODULATE, stage);
        states.Set(RS::COMBINER_COLORARG1, RS::COMBINERARG_CURRENT, stage);
        states.Set(RS::COMBINER_COLORARG2, RS::COMBINERARG_CURRENT, stage);
        states.Set(RS::COMBINER_ALPHAOP, RS::COMBINEROP_SELECTARG1, stage);
        states.Set(RS::COMBINER_ALPHAARG1, RS::COMBINERARG_CURRENT, stage);
    }
    // The first unused stage is disabled to end the chain. Two stages disable stage 2. Zero or
    // fewer still disable stage 1, so stage 0 works alone. At STAGE_COUNT no stage is left to
    // disable.
    const int next = stages < 1 ? 1 : stages;
    if (next < RenderState::STAGE_COUNT) {
        states.Set(RS::COMBINER_COLOROP, RS::COMBINEROP_DISABLE, next);
    }
    // Begun before the states are applied, so a Begin made here cannot override them.
    Drawing2d render2d;
    RenderStates backup;
    ApplySaving(states, backup);
    render2d->RenderQuad(rect, texture, color, nullptr, 0.0f);
    Restore(backup);
}

void GlowEffect::Filter(const IRect& rect, Texture* texture, bool horizontal, int samples, float alphaBase,
                        float alphaDecrease, float distance) {
    Drawing2d render2d;
    RenderStates states;
    // Source alpha by one: each sample adds its colour, weighted by its alpha, onto what is
    // already there.
    states.Set(RS::ALPHA_BLENDING, 1, GLOBAL);
    states.Set(RS::SOURCE_BLEND, RS::BLEND_SOURCEALPHA, GLOBAL);
    states.Set(RS::DESTINATION_BLEND, RS::BLEND_ONE, GLOBAL);
    RenderStates backup;
    ApplySaving(states, backup);
    const float width = texture ? static_cast<float>(texture->GetWidth()) : 0.0f;
    // One step moves the texture coordinates by `distance` texels: 1.0 over a 64-wide texture is
    // 1/64. A missing or zero-width texture gives no shift.
    const float step = width > 0.0f ? distance / width : 0.0f;
    for (int i = 0; i < samples; ++i) {
        // Offsets are centred on zero: five samples give t = -2, -1, 0, 1, 2, and four give -1.5,
        // -0.5, 0.5, 1.5.
        const float t = 0.5f + static_cast<float>(i) - static_cast<float>(samples) * 0.5f;
        const float offset = t * step;
        // With the defaults the weights are 0.22, 0.43, 0.5, 0.43 and 0.22. They sum to 1.8, so
        // the blur also brightens.
        const float alpha = alphaBase - alphaDecrease * t * t;
        const float du = horizontal ? offset : 0.0f;
        const float dv = horizontal ? 0.0f : offset;
        // All four corners shift by the same amount, which slides the image without stretching it.
        Vector2 uvs[4] = {Vector2(du, dv), Vector2(1.0f + du, dv), Vector2(1.0f + du, 1.0f + dv),
                          Vector2(du, 1.0f + dv)};
        render2d->RenderQuad(rect, texture, Color(1.0f, 1.0f, 1.0f, alpha), uvs, 0.0f);
    }
    Restore(backup);
}

void GlowEffect::RenderOverlay() {
    // Nothing to draw until CopyAndFilter has produced the glow.
    if (!overlay) {
        return;
    }
    const RenderTarget* screen = GraphicsManager::Instance()->GetRenderTarget();
    const IRect wholeScreen(0, 0, screen->GetWidth(), screen->GetHeight());
    Drawing2d render2d;
    RenderStates states;
    states.Set(RS::ALPHA_BLENDING, 1, GLOBAL);
    states.Set(RS::SOURCE_BLEND, RS::BLEND_SOURCEALPHA, GLOBAL);
    states.Set(RS::DESTINATION_BLEND, RS::BLEND_ONE, GLOBAL);
    // The depth compare is set because the quad is drawn at depth overlayZ.
    states.Set(RS::ZCOMPARE, RS::COMPARE_LESSEQUAL, GLOBAL);
    RenderStates backup;
    ApplySaving(states, backup);
    Color shown = overlayColor;
    // Opacity scales the colour's alpha and is clamped: 1.5 × 0.8 = 1.2 becomes 1.
    shown.alpha = Math::Clamp(opacity * overlayColor.alpha, 0.0f, 1.0f);
    Color faded = overlayColor;
    faded.alpha = 0.0f;
    // Top-left, top-right, bottom-right, bottom-left.
    Color corners[4] = {shown, shown, faded, faded};
    render2d->RenderQuad(wholeScreen, overlay, corners, nullptr, overlayZ);
    Restore(backup);
}
