/*
 * Turns the buttons, stick, pointer and accelerometers of the remote and nunchuk into float
 * values, looked up by an input number. Update must run once per frame before reading. It counts
 * down the gesture timers, derives each controller's tilt from its acceleration, sets the speed-up
 * and slow-down state, and averages a ring of steering samples into currentRotation.
 * ReadGameInputs answers each input either from a GetKeyMap button mask or from its switch. It
 * reads buttons, stick and pointer straight from WiiInput and motion from the state Update left.
 * Gesture inputs are consumed: reading one clears its timer.
 */
#include "Game/Input/InputMapperGame.h"

#include <cmath>

#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/RenderTarget.h"
#include "Library/Input/wii/WiiInput.h"
#include "Library/Math/MathUtil.h"

namespace {

// Pads outside 0..3 read as 0 for every input.
constexpr int MAX_PADS = 4;

float Degrees(float degrees) { return degrees * Math::PI / 180.0f; }

float Clamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

float Flag(bool value) { return value ? 1.0f : 0.0f; }

// Counts a running timer down to 0; a stopped one (below 0) stays.
void CountDown(float& timer, float seconds) {
    // The timer stops at 0 instead of going negative, so 0.15 minus 0.2 gives 0.
    if (timer > 0.0f) {
        timer = timer > seconds ? timer - seconds : 0.0f;
    }
}

// A timer that has run out (0 or stopped) restarts when its condition holds.
void Arm(float& timer, bool condition, float time) {
    if (timer <= 0.0f && condition) {
        timer = time;
    }
}

}  // namespace

// Angles given in degrees are stored as radians, and the times are in seconds. Reset then sets all
// per-frame state.
InputMapperGame::InputMapperGame()
    : SYNC_TIME(0.05f),
      FOALD_CONDITION_TIME_THRESHOLD(0.2f),
      STEER_MAX_ACC_Y(1.5f),
      STEER_THRESHOLD(Degrees(20.0f)),
      STEER_PAUSE_TIME(0.1f),
      STEER_RANGE(Degrees(50.0f)),
      STEER_MIN_DIFFERENCE(Degrees(25.0f)),
      STEER_NUNCHUCK_OFFSET(Degrees(10.0f)),
      SLOWDOWN_THRESHOLD(Degrees(70.0f)),
      SLOWDOWN_HOLD_TIME(0.2f),
      SLOWDOWN_DELAY(0.75f),
      QUICKSTOP_TIME(0.11f),
      SPEEDUP_THRESHOLD(0.8f),
      SPEEDUP_TIMEOUT(0.6f),
      SPEEDUP_QUICK_TIME(0.05f),
      MG_X_ACCELERATION_THRESHOLD(1.8f),
      MG_Y_ACCELERATION_THRESHOLD(1.6f),
      MG_Z_ACCELERATION_THRESHOLD(1.0f) {
    Reset();
}

// A timer at -1 is stopped. A tilt of -1 rad lies below STEER_THRESHOLD, so no steering or
// slow-down happens before the first sample.
void InputMapperGame::Reset() {
    for (int i = 0; i < CONTROLLER_COUNT; ++i) {
        controllerAngle[i] = -1.0f;
        steerTimer[i] = 0.0f;
        wasOverSpeedUpThreshold[i] = false;
        speedUpFlagTimer[i] = -1.0f;
        speedUpQuickFlagTimer[i] = -1.0f;
    }
    for (float& sample : rotationBuffer) {
        sample = 0.0f;
    }
    rotationBufferIndex = 0;
    currentRotation = 0.0f;
    upFlagTimer = downFlagTimer = leftFlagTimer = rightFlagTimer = -1.0f;
    slowDownFlag = false;
    quickStopFlag = false;
    slowDownTimer = slowDownTimer2 = 0.0f;
    timeSinceSlowDown = timeSinceRestPosition = 0.0f;
    iFeedingUpTimer = iFeedingDownTimer = iSeedingLeftRightTimer = -1.0f;
    iWateringDownTimer = iCleaningTimer = iPlayBallThrowTimer = -1.0f;
    iMovementStrength = 0.0f;
}

// Pad -1 selects pad 0.
float InputMapperGame::ReadInput(int input, int pad) { return ReadGameInputs(input, pad == -1 ? 0 : pad); }

