/*
 * Tests the progress bar of unit sprites: which sheet row and frame each unit draws for a progress
 * value, clamping and unit positions, the blink with its particle bursts, repair of bad counts and
 * durations when reading settings, and fading. The fixture builds Settings by hand with units 40
 * apart and 32-unit sprites on an 8-wide sheet, the half sprite one row down, and places the bar
 * at (300, 40). Drawn renders the bar and maps each unit's first vertex back to a row and frame
 * with Identify, so tests check what was drawn rather than the bar's state.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Game/Hud/ProgressBar.h"
#include "HudTest.h"
#include "Console/Host/GXHost.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Graphics/SpriteParticleSystem.h"
#include "Library/Math/Random.h"
#include "SettingsText.h"
#include "SpriteDraws.h"

namespace {

// A unit as drawn: the sprite's sheet row (0 unit, 1 half) and the frame.
struct Unit {
    int row;
    int frame;
    bool operator==(const Unit&) const = default;
};

// Lets gtest print a Unit when a comparison fails.
void PrintTo(const Unit& unit, std::ostream* out) { *out << "{row " << unit.row << ", frame " << unit.frame << "}"; }

class ProgressBarTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        settings = new ProgressBar::Settings;
        for (int i = 0; i < settings->count; ++i) {
            // Unit i sits 40 * i from the bar's position, so five units span x 300 to 460.
            settings->positions[static_cast<size_t>(i)] = Vector2(40.0f * static_cast<float>(i), 0.0f);
        }
        for (AnimatedSprite* sprite : {settings->unitSprite, settings->halfSprite}) {
            sprite->SetBounds(32.0f, 32.0f);
            sprite->framesPerLine = 8;
        }
        // The half sprite reads its frames from the sheet's second row, 32 down, which is how
        // Identify tells the rows apart.
        settings->halfSprite->texRectOrigin = Vector2(0.0f, 32.0f);
        SetFrames(6);
        bar = new ProgressBar(settings);
        bar->position = Vector2(300.0f, 40.0f);
    }
    void TearDown() override {
        delete bar;
        delete settings;
        HudTest::TearDown();
    }

    void SetFrames(int frames) {
        settings->unitSprite->numFrames = frames;
        settings->halfSprite->numFrames = frames;
    }

    // What the bar draws, unit by unit, read back from the sprite buffer.
    std::vector<Unit> Drawn() {
        SpriteManager* sprites = SpriteManager::Instance();
        sprites->BeginRender();
        bar->Render();
        sprites->EndRender();
        std::vector<Unit> units;
        for (int i = 0; i < settings->count; ++i) {
            // Each unit is a quad of four vertices, so unit i starts at vertex 4 * i.
            const Vector2 uv = SpriteBufferVertex(4 * i).uvs;
            units.push_back(Identify(uv));
        }
        return units;
    }

    Unit Identify(const Vector2& uv) {
        for (int row = 0; row < 2; ++row) {
            AnimatedSprite* sprite = row == 0 ? settings->unitSprite : settings->halfSprite;
            // Tries every frame of both sprites until one's texture coordinates match the
            // vertex's; {-1, -1} when none does.
            for (int frame = 0; frame < sprite->numFrames; ++frame) {
                sprite->SetFrame(frame);
                const Vector4& coordinates = sprite->GetTextureCoordinates();
                if (coordinates.x == uv.x && coordinates.z == uv.y) {
                    return {row, frame};
                }
            }
        }
        return {-1, -1};
    }

    ProgressBar::Settings* settings = nullptr;
    ProgressBar* bar = nullptr;
};

}  // namespace

TEST_F(ProgressBarTest, StarsHalfStarsAndEmptyUnits) {
    struct Case {
        float progress;
        int frames;
        std::vector<Unit> units;
    };
    const Unit empty{0, 0};
    // The frame grows with progress and sheet size: 2.5 draws frame 3 on six frames and frame 1 on
    // three, a full bar of 5 draws the last frame, and an empty unit is row 0 frame 0.
    const Case cases[] = {
        {2.5f, 6, {{0, 3}, {0, 3}, {1, 3}, empty, empty}},
        {2.5f, 3, {{0, 1}, {0, 1}, {1, 1}, empty, empty}},
        {0.4f, 6, {empty, empty, empty, empty, empty}},
        {0.5f, 6, {{1, 1}, empty, empty, empty, empty}},
        {5.0f, 6, {{0, 5}, {0, 5}, {0, 5}, {0, 5}, {0, 5}}},
        {3.0f, 2, {{0, 1}, {0, 1}, {0, 1}, empty, empty}},
    };
    for (const Case& c : cases) {
        SetFrames(c.frames);
        bar->SetProgress(c.progress);
        EXPECT_EQ(Drawn(), c.units) << c.progress << " on a sheet of " << c.frames;
    }
    // Each unit at its own place under the bar's position.
    const Mesh2d::Vertex third = SpriteBufferVertex(8);
    // Vertex 8 starts the third unit: 300 + 2 * 40 = 380.
    EXPECT_EQ(Vector2(third.position.x, third.position.y), Vector2(380.0f, 40.0f));
}

TEST_F(ProgressBarTest, ProgressIsHeldToTheUnitsAndPositionsFollowIt) {
    // Progress is clamped between 0 and the unit count.
    bar->SetProgress(7.0f);
    EXPECT_FLOAT_EQ(bar->GetProgress(), 5.0f);
    bar->SetProgress(-1.0f);
    EXPECT_FLOAT_EQ(bar->GetProgress(), 0.0f);
    bool half = true;
    // 3.7 gives three whole units and a half; 0.3 gives none and no half.
    EXPECT_EQ(ProgressBar::CalcUnitStarCount(3.7f, half), 3);
    EXPECT_TRUE(half);
    EXPECT_EQ(ProgressBar::CalcUnitStarCount(0.3f, half), 0);
    EXPECT_FALSE(half);
    const Vector2 first(300.0f, 40.0f);
    // For the tested values the position is that of unit ceil(p) - 1, clamped to the first and
    // last: 1.5 gives unit 1 at 340, 9 the last at 460, and 0 and 1 the first.
    EXPECT_EQ(bar->GetProgressPosition(0.0f), first);
    EXPECT_EQ(bar->GetProgressPosition(1.0f), first);
    EXPECT_EQ(bar->GetProgressPosition(1.5f), Vector2(340.0f, 40.0f));
    EXPECT_EQ(bar->GetProgressPosition(9.0f), Vector2(460.0f, 40.0f));
}

TEST_F(ProgressBarTest, ADefaultBlinkTakesSevenCyclesOfThreeQuartersOfASecond) {
    ProgressBar::BlinkSettings blink;
    // Default blink settings: 7 blinks of 0.75 s, 5.25 s in all, as the checks below expect.
    bar->BlinkWithParticles(&blink);
    float elapsed = 0.0f;
    int switches = 0;
    float alpha = 1.0f;
    // Capped at 10 s so a blink that never ends fails the test instead of hanging it.
    while (bar->IsBlinking() && elapsed < 10.0f) {
        bar->Update(FRAME);
        elapsed += FRAME;
        if (bar->GetBlinkAlpha() != alpha) {
            ++switches;
            alpha = bar->GetBlinkAlpha();
        }
    }
    EXPECT_NEAR(elapsed, 5.25f, 1.5f * FRAME);
    EXPECT_EQ(switches, 2 * 7);  // off and on again in each blink
    EXPECT_FLOAT_EQ(bar->GetBlinkAlpha(), 1.0f);
    // When the blink ends the bar drops its pointer to the blink settings.
    EXPECT_EQ(bar->blinkSettings, nullptr);
}

TEST_F(ProgressBarTest, BadCountsAndDurationsAreRepairedOnReading) {
    // Only some keys: the others keep their values.
    ReadSettings(*settings, "[Settings] \"Bar\"\n{\n    \"Count\" 0\n}\n", "Bar");
    // A count of 0 is raised to 1 and the positions and angles shrink to match.
    EXPECT_EQ(settings->count, 1);
    ASSERT_EQ(settings->positions.size(), 1u);
    EXPECT_EQ(settings->angles.size(), 1u);
    bar->SetProgress(3.0f);
    // Progress then clamps to the single unit.
    EXPECT_FLOAT_EQ(bar->GetProgress(), 1.0f);
    EXPECT_EQ(bar->GetProgressPosition(0.0f), Vector2(300.0f, 40.0f));
    // Count 3 grows the arrays so "Position 2" can be read; the unit sprite's absent key leaves
    // its position unchanged.
    ReadSettings(*settings, "[Settings] \"Bar\"\n{\n    \"Count\" 3\n    \"Position 2\" 5 6\n}\n", "Bar");
    EXPECT_EQ(settings->positions[2], Vector2(5.0f, 6.0f));
    EXPECT_EQ(settings->unitSprite->GetPosition(), Vector2(0.0f, 0.0f));
    // A count no bar could show is a bad file: held to 100 units.
    ReadSettings(*settings, "[Settings] \"Bar\"\n{\n    \"Count\" 2000000000\n}\n", "Bar");
    EXPECT_EQ(settings->count, 100);
    EXPECT_EQ(settings->angles.size(), 100u);

    ProgressBar::BlinkSettings blink;
    // Without particles: the system keeps its defaults.
    ReadSettings(blink,
                 "[BlinkSettings] \"Blink\"\n{\n    \"Duration\" 0\n    \"Number of Blinks\" -2\n"
                 "    \"Particle Generation Time\" 0.1\n    \"Alpha On\" 1\n    \"Alpha Off\" 0\n}\n",
                 "Blink");
    // Duration 0 falls back to 0.75 and -2 blinks become 0, and such a blink has ended after one
    // update.
    EXPECT_FLOAT_EQ(blink.duration, 0.75f);
    EXPECT_EQ(blink.numBlinks, 0);
    bar->BlinkWithParticles(&blink);
    bar->Update(FRAME);
    EXPECT_FALSE(bar->IsBlinking());
}

TEST_F(ProgressBarTest, TheBarIsNeverHoveredAndHidesWithItsFade) {
    // The bar is never a hover target, even over its first unit.
    EXPECT_FALSE(bar->IsInside(Vector2(310.0f, 50.0f)));
    bar->FadeOut();
    // FadeOut hides the bar at once, and Render then adds no draw.
    EXPECT_FALSE(bar->IsVisible());
    const size_t draws = HostGXGetDraws().size();
    SpriteManager::Instance()->BeginRender();
    bar->Render();
    SpriteManager::Instance()->EndRender();
    EXPECT_EQ(HostGXGetDraws().size(), draws);
    bar->FadeIn();
    EXPECT_TRUE(bar->IsVisible());
}

TEST_F(ProgressBarTest, EachBlinkStartsWithParticlesFromEveryUnitThatThenDieOut) {
    // A fixed seed makes the particles' random spread repeatable.
    Random::Seed(5);
    ProgressBar::BlinkSettings blink;
    SpriteParticleSystem& particles = *blink.particles;
    // Particles live 0.5 s, are 4 units big, feel no gravity, and up to 256 can be alive.
    particles.maxParticles = 256;
    particles.emitterSpeed = 80.0f;
    particles.lifeTimeEmitter.Set(FloatEmitterFactory::CreateConstantEmitter(0.5f));
    particles.sizeEmitter.Set(FloatEmitterFactory::CreateConstantEmitter(4.0f));
    particles.gravity = Vector3::ZERO;
    particles.Create();
    bar->BlinkWithParticles(&blink);

    // The first 0.125 s of the first blink: every unit emits where it stands.
    Run(0.1f, [this](float step) { bar->Update(step); });
    EXPECT_TRUE(particles.doGenerateParticles);
    std::set<int> places;
    for (Particle* particle = particles.GetActiveList(); particle; particle = particle->next) {
        places.insert(static_cast<int>(particle->position.x));
        EXPECT_FLOAT_EQ(particle->position.y, 40.0f);
    }
    // One emitting place per unit: 300 plus 40 per unit.
    EXPECT_EQ(places, (std::set<int>{300, 340, 380, 420, 460}));
    const size_t draws = HostGXGetDraws().size();
    SpriteManager::Instance()->BeginRender();
    bar->Render();
    SpriteManager::Instance()->EndRender();
    EXPECT_GT(HostGXGetDraws().size(), draws);

    // Later in the blink no particle is born, and those alive age five
    // units' worth per update, as they did while every unit emitted.
    Run(0.2f, [this](float step) { bar->Update(step); });
    EXPECT_FALSE(particles.doGenerateParticles);
    // Aging five times per update, 0.2 s ages them a full second, past their 0.5 s life, so none
    // is left.
    EXPECT_EQ(particles.GetParticleCount(), 0);
    Run(0.5f, [this](float step) { bar->Update(step); });
    EXPECT_GT(particles.GetParticleCount(), 0);  // the second blink emits again
    // Five more seconds pass the 5.25 s a blink takes, so it has ended.
    Run(5.0f, [this](float step) { bar->Update(step); });
    EXPECT_FALSE(bar->IsBlinking());
    EXPECT_EQ(bar->blinkSettings, nullptr);
}
