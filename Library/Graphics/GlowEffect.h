#pragma once
// A full-screen glow: the frame is copied at half size, darkened so that only
// its bright parts stay (colour raised to a power), shrunk to a small square
// texture, blurred with a few shifted additive copies across and then down,
// and drawn back over the screen with additive blending as a fading overlay.
// The work happens in the top-left square of the frame, which is saved
// before and restored after.

#include "Library/Base/Object.h"
#include "Library/Graphics/RenderTarget.h"
#include "Library/Util/Color.h"

class IRect;
class Texture;

class GlowEffect : public Object {
public:
    GlowEffect() = default;
    // The four render targets release their textures.
    ~GlowEffect() override = default;

    // Section "GlowEffect": "TextureSize", "DarkenStages", "DarkenColor",
    // "FilterSamples", "FilterAlphaBase", "FilterAlphaDecrease",
    // "FilterDistance", "OverlayColor", "OverlayZ". A read creates the
    // targets; a device with two combiner stages or fewer darkens with two.
    void Serialize(Serializer* serializer, const char* name) override;

    // Halves the texture size and creates the targets: the backup of the
    // work square, the half-size copy of the frame and the two blur squares.
    // A size below 2 is refused with a warning and nothing is created.
    void Create();
    // Builds the glow of the current frame into the overlay texture.
    void CopyAndFilter();
    // Draws the texture over the rectangle as (colour x texture) raised to
    // the power 2^(stages - 1); stages beyond the combiner's are not used.
    void Darken(const IRect& rect, Texture* texture, int stages, const Color& color);
    // Adds `samples` copies of the texture over the rectangle, shifted by
    // steps of distance / texture width along u (horizontal) or v, each
    // fainter the farther it is shifted.
    void Filter(const IRect& rect, Texture* texture, bool horizontal, int samples, float alphaBase,
                float alphaDecrease, float distance);
    // The finished glow over the whole screen, fading from the top edge
    // (overlay colour at `opacity`) to nothing at the bottom edge.
    void RenderOverlay();
    bool IsSupported() const { return true; }

    bool IsCreated() const { return isCreated; }
    Texture* GetOverlay() const { return overlay; }

    RenderTarget glowTarget;  // the frame at half size
    RenderTarget glowTarget2;  // darkened, shrunk and blurred: the overlay
    RenderTarget backupTarget;  // the saved work square of the frame
    RenderTarget filterTarget;  // the blur across, before the blur down
    bool isCreated = false;
    int textureSize = 128;
    int darkenStages = 2;
    Color darkenColor = Color::WHITE;
    int filterSamples = 5;
    float filterAlphaBase = 0.5f;
    float filterAlphaDecrease = 0.07f;
    float filterDistance = 1.0f;
    Color overlayColor = Color::WHITE;
    float opacity = 1.0f;
    float overlayZ = 0.0f;
    Texture* overlay = nullptr;  // not owned: the texture of glowTarget2
};