// These inputs are bound to a button mask, and 0 sends an input to the switch in ReadGameInputs. A
// mask that includes BUTTON_Z needs Z and the other button together, because AreAllButtonsPressed
// checks every bit.
uint32_t InputMapperGame::GetKeyMap(int input) {
    switch (input) {
        case 42:
        case 77:
        case 60:
        case 76:
        case 114:
            return BUTTON_B;
        case 63:
        case 94:
        case 111:
            return BUTTON_Z;
        case 64:
        case 93:
            return BUTTON_C;
        case 73:
        case 75:
        case 58:
        case 72:
        case 74:
        case 119:
            return BUTTON_A;
        case 65:
        case 66:
        case 113:
            return BUTTON_PLUS;
        case 84:
            return BUTTON_2;
        case 92:
            return BUTTON_HOME;
        case 112:
            return BUTTON_MINUS;
        case 14:
            return BUTTON_Z | BUTTON_A;
        case 15:
            return BUTTON_Z | BUTTON_UP;
        case 16:
            return BUTTON_Z | BUTTON_DOWN;
        case 17:
            return BUTTON_Z | BUTTON_RIGHT;
        case 18:
            return BUTTON_Z | BUTTON_LEFT;
        case 19:
            return BUTTON_Z | BUTTON_1;
        case 20:
            return BUTTON_Z | BUTTON_2;
        case 21:
            return BUTTON_Z | BUTTON_MINUS;
        case 22:
            return BUTTON_Z | BUTTON_PLUS;
        default:
            return 0;
    }
}

bool InputMapperGame::IsAnyButtonPressed(uint32_t buttons, uint32_t mask) const {
    // An empty mask never counts as pressed, even though (buttons & 0) == 0 holds.
    return mask != 0 && (buttons & mask) != 0;
}

bool InputMapperGame::AreAllButtonsPressed(uint32_t buttons, uint32_t mask) const {
    return mask != 0 && (buttons & mask) == mask;
}

// The value is rescaled so that the range past the dead zone again spans 0..1. With a dead zone of
// 0.2, -0.6 becomes -(0.4 / 0.8) = -0.5, and 1 stays 1. deadZone must be below 1.
float InputMapperGame::ScaleAxis(float value, float deadZone) const {
    const float magnitude = std::fabs(value);
    if (magnitude < deadZone) {
        return 0.0f;
    }
    const float sign = value < 0.0f ? -1.0f : 1.0f;
    return sign * (magnitude - deadZone) / (1.0f - deadZone);
}

// Aim -1..1 maps to 0..width, so aim 0 on a 640-wide target gives 320. Without a render target the
// result is 0.
float InputMapperGame::AimToScreenX(float aim) const {
    const RenderTarget* target = GraphicsManager::Instance()->GetRenderTarget();
    const float width = target ? static_cast<float>(target->GetWidth()) : 0.0f;
    return width * (Clamp(aim, -1.0f, 1.0f) + 1.0f) * 0.5f;
}

float InputMapperGame::AimToScreenY(float aim) const {
    const RenderTarget* target = GraphicsManager::Instance()->GetRenderTarget();
    const float height = target ? static_cast<float>(target->GetHeight()) : 0.0f;
    return height * (Clamp(aim, -1.0f, 1.0f) + 1.0f) * 0.5f;
}

// A running gesture is reported once: the timer drops to 0, so Arm can restart it on the next
// frame the gesture holds.
float InputMapperGame::Consume(float& timer) {
    if (timer > 0.0f) {
        timer = 0.0f;
        return 1.0f;
    }
    return 0.0f;
}

