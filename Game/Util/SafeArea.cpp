/*
 * Builds four translucent black bars that frame an 800 by 600 area, widened on 16:9 screens, and
 * draws them in one sprite batch.
 */
#include "Game/Util/SafeArea.h"

#include "Library/Graphics/Sprite.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Math/Vector2.h"
#include "Library/Util/Color.h"

namespace {

QuadSprite* MakeBar(float x, float y, float width, float height) {
    float left = x;
    float barWidth = width;
    // 400 is the middle of the 0 to 800 span the bars cover. The right bar (centre 769) moves
    // right and the left bar (centre 31) moves left. The upper and lower bars sit at exactly 400,
    // so they shift left by half their growth, which keeps their centre.
    if (CommonSettings::GetAspectRatio() == EAspectRatio16x9) {
        const float grown = width * CommonSettings::GetAspectRatioStretchFactor();
        // Outward by half the growth: a bar right of the centre moves right,
        // the others left (a centred bar stays centred).
        left = x + width * 0.5f > 400.0f ? x + (grown - width) * 0.5f : x - (grown - width) * 0.5f;
        barWidth = grown;
    }
    QuadSprite* bar = new QuadSprite(Vector2(barWidth, height));
    // Alpha 77/255 is about 0.3.
    const Color black(0.0f, 0.0f, 0.0f, 77.0f / 255.0f);
    bar->SetColors(black, black, black, black);
    bar->SetPosition(left, y);
    return bar;
}

}  // namespace

// The upper and lower bars are 58 high across x 62..738; the side bars are 62 wide over the full
// height.
SafeArea::SafeArea()
    : upperBarSprite(MakeBar(62.0f, 0.0f, 676.0f, 58.0f)),
      lowerBarSprite(MakeBar(62.0f, 542.0f, 676.0f, 58.0f)),
      leftBarSprite(MakeBar(0.0f, 0.0f, 62.0f, 600.0f)),
      rightBarSprite(MakeBar(738.0f, 0.0f, 62.0f, 600.0f)) {}

SafeArea::~SafeArea() {
    delete upperBarSprite;
    delete lowerBarSprite;
    delete leftBarSprite;
    delete rightBarSprite;
}

void SafeArea::Render() {
    SpriteManager* sprites = SpriteManager::Instance();
    sprites->BeginRender();
    upperBarSprite->Render();
    lowerBarSprite->Render();
    leftBarSprite->Render();
    rightBarSprite->Render();
    sprites->EndRender();
}
