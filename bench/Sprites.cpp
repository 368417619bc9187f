// The 2D layer: a frame of 1,000 image sprites over 10 textures collected
// into the sprite manager's buffers and drawn in batches (sprites that did not
// change since the last frame, and sprites that all moved and are rebuilt),
// against the sprites drawn one immediate quad each; and the hit test of a
// rotated, scaled sprite.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Library/Base/Singleton.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Render2d.h"
#include "Library/Graphics/Sprite.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Util/Rect.h"

namespace {

constexpr int SPRITES = 1000;
constexpr int TEXTURES = 10;

// Sprites in runs of one texture, so a frame makes TEXTURES batches.
struct Scene {
    // Starts from a reset host and released singletons so each benchmark gets fresh managers; the
    // ten 32 by 32 textures match the 32 by 32 quads of the immediate benchmark.
    Scene() {
        HostReset();
        HostSetReportEcho(false);
        ReleaseSingletons();
        GraphicsManager::Instance()->Init(nullptr);
        SpriteManager::Instance()->Init();
        for (int t = 0; t < TEXTURES; ++t) {
            textures.push_back(TextureManager::Instance()->Create(32, 32, FORMAT_A8R8G8B8, 1));
        }
        for (int i = 0; i < SPRITES; ++i) {
            // i * TEXTURES / SPRITES gives runs of 100 sprites per texture: sprites 0 to 99 use
            // texture 0, and sprite 250 gives 250 * 10 / 1000 = 2.
            sprites.push_back(std::make_unique<ImageSprite>(textures[static_cast<size_t>(i * TEXTURES / SPRITES)]));
            // A grid of 40 columns 20 apart and rows 24 apart, so the 1,000 sprites fill 25 rows;
            // sprite 41 sits at (20, 24).
            sprites.back()->SetPosition(static_cast<float>(i % 40) * 20.0f, static_cast<float>(i / 40) * 24.0f);
            sprites.back()->SetAnchor(Anchor2d::CENTER);
            // Rotations cycle through seven values, 0 to 0.6.
            sprites.back()->SetRotation(0.1f * static_cast<float>(i % 7));
        }
    }
    // Sprites are destroyed before the textures they were built from are released, and singletons
    // go last.
    ~Scene() {
        sprites.clear();
        for (Texture* texture : textures) {
            texture->Release();
        }
        ReleaseSingletons();
    }

    // Every sprite renders between BeginRender and EndRender, so one call of Frame is one whole
    // frame of the manager.
    void Frame() {
        SpriteManager* manager = SpriteManager::Instance();
        manager->BeginRender();
        for (const std::unique_ptr<ImageSprite>& sprite : sprites) {
            sprite->Render();
        }
        manager->EndRender();
    }

    std::vector<Texture*> textures;
    std::vector<std::unique_ptr<ImageSprite>> sprites;
};

// The untimed first frame fills the manager's buffers, so every timed frame sees sprites unchanged
// since the last one.
void BM_SpriteFrameUnchanged(benchmark::State& state) {
    Scene scene;
    scene.Frame();
    for (auto _ : state) {
        scene.Frame();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * SPRITES);
}

// Each pass moves every sprite half a unit right before drawing, so every sprite has changed in
// every frame.
void BM_SpriteFrameAllMoved(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        for (const std::unique_ptr<ImageSprite>& sprite : scene.sprites) {
            sprite->SetPosition(sprite->GetPosition().x + 0.5f, sprite->GetPosition().y);
        }
        scene.Frame();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * SPRITES);
}

void BM_SpriteFrameAsImmediateQuads(benchmark::State& state) {
    Scene scene;
    Render2d* quads = Render2d::Instance();
    for (auto _ : state) {
        quads->Begin();
        for (const std::unique_ptr<ImageSprite>& sprite : scene.sprites) {
            const Vector2& position = sprite->GetPosition();
            quads->RenderQuad(IRect(static_cast<int>(position.x), static_cast<int>(position.y), 32, 32),
                              sprite->GetTexture(), Color::WHITE, nullptr, 0.0f);
        }
        quads->End();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * SPRITES);
}

// x sweeps from 350 to just over 450 in steps of 0.37, about 271 steps, then starts again at 350,
// crossing the sprite centred at (400, 300) along y = 310.
void BM_SpriteHitTest(benchmark::State& state) {
    QuadSprite sprite(Vector2(100.0f, 40.0f));
    sprite.SetPosition(400.0f, 300.0f);
    sprite.SetAnchor(Anchor2d::CENTER);
    sprite.SetRotation(0.3f);
    sprite.SetScale(1.5f, 0.75f);
    float x = 350.0f;
    for (auto _ : state) {
        x = x > 450.0f ? 350.0f : x + 0.37f;
        benchmark::DoNotOptimize(sprite.Contains(x, 310.0f));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

}  // namespace

BENCHMARK(BM_SpriteFrameUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteFrameAllMoved)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteFrameAsImmediateQuads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteHitTest);