// All controller state is fetched before the lookup, even for inputs that need none of it.
float InputMapperGame::ReadGameInputs(int input, int pad) {
    if (pad < 0 || pad >= MAX_PADS) {
        return 0.0f;
    }
    const WiiInput* wii = WiiInput::Instance();
    float sx = 0.0f;
    float sy = 0.0f;
    wii->GetStickPosition(pad, sx, sy);
    sx = ScaleAxis(sx, STICK_DEAD_ZONE);
    sy = ScaleAxis(sy, STICK_DEAD_ZONE);
    float ax = 0.0f;
    float ay = 0.0f;
    wii->GetAimPosition(pad, ax, ay);
    float lastAx = 0.0f;
    float lastAy = 0.0f;
    wii->GetAimLastPosition(pad, lastAx, lastAy);
    const uint32_t held = wii->GetButtons(pad);
    const uint32_t pressed = wii->GetButtonsTriggered(pad);

    if (const uint32_t mask = GetKeyMap(input)) {
        // Mapped inputs fire on the frame a button goes down, except these numbers, which fire
        // while the buttons are held.
        const bool usesHeld = input == 42 || input == 77 || input == 63 || input == 94 || input == 64 ||
                              input == 93 || input == 73 || input == 75;
        return Flag(AreAllButtonsPressed(usesHeld ? held : pressed, mask));
    }

    switch (input) {
        // Other buttons.
        case 41:
            return pad == 0 && (held & BUTTON_A) ? 2048.0f : 0.0f;
        case 67:
            return Flag(held & BUTTON_A);
        case 106:
            return Flag(held & BUTTON_B);
        case 89:
            return Flag(pad == 0 && IsAnyButtonPressed(held, BUTTON_PLUS | BUTTON_MINUS));
        case 110:
            // Up gives 1 and down gives -1; up wins when both are held.
            return (held & BUTTON_UP) ? 1.0f : ((held & BUTTON_DOWN) ? -1.0f : 0.0f);
        case 120:
        case 121:
            return Flag(IsAnyButtonPressed(pressed, BUTTON_PLUS | BUTTON_MINUS));
        case 122:
        case 123:
            return Flag(pressed & BUTTON_A);
        case 124:
        case 125:
        case 126:
            return Flag(AreAllButtonsPressed(held, BUTTON_A | BUTTON_B));
        case 127:
            // This is true on the frame the pair completes: both are held and at least one was
            // pressed this frame.
            return Flag(AreAllButtonsPressed(held, BUTTON_A | BUTTON_B) &&
                        IsAnyButtonPressed(pressed, BUTTON_A | BUTTON_B));
        case 128:
            return Flag(IsAnyButtonPressed(pressed, SKIP_MASK));
        case 135:
            return Flag(held & BUTTON_Z);

        // The pointer.
        case 68:
        case 82:
            return AimToScreenX(ax);
        case 69:
        case 83:
            return AimToScreenY(ay);
        case 70:
            // This is the pointer's movement since its last sample, in screen pixels.
            return AimToScreenX(ax) - AimToScreenX(lastAx);
        case 71:
            return AimToScreenY(ay) - AimToScreenY(lastAy);

        // The stick.
        case 51:
        case 62:
            return sx;
        case 52:
            return sy;
        case 43:
            // The 1.5 factor saturates at two-thirds of full deflection, so sx = -0.5 gives 0.75.
            return Clamp(-1.5f * sx, 0.0f, 1.0f);
        case 44:
            return Clamp(1.5f * sx, 0.0f, 1.0f);
        case 45:
            return Clamp(sy, 0.0f, 1.0f);
        case 108:
        case 129:
            return Clamp(-sx, 0.0f, 1.0f);
        case 109:
        case 130:
            return Clamp(sx, 0.0f, 1.0f);
        case 131:
            return Clamp(sy, 0.0f, 1.0f);
        case 132:
            return Clamp(-sy, 0.0f, 1.0f);
        case 107:
            // This is the stick's length, but it is 0 whenever the stick points down. For example,
            // (0.6, 0.8) gives 1.
            return sy < -Math::FLOAT_EPSILON ? 0.0f : std::sqrt(sx * sx + sy * sy);
        case 78:
            return Flag(sy > 0.5f);
        case 79:
            return Flag(sy < -0.5f);
        case 80:
            return Flag(sx < -0.5f);
        case 81:
            return Flag(sx > 0.5f);
        case 85:
            return Flag(sx < -0.3f);
        case 86:
            return Flag(sx > 0.3f);
        case 87:
            return Flag(sy > 0.3f);
        case 88:
            return Flag(sy < -0.3f);
        case 115:
            return Flag(sy > 0.6f);
        case 116:
            return Flag(sy < -0.6f);
        case 117:
            return Flag(sx < -0.6f);
        case 118:
            return Flag(sx > 0.6f);
        case 95:
            return Flag(sx <= -0.6f);
        case 96:
            return Flag(sx >= 0.6f);
        case 97:
            return Flag(sy >= 0.6f);
        case 98:
            return Flag(sy <= -0.6f);
        case 133:
            // This is also true on the frame the d-pad left is pressed.
            return Flag(sx <= -0.6f || (pressed & BUTTON_LEFT));
        case 134:
            return Flag(sx >= 0.6f || (pressed & BUTTON_RIGHT));
        case 59:
            // The stick must be mostly up (|sx| < 0.5, sy > 0.5) and A pressed on the same frame.
            return Flag(sx > -0.5f && sx < 0.5f && sy > 0.5f && (pressed & BUTTON_A));
        case 61:
            return Flag(sx > -0.5f && sx < 0.5f && sy < -0.5f && (pressed & BUTTON_B));

        // Motion.
        case 53:
            // Each flag lasts SYNC_TIME (0.05 s), so both being set means the remote and nunchuk
            // passed the speed-up threshold within 0.05 s of each other.
            return Flag(speedUpFlagTimer[0] > 0.0f && speedUpFlagTimer[1] > 0.0f);
        case 54:
            return Flag(speedUpQuickFlagTimer[0] > 0.0f && speedUpQuickFlagTimer[1] > 0.0f);
        case 55:
            return Flag(slowDownFlag);
        case 56:
            return Flag(quickStopFlag);
        case 57:
            return currentRotation;
        case 99:
            return Consume(iWateringDownTimer);
        case 100:
            return Consume(iSeedingLeftRightTimer);
        case 101:
            return Consume(iCleaningTimer);
        case 102:
            return Consume(iFeedingUpTimer);
        case 103:
            return Consume(iFeedingDownTimer);
        case 104:
            return Consume(iPlayBallThrowTimer);
        case 105:
            return iMovementStrength;
        default:
            return 0.0f;
    }
}

