#pragma once
// The game's one input mapper: every numbered action the game reads, from the
// first remote's buttons, pointer and Nunchuk stick, plus motion recognisers
// over the accelerations (steering, speed-up, slow-down and six gestures).
// It answers every action number; one it does not map reads 0.

#include <cstdint>

#include "Library/Input/InputMapper.h"

class InputMapperGame : public InputMapper {
public:
    // Button bits of the controller library's held and triggered words.
    static constexpr uint32_t BUTTON_LEFT = 0x0001;
    static constexpr uint32_t BUTTON_RIGHT = 0x0002;
    static constexpr uint32_t BUTTON_DOWN = 0x0004;
    static constexpr uint32_t BUTTON_UP = 0x0008;
    static constexpr uint32_t BUTTON_PLUS = 0x0010;
    static constexpr uint32_t BUTTON_2 = 0x0100;
    static constexpr uint32_t BUTTON_1 = 0x0200;
    static constexpr uint32_t BUTTON_B = 0x0400;
    static constexpr uint32_t BUTTON_A = 0x0800;
    static constexpr uint32_t BUTTON_MINUS = 0x1000;
    static constexpr uint32_t BUTTON_Z = 0x2000;
    static constexpr uint32_t BUTTON_C = 0x4000;
    static constexpr uint32_t BUTTON_HOME = 0x8000;
    // Every button but Home: the skip action.
    static constexpr uint32_t SKIP_MASK = 0x7F1F;
    static constexpr int CONTROLLER_COUNT = 2;  // the remote, then the Nunchuk
    static constexpr int ROTATION_BUFFER_SIZE = 7;
    static constexpr float STICK_DEAD_ZONE = 0.1f;

    InputMapperGame();

    bool StartInput(const char*) override { return false; }
    bool StopInput(const char*) override { return false; }
    // A pad of -1 is controller 0; a pad outside 0..3 reads 0.
    float ReadInput(int input, int pad) override;
    void Update(float deltaTime) override;
    bool AreAnyInputsActive() override { return false; }
    void Reset() override;

    static uint32_t GetKeyMap(int input);
    static uint32_t GetKeyMapAlternative(int) { return 0; }
    bool IsAnyButtonPressed(uint32_t buttons, uint32_t mask) const;
    bool AreAllButtonsPressed(uint32_t buttons, uint32_t mask) const;
    float ScaleAxis(float value, float deadZone) const;
    float AimToScreenX(float aim) const;
    float AimToScreenY(float aim) const;

    // Tuning, set by the constructor (angles in radians).
    float SYNC_TIME;
    float FOALD_CONDITION_TIME_THRESHOLD;
    float STEER_MAX_ACC_Y;
    float STEER_THRESHOLD;
    float STEER_PAUSE_TIME;
    float STEER_RANGE;
    float STEER_MIN_DIFFERENCE;
    float STEER_NUNCHUCK_OFFSET;
    float SLOWDOWN_THRESHOLD;
    float SLOWDOWN_HOLD_TIME;
    float SLOWDOWN_DELAY;
    float QUICKSTOP_TIME;
    float SPEEDUP_THRESHOLD;
    float SPEEDUP_TIMEOUT;
    float SPEEDUP_QUICK_TIME;
    float MG_X_ACCELERATION_THRESHOLD;
    float MG_Y_ACCELERATION_THRESHOLD;
    float MG_Z_ACCELERATION_THRESHOLD;

    float controllerAngle[CONTROLLER_COUNT];
    float steerTimer[CONTROLLER_COUNT];
    bool wasOverSpeedUpThreshold[CONTROLLER_COUNT];
    float speedUpFlagTimer[CONTROLLER_COUNT];
    float speedUpQuickFlagTimer[CONTROLLER_COUNT];
    float rotationBuffer[ROTATION_BUFFER_SIZE];
    int rotationBufferIndex;
    float currentRotation;
    float upFlagTimer;
    float downFlagTimer;
    float leftFlagTimer;
    float rightFlagTimer;
    bool slowDownFlag;
    bool quickStopFlag;
    float slowDownTimer;
    float slowDownTimer2;
    float timeSinceSlowDown;
    float timeSinceRestPosition;
    float iFeedingUpTimer;
    float iFeedingDownTimer;
    float iSeedingLeftRightTimer;
    float iWateringDownTimer;
    float iCleaningTimer;
    float iPlayBallThrowTimer;
    float iMovementStrength;

private:
    float ReadGameInputs(int input, int pad);
    // A gesture's action: 1 while its timer runs, and the reading consumes it.
    static float Consume(float& timer);
    void UpdateController(int index, float x, float y, float z, float deltaTime);
    void UpdateGestures(float x, float y, float z);
    void UpdateDirections(float x, float y, float z);
};
