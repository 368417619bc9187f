/*
 * Feeds InputMapperGame scripted remote frames and checks the numbered action values it reports
 * through ReadInput. Play writes one frame into the host remote on channel 0, updates WiiInput,
 * then updates the mapper, in that order, so the mapper reads what the controller layer saw that
 * frame. Cases cover buttons pressed versus held, combinations, the stick and its dead zone, a
 * missing Nunchuk, out-of-range controller indexes, and the pointer in render-target pixels. They
 * also cover a gesture that is read once, the axis scaling, and the button-mask helpers.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "Console/Host/WPADHost.h"
#include "Console/KPAD.h"
#include "Game/Input/InputMapperGame.h"
#include "GameTest.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/RenderTarget.h"
#include "Library/Input/wii/WiiInput.h"

namespace {

class InputMapperGameTest : public GameTest {
public:
    // One frame of the remote on channel 0, read by the controller layer.
    struct Frame {
        // held is the state across frames, and tapped is a press in this frame. The device
        // defaults to a Nunchuk, so the stick counts unless a case sets another device.
        u32 held = 0;
        u32 tapped = 0;
        float stickX = 0.0f;
        float stickY = 0.0f;
        u32 device = WPAD_DEV_NUNCHUK;
    };

protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
        WiiInput::Instance()->Init();
    }

    void Play(const Frame& frame) {
        HostRemote& remote = HostGetRemote(0);
        remote.held = frame.held;
        remote.tapped = frame.tapped;
        remote.stickX = frame.stickX;
        remote.stickY = frame.stickY;
        remote.deviceType = frame.device;
        WiiInput::Instance()->Update(1.0f / 60.0f);
        mapper.Update(1.0f / 60.0f);
    }

    InputMapperGame mapper;
};

struct ActionCase {
    const char* what;
    std::initializer_list<InputMapperGameTest::Frame> frames;  // the last one is read
    std::initializer_list<std::pair<int, float>> actions;
};

constexpr u32 A = KPAD_BUTTON_A;
constexpr u32 B = KPAD_BUTTON_B;
constexpr u32 Z = KPAD_BUTTON_Z;
constexpr u32 UP = KPAD_BUTTON_UP;
constexpr u32 HOME = KPAD_BUTTON_HOME;
constexpr u32 PLUS = KPAD_BUTTON_PLUS;

}  // namespace

TEST_F(InputMapperGameTest, ActionValuesFromScriptedFrames) {
    // Pairs of cases separate a press from a hold. Action 72 reads 1 in the frame A is tapped but
    // 0 once A is only held, while 73 reads 1 in both.
    const ActionCase cases[] = {
        {"A pressed", {{0, A}}, {{72, 1}, {58, 1}, {73, 1}, {122, 1}, {128, 1}, {41, 2048}, {14, 0}, {76, 0}}},
        {"A held after its press", {{A, 0}, {A, 0}}, {{72, 0}, {73, 1}, {67, 1}, {128, 0}}},
        {"Z with A in one frame", {{0, Z | A}}, {{14, 1}, {111, 1}, {135, 1}, {15, 0}}},
        {"Z, then A a frame later", {{Z, 0}, {Z, A}}, {{14, 0}, {72, 1}, {63, 1}}},
        {"Z with Up", {{0, Z | UP}}, {{15, 1}, {14, 0}, {110, 1}}},
        {"Home is no skip", {{0, HOME}}, {{92, 1}, {128, 0}}},
        {"pause", {{0, PLUS}}, {{120, 1}, {121, 1}, {65, 1}, {89, 1}}},
        {"grab begins, then holds", {{B, A}}, {{127, 1}, {124, 1}, {106, 1}}},
        {"grab held", {{A | B, 0}, {A | B, 0}}, {{127, 0}, {124, 1}}},
        {"stick pulled back", {{0, 0, 0.0f, -1.0f}}, {{107, 0}, {52, -1}, {132, 1}, {79, 1}, {98, 1}}},
        {"stick to the side", {{0, 0, 1.0f, 0.0f}}, {{107, 1}, {109, 1}, {108, 0}, {44, 1}, {96, 1}, {134, 1}}},
        {"stick in the dead zone", {{0, 0, 0.1f, -0.05f}}, {{51, 0}, {52, 0}, {107, 0}}},
        {"no Nunchuk", {{0, A, 1.0f, 1.0f, WPAD_DEV_CORE}}, {{51, 0}, {52, 0}, {107, 0}, {109, 0}, {115, 0}, {72, 1}}},
        {"unmapped numbers", {{A, A}}, {{46, 0}, {90, 0}, {13, 0}, {136, 0}, {0, 0}}},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset and a neutral frame come before each case, so no button held or tapped in the
        // previous case carries over.
        mapper.Reset();
        Play(Frame());
        for (const Frame& frame : c.frames) {
            Play(frame);
        }
        for (const std::pair<int, float>& action : c.actions) {
            EXPECT_FLOAT_EQ(mapper.ReadInput(action.first, 0), action.second) << "action " << action.first;
        }
    }
}

TEST_F(InputMapperGameTest, ControllerIndexes) {
    Play({0, A});
    // Index -1 reads controller 0 here, while 4 and -2 read 0, like 7 for another action.
    EXPECT_EQ(mapper.ReadInput(72, -1), 1.0f);
    EXPECT_EQ(mapper.ReadInput(72, 4), 0.0f);
    EXPECT_EQ(mapper.ReadInput(72, -2), 0.0f);
    EXPECT_EQ(mapper.ReadInput(68, 7), 0.0f);
}

TEST_F(InputMapperGameTest, ThePointerInPixelsOfTheRenderTarget) {
    HostRemote& remote = HostGetRemote(0);
    remote.pointerX = 0.0f;
    remote.pointerY = 0.0f;
    Play(Frame());
    remote.pointerX = 0.5f;
    remote.pointerY = -1.0f;
    // Pointer x 0.5 maps to (0.5 + 1) / 2 of the width, which is 0.75 of it, and y -1 maps to 0.
    // Actions 70 and 71 give the move since the previous frame: from 0.5 to 0.75 of the width, and
    // from half the height to 0. AimToScreenX(3) would be twice the width, but it stays at the
    // width.
    Play(Frame());
    const float width = static_cast<float>(GraphicsManager::Instance()->GetRenderTarget()->GetWidth());
    const float height = static_cast<float>(GraphicsManager::Instance()->GetRenderTarget()->GetHeight());
    EXPECT_FLOAT_EQ(mapper.ReadInput(68, 0), width * 0.75f);
    EXPECT_FLOAT_EQ(mapper.ReadInput(69, 0), 0.0f);
    EXPECT_FLOAT_EQ(mapper.ReadInput(70, 0), width * 0.25f);
    EXPECT_FLOAT_EQ(mapper.ReadInput(71, 0), -height * 0.5f);
    EXPECT_FLOAT_EQ(mapper.AimToScreenX(3.0f), width);
}

TEST_F(InputMapperGameTest, AGestureIsReadOnce) {
    HostRemote& remote = HostGetRemote(0);
    remote.accX = 0.0f;
    remote.accY = 0.0f;
    remote.accZ = 1.0f;  // tipped forward: the watering motion
    Play(Frame());
    // The first read returns the gesture and the second, in the same frame, returns 0, so reading
    // consumes it.
    EXPECT_EQ(mapper.ReadInput(99, 0), 1.0f);
    EXPECT_EQ(mapper.ReadInput(99, 0), 0.0f);
}

TEST_F(InputMapperGameTest, TheAxisScaleAndButtonMasks) {
    // With a dead zone of 0.1, 0.05 gives 0, -1 stays -1, and 0.55 gives (0.55 - 0.1) / (1 - 0.1)
    // = 0.5.
    EXPECT_EQ(mapper.ScaleAxis(0.05f, 0.1f), 0.0f);
    EXPECT_FLOAT_EQ(mapper.ScaleAxis(-1.0f, 0.1f), -1.0f);
    EXPECT_FLOAT_EQ(mapper.ScaleAxis(0.55f, 0.1f), 0.5f);
    // An empty mask never matches, even with every button down. AreAllButtonsPressed needs every
    // bit of the second argument in the first.
    EXPECT_FALSE(mapper.IsAnyButtonPressed(0xFFFF, 0));
    EXPECT_FALSE(mapper.AreAllButtonsPressed(0xFFFF, 0));
    EXPECT_TRUE(mapper.AreAllButtonsPressed(A | Z | B, A | Z));
    EXPECT_FALSE(mapper.AreAllButtonsPressed(A, A | Z));
}