// Timers are counted down before new motion sets them, so a timer armed this frame keeps its full
// length until the next Update.
void InputMapperGame::Update(float deltaTime) {
    for (int i = 0; i < CONTROLLER_COUNT; ++i) {
        CountDown(steerTimer[i], deltaTime);
        CountDown(speedUpFlagTimer[i], deltaTime);
        CountDown(speedUpQuickFlagTimer[i], deltaTime);
    }
    for (float* timer : {&upFlagTimer, &downFlagTimer, &leftFlagTimer, &rightFlagTimer, &iFeedingUpTimer,
                         &iFeedingDownTimer, &iSeedingLeftRightTimer, &iWateringDownTimer, &iCleaningTimer,
                         &iPlayBallThrowTimer}) {
        CountDown(*timer, deltaTime);
    }

    const WiiInput* wii = WiiInput::Instance();
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Only pad 0 drives motion. The remote feeds the tilt, directions and gestures; the nunchuk
    // feeds only the tilt.
    wii->GetAcceleration(0, x, y, z);
    UpdateController(0, x, y, z, deltaTime);
    UpdateDirections(x, y, z);
    UpdateGestures(x, y, z);
    float nx = 0.0f;
    float ny = 0.0f;
    float nz = 0.0f;
    wii->GetNunchukAcceleration(0, nx, ny, nz);
    UpdateController(1, nx, ny, nz, deltaTime);

    // Slow-down.
    timeSinceSlowDown += deltaTime;
    slowDownFlag = false;
    quickStopFlag = false;
    // The slow-down flag is set once both controllers have been tilted past 70° for more than
    // SLOWDOWN_HOLD_TIME (0.2 s) while |ny| < 1.5. Any other frame restarts the hold. While the
    // posture holds, timeSinceSlowDown stays 0, and the next speed-ups count as quick.
    if (std::fabs(ny) < STEER_MAX_ACC_Y && controllerAngle[0] > SLOWDOWN_THRESHOLD &&
        controllerAngle[1] > SLOWDOWN_THRESHOLD) {
        timeSinceSlowDown = 0.0f;
        slowDownTimer += deltaTime;
        if (slowDownTimer > SLOWDOWN_HOLD_TIME) {
            slowDownFlag = true;
        }
    } else {
        slowDownTimer = 0.0f;
        slowDownTimer2 = 0.0f;
    }

    // Steering sample into the ring; the mean of the ring is the rotation.
    const float remote = controllerAngle[0];
    const float nunchuk = controllerAngle[1];
    float sample = 0.0f;
    // There is no steering when both controllers are below 20°, both are above 70°, or they differ
    // by less than 25°. Otherwise the larger tilt maps 20°..70° to 0..1, made negative when the
    // nunchuk's is larger. For remote 45° and nunchuk 10°, the difference is 35° and the sample is
    // (45 - 20) / 50 = 0.5.
    const bool bothBelow = remote < STEER_THRESHOLD && nunchuk < STEER_THRESHOLD;
    const bool bothAbove = remote > SLOWDOWN_THRESHOLD && nunchuk > SLOWDOWN_THRESHOLD;
    if (!bothBelow && !bothAbove && std::fabs(remote - nunchuk) >= STEER_MIN_DIFFERENCE) {
        const float larger = remote > nunchuk ? remote : nunchuk;
        sample = Clamp((larger - STEER_THRESHOLD) / STEER_RANGE, 0.0f, 1.0f);
        if (nunchuk > remote) {
            sample = -sample;
        }
    }
    // The mean over the ring smooths the steering: a held tilt reaches its full value only after
    // ROTATION_BUFFER_SIZE frames.
    rotationBuffer[rotationBufferIndex] = sample;
    rotationBufferIndex = (rotationBufferIndex + 1) % ROTATION_BUFFER_SIZE;
    float sum = 0.0f;
    for (float entry : rotationBuffer) {
        sum += entry;
    }
    currentRotation = sum / static_cast<float>(ROTATION_BUFFER_SIZE);
}

// A y above SPEEDUP_THRESHOLD (0.8) arms a 0.05 s flag; it is the quick flag if the slow-down
// posture held less than 0.05 s ago. While |y| < 1.5 the tilt is -atan2(z, -y), with 10° added for
// the nunchuk. For y = -1, z = 0 the tilt is 0, and for y = 0, z = -1 it is 90°.
void InputMapperGame::UpdateController(int index, float, float y, float z, float) {
    wasOverSpeedUpThreshold[index] = false;
    if (y > SPEEDUP_THRESHOLD) {
        wasOverSpeedUpThreshold[index] = true;
        if (timeSinceSlowDown < SPEEDUP_QUICK_TIME) {
            speedUpQuickFlagTimer[index] = SYNC_TIME;
        } else {
            speedUpFlagTimer[index] = SYNC_TIME;
        }
    }
    if (std::fabs(y) < STEER_MAX_ACC_Y) {
        float angle = -std::atan2(z, -y);
        if (index == 1) {
            angle += STEER_NUNCHUCK_OFFSET;
        }
        // Reaching 20° starts STEER_PAUSE_TIME (0.1 s). Until that time runs out, smaller angles
        // read as 0, so a controller falling back from a tilt reports flat.
        if (angle >= STEER_THRESHOLD) {
            steerTimer[index] = STEER_PAUSE_TIME;
        } else if (steerTimer[index] > 0.0f) {
            angle = 0.0f;
        }
        controllerAngle[index] = angle;
    } else {
        // A large y keeps the last angle and restarts the pause.
        steerTimer[index] = STEER_PAUSE_TIME;
    }
}

// Nothing is set unless z exceeds 1.0. Then y beyond ±1.6 arms the up or down timer, and x beyond
// ±1.8 arms the right or left timer, each for 0.2 s.
void InputMapperGame::UpdateDirections(float x, float y, float z) {
    if (z <= MG_Z_ACCELERATION_THRESHOLD) {
        return;
    }
    if (y > MG_Y_ACCELERATION_THRESHOLD) {
        upFlagTimer = FOALD_CONDITION_TIME_THRESHOLD;
    } else if (y < -MG_Y_ACCELERATION_THRESHOLD) {
        downFlagTimer = FOALD_CONDITION_TIME_THRESHOLD;
    }
    if (x > MG_X_ACCELERATION_THRESHOLD) {
        rightFlagTimer = FOALD_CONDITION_TIME_THRESHOLD;
    } else if (x < -MG_X_ACCELERATION_THRESHOLD) {
        leftFlagTimer = FOALD_CONDITION_TIME_THRESHOLD;
    }
}

// Each gesture arms its own 0.2 s timer when its acceleration test holds and the timer is not
// running.
void InputMapperGame::UpdateGestures(float x, float y, float z) {
    const float time = FOALD_CONDITION_TIME_THRESHOLD;
    Arm(iFeedingUpTimer, std::fabs(y) < 0.2f && z > 0.6f, time);
    Arm(iFeedingDownTimer, x > 0.9f && y > 0.1f, time);
    Arm(iSeedingLeftRightTimer, std::fabs(x) > 1.0f && std::fabs(y) > 0.75f, time);
    Arm(iWateringDownTimer, std::fabs(y) < 0.7f && z > 0.6f, time);
    Arm(iCleaningTimer, z > 0.5f && y < -1.0f, time);
    if (iPlayBallThrowTimer <= 0.0f && std::fabs(x) < 0.9f && y > 2.0f && z > 1.25f) {
        iPlayBallThrowTimer = time;
        // A throw also records its strength: z from 1.5 to 3.4 maps to 0..1, so z = 2.45 gives
        // 0.5, and any z between 1.25 and 1.5 gives 0.
        iMovementStrength = Clamp((z - 1.5f) / 1.9f, 0.0f, 1.0f);
    }
}
