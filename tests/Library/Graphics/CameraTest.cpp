/*
 * Tests the Camera and its view and projection controllers on the host stubs. A camera holds a
 * view matrix and a projection matrix. Update runs the view controller and then the projection
 * controller, each writing its matrix into the camera, and Apply puts both matrices on the
 * graphics manager's stacks. Input reaches the first-person controller through ScriptedInput,
 * which the fixture registers with the InputController in SetUp and unregisters in TearDown.
 * Helpers read the eye position and look direction back out of a view matrix, so expectations are
 * stated in world terms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Console/Host/Host.h"
#include "HostTest.h"
#include "Library/Graphics/Camera.h"
#include "Library/Graphics/CameraControllers.h"
#include "Library/Graphics/CameraPathController.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Input/InputController.h"
#include "Library/Input/InputMapper.h"
#include "Library/Math/MathUtil.h"
#include "MathExpect.h"
#include "SettingsText.h"

namespace {

// Absolute tolerance for comparing computed vectors and matrices.
constexpr float TOLERANCE = 1e-5f;

// Answers the actions it was given; every other one is not its own.
class ScriptedInput : public InputMapper {
public:
    bool StartInput(const char*) override { return false; }
    bool StopInput(const char*) override { return false; }
    float ReadInput(int id, int) override {
        // Ids that are not listed answer NOT_FOUND rather than zero.
        auto found = values.find(id);
        return found == values.end() ? NOT_FOUND : found->second;
    }
    void Update(float) override {}
    bool AreAnyInputsActive() override { return false; }

    std::map<int, float> values;
};

// Writes a matrix of its own into the view or the projection and notes the order of calls.
class MarkingController : public CameraController {
public:
    MarkingController(float mark, bool projection, std::vector<float>* log)
        : mark(mark), projection(projection), log(log) {}
    void Update(float, Camera* camera) override {
        // The call is logged before the matrix is written, so the order of controller calls can be
        // checked.
        log->push_back(mark);
        (projection ? camera->projectionMatrix : camera->viewMatrix) = Matrix4::CreateTranslation(mark, 0, 0);
    }

    float mark;
    bool projection;
    std::vector<float>* log;
};

// The camera's world position and look direction from its view matrix.
Vector3 EyeOf(const Matrix4& view) { return -(view.GetRotation().Transposed() * view.GetTranslation()); }
Vector3 LookOf(const Matrix4& view) { return view.GetRotation().GetLookVectorInverse(); }

class CameraTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        InputController* input = InputController::Instance();
        input->RegisterInputMapper(&mapper);
        input->enabled = true;
    }
    void TearDown() override {
        // The mapper belongs to the fixture and is destroyed after each test, while the
        // InputController is a shared instance, so it must be unregistered here.
        InputController::Instance()->UnregisterInputMapper(&mapper);
        HostTest::TearDown();
    }

    // Every action the first-person controller reads, 33 held.
    void Steer(float right, float left, float forward, float backward, float yaw, float pitch) {
        // WithoutTheSteeringActionNothingMoves clears 33 and shows that it gates all movement and
        // turning.
        mapper.values = {{33, 1.0f}, {34, right}, {35, left}, {36, forward}, {37, backward}, {38, yaw}, {39, pitch}};
    }

    ScriptedInput mapper;
};

// ---- Camera ----------------------------------------------------------------

TEST_F(CameraTest, ApplyPutsBothMatricesOnTheirStacks) {
    Camera camera;
    // A default camera starts with identity matrices.
    EXPECT_TRUE(camera.viewMatrix.IsIdentity());
    EXPECT_TRUE(camera.projectionMatrix.IsIdentity());
    camera.viewMatrix = Matrix4::CreateTranslation(1, 2, 3);
    camera.projectionMatrix = Matrix4::CreatePerspective(1.0f, 1.5f, 2.0f, 50.0f, true);
    camera.Apply();
    GraphicsManager* graphics = GraphicsManager::Instance();
    // Apply copies both matrices exactly, hence the zero tolerance.
    EXPECT_TRUE(MatrixNear(graphics->GetMatrix(MATRIXSTACK_VIEW), camera.viewMatrix, 0.0f));
    EXPECT_TRUE(MatrixNear(graphics->GetMatrix(MATRIXSTACK_PROJECTION), camera.projectionMatrix, 0.0f));
}

TEST_F(CameraTest, UpdateRunsTheViewControllerThenTheProjectionController) {
    std::vector<float> log;
    MarkingController view(1, false, &log);
    MarkingController projection(2, true, &log);
    Camera camera;
    // The controllers are set in the reverse of their run order, showing that the order comes from
    // Update: the view logs 1, then the projection logs 2.
    camera.SetProjectionController(&projection);
    camera.SetViewController(&view);
    EXPECT_EQ(camera.GetViewController(), &view);
    EXPECT_EQ(camera.GetProjectionController(), &projection);
    camera.Update(0.1f);
    EXPECT_EQ(log, (std::vector<float>{1, 2}));
    EXPECT_EQ(camera.viewMatrix.GetTranslation(), Vector3(1, 0, 0));
    EXPECT_EQ(camera.projectionMatrix.GetTranslation(), Vector3(2, 0, 0));
}

TEST_F(CameraTest, AMissingControllerIsSkipped) {
    std::vector<float> log;
    MarkingController projection(2, true, &log);
    Camera camera;
    // With neither controller set, Update runs nothing.
    camera.Update(0.1f);
    camera.SetProjectionController(&projection);
    camera.Update(0.1f);
    EXPECT_EQ(log, (std::vector<float>{2}));
    EXPECT_TRUE(camera.viewMatrix.IsIdentity());
}

TEST_F(CameraTest, SettingsNestBothControllersUnderOneName) {
    FirstPersonController view;
    view.SetPosition(Vector3(1, 2, 3));
    PerspectiveController lens(1.0f, 1.5f, 3.0f, 400.0f);
    Camera camera;
    camera.SetViewController(&view);
    camera.SetProjectionController(&lens);
    // Each controller writes its own section under the fixed name "Camera Controller", indented
    // inside the camera's section. KeysOf lists the view's keys first, then the lens's.
    const std::string text = WriteSettings(camera, "Close-up");
    EXPECT_EQ(text.rfind("[Camera] \"Close-up\"\n{\n", 0), 0u) << text;
    EXPECT_NE(text.find("    [FirstPersonController] \"Camera Controller\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    [PerspectiveController] \"Camera Controller\"\n"), std::string::npos) << text;
    EXPECT_EQ(KeysOf(text), "Speed\nMouseSpeed\nPosition\nRotation\nEnableControl\nFOV\nAspect\nNear Clip\nFar Clip\n");

    FirstPersonController readView;
    // The reading lens starts with different values, so each match below comes from the text.
    PerspectiveController readLens(0.5f, 1.0f, 1.0f, 10.0f);
    Camera read;
    read.SetViewController(&readView);
    read.SetProjectionController(&readLens);
    EXPECT_TRUE(ReadSettings(read, text, "Close-up"));
    EXPECT_EQ(readView.GetPosition(), Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(readLens.fov, 1.0f);
    EXPECT_FLOAT_EQ(readLens.aspect, 1.5f);
    EXPECT_FLOAT_EQ(readLens.nearClip, 3.0f);
    EXPECT_FLOAT_EQ(readLens.farClip, 400.0f);
}

// ---- PerspectiveController -------------------------------------------------

TEST_F(CameraTest, ThePerspectiveIsLeftHanded) {
    PerspectiveController lens(0.9f, 1.6f, 2.0f, 300.0f);
    EXPECT_TRUE(lens.serializeAspect);
    Camera camera;
    lens.Update(0.0f, &camera);
    // The controller builds exactly the CreatePerspective matrix with its final flag set to true.
    EXPECT_TRUE(MatrixNear(camera.projectionMatrix, Matrix4::CreatePerspective(0.9f, 1.6f, 2.0f, 300.0f, true), 0.0f));
    // A point on the near plane lands at depth 0, one on the far plane at 1.
    const Vector4 nearPoint = camera.projectionMatrix * Vector4(0, 0, 2.0f, 1);
    const Vector4 farPoint = camera.projectionMatrix * Vector4(0, 0, 300.0f, 1);
    // Points in front of the camera at positive z map the near plane 2 to depth 0 and the far
    // plane 300 to depth 1.
    EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, TOLERANCE);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, TOLERANCE);
}

struct AspectCase {
    const char* name;
    bool wideScreen;
    float aspect;
};

// Makes gtest print each case by its name.
void PrintTo(const AspectCase& c, std::ostream* out) { *out << c.name; }

class AspectCorrectedTest : public HostTest, public ::testing::WithParamInterface<AspectCase> {};

// The settings may change the lens but not its shape: "Aspect" is never read.
TEST_P(AspectCorrectedTest, TheDisplayDecidesTheAspect) {
    // The wide-screen flag is set before Init, because the aspect comes from the started display
    // (see BeforeTheDeviceStartsTheAspectIsStandard).
    HostGetConfig().wideScreen = GetParam().wideScreen;
    ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
    // The returned controller is deleted by the test; it has serializeAspect turned off.
    PerspectiveController* lens = PerspectiveController::CreateAspectCorrected();
    EXPECT_FALSE(lens->serializeAspect);
    EXPECT_FLOAT_EQ(lens->fov, Math::PI * 0.25f);
    EXPECT_FLOAT_EQ(lens->nearClip, 2.0f);
    EXPECT_FLOAT_EQ(lens->farClip, 2000.0f);
    EXPECT_EQ(lens->aspect, GetParam().aspect);

    const char* settings =
        "[PerspectiveController] \"Lens\"\n{\n\"FOV\" 1.0\n\"Aspect\" 1.0\n\"Near Clip\" 0.5\n\"Far Clip\" 250\n}\n";
    // Reading still succeeds and changes the FOV and both clips, but the "Aspect" 1.0 in the text
    // is ignored.
    EXPECT_TRUE(ReadSettings(*lens, settings, "Lens"));
    EXPECT_EQ(lens->aspect, GetParam().aspect);
    EXPECT_FLOAT_EQ(lens->fov, 1.0f);
    EXPECT_FLOAT_EQ(lens->nearClip, 0.5f);
    EXPECT_FLOAT_EQ(lens->farClip, 250.0f);
    // Aspect is also left out when writing.
    EXPECT_EQ(KeysOf(WriteSettings(*lens, "Lens")), "FOV\nNear Clip\nFar Clip\n");
    delete lens;
}

// The name generator uses each case's name, so the tests run as
// Displays/AspectCorrectedTest.TheDisplayDecidesTheAspect/Standard and .../Wide.
INSTANTIATE_TEST_SUITE_P(Displays, AspectCorrectedTest,
                         ::testing::Values(AspectCase{"Standard", false, 1.3333334f},
                                           AspectCase{"Wide", true, 1.7777778f}),
                         [](const ::testing::TestParamInfo<AspectCase>& info) { return info.param.name; });

TEST_F(CameraTest, BeforeTheDeviceStartsTheAspectIsStandard) {
    // Before GraphicsManager Init the wide-screen flag has no effect, so the standard aspect is
    // used.
    HostGetConfig().wideScreen = true;
    PerspectiveController* lens = PerspectiveController::CreateAspectCorrected();
    EXPECT_EQ(lens->aspect, 1.3333334f);
    delete lens;
}

// ---- FirstPersonController -------------------------------------------------

TEST_F(CameraTest, TheFirstPersonPositionIsStoredNegated) {
    FirstPersonController controller;
    EXPECT_EQ(controller.speed, Vector3(0.25f, 0.25f, 0.25f));
    EXPECT_EQ(controller.mouseSpeed, 1.0f);
    EXPECT_FALSE(controller.IsControlEnabled());
    // SetPosition stores the negation and GetPosition negates it back, so (4,-5,6) is held as
    // (-4,5,-6).
    controller.SetPosition(Vector3(4, -5, 6));
    EXPECT_EQ(controller.position, Vector3(-4, 5, -6));
    EXPECT_EQ(controller.GetPosition(), Vector3(4, -5, 6));
    controller.rotation = Matrix3::CreateRotationY(0.7f);

    // Without control the view is still built: the camera's position goes to the origin.
    Camera camera;
    // The view starts as ZERO, so the checks below show that Update wrote it.
    camera.viewMatrix = Matrix4::ZERO;
    controller.Update(1.0f, &camera);
    EXPECT_TRUE(MatrixNear(camera.viewMatrix.GetRotation(), controller.rotation, 0.0f));
    EXPECT_TRUE(VectorNear(camera.viewMatrix * Vector3(4, -5, 6), Vector3::ZERO, TOLERANCE));
    EXPECT_TRUE(VectorNear(EyeOf(camera.viewMatrix), Vector3(4, -5, 6), TOLERANCE));
}

TEST_F(CameraTest, WithoutTheSteeringActionNothingMoves) {
    FirstPersonController controller;
    controller.EnableControl(true);
    Steer(1, 0, 1, 0, 100, 100);
    // Only the gate action is cleared and all the other inputs stay nonzero, yet nothing moves or
    // turns and the view comes out as identity.
    mapper.values[33] = 0.0f;
    Camera camera;
    camera.viewMatrix = Matrix4::ZERO;
    controller.Update(1.0f, &camera);
    EXPECT_EQ(controller.GetPosition(), Vector3::ZERO);
    EXPECT_TRUE(controller.rotation == Matrix3::IDENTITY);
    EXPECT_TRUE(camera.viewMatrix.IsIdentity());
}

TEST_F(CameraTest, SteeringMovesAlongTheCamerasOwnAxesByAFixedStep) {
    FirstPersonController controller;
    controller.EnableControl(true);
    controller.speed = Vector3(2, 2, 3);
    // This view rotation looks along -X, with +Z to the right.
    controller.rotation = Matrix3::CreateRotationY(Math::HALF_PI);
    Steer(1, 0.5f, 1, 0, 0, 0);
    Camera camera;
    controller.Update(5.0f, &camera);  // the frame time does not count
    // Right by 2 x (1 - 0.5) = 1, forward by 3.
    EXPECT_TRUE(VectorNear(LookOf(camera.viewMatrix), Vector3(-1, 0, 0), TOLERANCE));
    EXPECT_TRUE(VectorNear(controller.GetPosition(), Vector3(-3, 0, 1), TOLERANCE));
    EXPECT_TRUE(VectorNear(EyeOf(camera.viewMatrix), Vector3(-3, 0, 1), TOLERANCE));

    // With control off, Update still builds the view but does not move the position.
    controller.EnableControl(false);
    controller.Update(1.0f, &camera);
    EXPECT_TRUE(VectorNear(controller.GetPosition(), Vector3(-3, 0, 1), TOLERANCE));
}

// Pinned turning sense: a positive yaw looks left, a positive pitch looks down.
TEST_F(CameraTest, YawAndPitchAreScaledByTheWindowAndTurnLeftAndDown) {
    // Turning divides the yaw input by the window width and the pitch input by the height, then
    // scales by mouseSpeed.
    GraphicsManager::Instance()->Resize(800, 600);
    FirstPersonController controller;
    controller.EnableControl(true);
    controller.mouseSpeed = 2.0f;
    const float yaw = 0.3f;
    // Input 0.3 x 800 / 2 = 120; 120 x mouseSpeed 2 / width 800 = 0.3 rad.
    Steer(0, 0, 0, 0, yaw * 800.0f / 2.0f, 0);
    Camera camera;
    controller.Update(0.0f, &camera);
    EXPECT_TRUE(VectorNear(LookOf(camera.viewMatrix), Vector3(-std::sin(yaw), 0, std::cos(yaw)), TOLERANCE));

    const float pitch = 0.2f;
    FirstPersonController tilted;
    tilted.EnableControl(true);
    // Input 0.2 x 600 = 120; 120 x the default mouseSpeed 1 / height 600 = 0.2 rad.
    Steer(0, 0, 0, 0, 0, pitch * 600.0f);
    tilted.Update(0.0f, &camera);
    EXPECT_TRUE(VectorNear(LookOf(camera.viewMatrix), Vector3(0, -std::sin(pitch), std::cos(pitch)), TOLERANCE));
    // The pitch turns about the camera's right axis, which stays level.
    EXPECT_TRUE(VectorNear(camera.viewMatrix.GetRotation().GetRightVectorInverse(), Vector3(1, 0, 0), TOLERANCE));
}

TEST_F(CameraTest, PitchTurnsAboutTheCurrentRightAxis) {
    FirstPersonController controller;
    controller.Rotate(Math::HALF_PI, 0.0f);  // looking along -X, right is +Z
    // After the quarter turn right is +Z, so the pitch of 0.25 tilts the look downward within the
    // x-y plane.
    controller.Rotate(0.0f, 0.25f);
    const Vector3 right = controller.rotation.GetRightVectorInverse();
    const Vector3 look = controller.rotation.GetLookVectorInverse();
    EXPECT_TRUE(VectorNear(right, Vector3(0, 0, 1), TOLERANCE));
    EXPECT_TRUE(VectorNear(look, Vector3(-std::cos(0.25f), -std::sin(0.25f), 0), TOLERANCE));
}

TEST_F(CameraTest, ReadingFirstPersonSettingsPutsBackTheSpeedsAndTurnsControlOff) {
    FirstPersonController controller;
    const char* settings =
        "[FirstPersonController] \"Camera Controller\"\n{\n"
        "\"Speed\" 9 9 9\n\"MouseSpeed\" 5\n\"Position\" 1 2 3\n"
        "\"Rotation\" 0 0 -1 0 1 0 1 0 0\n\"EnableControl\" 1\n}\n";
    // Reading puts back DEFAULT_MOVE_SPEED and mouseSpeed 1 and turns control off, whatever the
    // file says. Position and Rotation are taken from the file, and the file's position is the
    // stored negated value, so GetPosition gives (-1,-2,-3).
    EXPECT_TRUE(ReadSettings(controller, settings, "Camera Controller"));
    EXPECT_EQ(controller.speed, FirstPersonController::DEFAULT_MOVE_SPEED);
    EXPECT_EQ(controller.mouseSpeed, 1.0f);
    EXPECT_FALSE(controller.IsControlEnabled());
    EXPECT_EQ(controller.GetPosition(), Vector3(-1, -2, -3));
    EXPECT_TRUE(controller.rotation == Matrix3(0, 0, -1, 0, 1, 0, 1, 0, 0));
}

// ---- InterpolationController -----------------------------------------------

class InterpolationTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        // Start looks along +Z from the origin; end looks along +X from (10,4,0).
        start = Matrix4::CreateLookAt(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3::Y_AXIS);
        end = Matrix4::CreateLookAt(Vector3(10, 4, 0), Vector3(20, 4, 0), Vector3::Y_AXIS);
        controller.SetInterpolationStart(start);
        controller.SetInterpolationEnd(end);
    }

    Matrix4 start;
    Matrix4 end;
    InterpolationController controller;
    Camera camera;
};

TEST_F(InterpolationTest, ATimeOfZeroJumpsToTheEnd) {
    // With no time set the interpolation already counts as finished, and one update jumps straight
    // to the end.
    EXPECT_TRUE(controller.IsInterpolationFinished());
    controller.Update(0.0f, &camera);
    EXPECT_TRUE(MatrixNear(camera.viewMatrix, end, TOLERANCE));
    EXPECT_TRUE(controller.IsInterpolationFinished());
}

TEST_F(InterpolationTest, HalfwayTheCameraIsHalfwayAndHalfTurned) {
    controller.SetInterpolationTime(2.0f);
    EXPECT_FALSE(controller.IsInterpolationFinished());
    controller.Update(0.0f, &camera);
    EXPECT_TRUE(MatrixNear(camera.viewMatrix, start, TOLERANCE));
    // After 1 of 2 seconds the eye is halfway, (5,2,0), and the look has turned 45 degrees from +Z
    // toward +X.
    controller.Update(1.0f, &camera);
    EXPECT_TRUE(VectorNear(EyeOf(camera.viewMatrix), Vector3(5, 2, 0), TOLERANCE));
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(VectorNear(LookOf(camera.viewMatrix), Vector3(h, 0, h), TOLERANCE));
    EXPECT_FALSE(controller.IsInterpolationFinished());

    // Paused, the timer holds; playing again it runs out at the end.
    controller.Play(false);
    // While paused, an update of 0.5 leaves the timer at 1. After playing resumes, the 5 s update
    // stops the timer at the interpolation time of 2.
    controller.Update(0.5f, &camera);
    EXPECT_FLOAT_EQ(controller.timer, 1.0f);
    controller.Play(true);
    controller.Update(5.0f, &camera);
    EXPECT_FLOAT_EQ(controller.timer, 2.0f);
    EXPECT_TRUE(controller.IsInterpolationFinished());
    EXPECT_TRUE(MatrixNear(camera.viewMatrix, end, TOLERANCE));
    // Reset rewinds the timer, so a controller with a time set is unfinished again.
    controller.Reset();
    EXPECT_FALSE(controller.IsInterpolationFinished());
}

TEST_F(InterpolationTest, SettingsCarryBothPlacementsAndTheTime) {
    controller.SetInterpolationTime(1.5f);
    const std::string text = WriteSettings(controller, "Blend");
    // Each placement is written as a quaternion and a translation, followed by the time.
    EXPECT_EQ(KeysOf(text),
              "Quaternion from\nTranslation from\nQuaternion to\nTranslation to\nInterpolation time\n");
    InterpolationController read;
    EXPECT_TRUE(ReadSettings(read, text, "Blend"));
    EXPECT_FLOAT_EQ(read.interpolationTime, 1.5f);
    read.Update(1.5f, &camera);
    // A looser tolerance covers the round trip of the end placement through text.
    EXPECT_TRUE(MatrixNear(camera.viewMatrix, end, 1e-4f));
}

// A negative time from a file finishes at once instead of running backwards.
TEST_F(InterpolationTest, ANegativeTimeEndsAtOnce) {
    EXPECT_TRUE(ReadSettings(controller, "[InterpolationController] \"b\"\n{\n\"Interpolation time\" -2\n}\n", "b"));
    controller.Update(0.25f, &camera);
    EXPECT_TRUE(controller.IsInterpolationFinished());
    EXPECT_TRUE(MatrixNear(camera.viewMatrix, end, TOLERANCE));
}

// ---- The plain views -------------------------------------------------------

TEST_F(CameraTest, ThePlainViewsBuildTheirMatrices) {
    Camera camera;
    LookAtController lookAt;
    // The up vector defaults to zero, so it is set before Update.
    EXPECT_EQ(lookAt.up, Vector3::ZERO);
    lookAt.position = Vector3(1, 2, 3);
    lookAt.target = Vector3(4, 2, 3);
    lookAt.up = Vector3::Y_AXIS;
    lookAt.Update(0.0f, &camera);
    EXPECT_TRUE(MatrixNear(camera.viewMatrix, Matrix4::CreateLookAt(lookAt.position, lookAt.target, lookAt.up), 0));

    LookDirController lookDir;
    EXPECT_EQ(lookDir.up, Vector3::Y_AXIS);
    EXPECT_EQ(lookDir.direction, Vector3::Z_AXIS);
    lookDir.position = Vector3(-1, 0, 5);
    lookDir.Update(0.0f, &camera);
    EXPECT_TRUE(VectorNear(EyeOf(camera.viewMatrix), Vector3(-1, 0, 5), TOLERANCE));
    EXPECT_TRUE(VectorNear(LookOf(camera.viewMatrix), Vector3::Z_AXIS, TOLERANCE));

    OrientationController orientation;
    orientation.mtx.SetTranslation(7, 8, 9);
    // SetRotation replaces only the rotation part and keeps the translation set just before.
    orientation.SetRotation(Vector3(0.1f, 0.2f, 0.3f));
    EXPECT_TRUE(MatrixNear(orientation.mtx.GetRotation(), Matrix3::CreateRotation(0.1f, 0.2f, 0.3f), 0));
    EXPECT_EQ(orientation.mtx.GetTranslation(), Vector3(7, 8, 9));
    orientation.Update(0.0f, &camera);
    EXPECT_TRUE(MatrixNear(camera.viewMatrix, orientation.mtx, 0));
}

TEST_F(CameraTest, ThePlainViewsKeys) {
    LookAtController lookAt;
    EXPECT_EQ(KeysOf(WriteSettings(lookAt, "v")), "Position\nUp\nTarget\n");
    LookDirController lookDir;
    EXPECT_EQ(KeysOf(WriteSettings(lookDir, "v")), "Position\nUp\nDirection\n");
    OrientationController orientation;
    // The Matrix key comes first, written with six decimals and starting with the identity's first
    // entries.
    EXPECT_EQ(WriteSettings(orientation, "v").rfind("\"Matrix\" 1.000000 0.000000", 0), 0u);
    ChangeableController changeable(nullptr, false);
    // With no controller, the section is written empty.
    EXPECT_EQ(WriteSettings(changeable, "v"), "[ChangeableController] \"v\"\n{\n}\n\n");
}

// ---- ChangeableController --------------------------------------------------

class ChangeableTest : public CameraTest {
protected:
    ChangeableTest() {
        // west is an unrotated view translated by (2,0,0); north is a quarter turn about Y
        // translated by (0,0,6).
        west.mtx = Matrix4::CreateRotationY(0.0f) * Matrix4::CreateTranslation(2, 0, 0);
        north.mtx = Matrix4::CreateRotationY(Math::HALF_PI) * Matrix4::CreateTranslation(0, 0, 6);
    }

    OrientationController west;
    OrientationController north;
    Camera camera;
};

TEST_F(ChangeableTest, AViewChangeBlendsRotationAndTranslation) {
    ChangeableController changeable(&west, false);
    changeable.Update(0.1f, &camera);
    EXPECT_TRUE(MatrixNear(camera.viewMatrix, west.mtx, 0));
    EXPECT_TRUE(changeable.IsChangeFinished());

    changeable.ChangeController(&north, 2.0f);
    EXPECT_EQ(changeable.GetCurrentController(), &north);
    EXPECT_EQ(changeable.GetLastController(), &west);
    EXPECT_FALSE(changeable.IsChangeFinished());
    // At 1 of 2 seconds the rotation is half the quarter turn, and the translation (1,0,3) is the
    // average of (2,0,0) and (0,0,6).
    changeable.Update(1.0f, &camera);
    EXPECT_TRUE(MatrixNear(camera.viewMatrix.GetRotation(), Matrix3::CreateRotationY(Math::HALF_PI * 0.5f), TOLERANCE));
    EXPECT_TRUE(VectorNear(camera.viewMatrix.GetTranslation(), Vector3(1, 0, 3), TOLERANCE));

    // Past the time the last controller is dropped and the current one alone speaks.
    changeable.Update(1.5f, &camera);
    EXPECT_TRUE(changeable.IsChangeFinished());
    EXPECT_TRUE(MatrixNear(camera.viewMatrix, north.mtx, TOLERANCE));
}

TEST_F(ChangeableTest, AChangeWithoutTimeTakesOverAtOnce) {
    ChangeableController changeable(&west, false);
    // A zero-time change finishes at once and sets interpolationTime to 0, replacing the
    // unfinished 1 s change before it.
    changeable.ChangeController(&north, 1.0f);
    changeable.ChangeController(&west, 0.0f);
    EXPECT_TRUE(changeable.IsChangeFinished());
    EXPECT_EQ(changeable.interpolationTime, 0.0f);
    changeable.Update(0.0f, &camera);
    EXPECT_TRUE(MatrixNear(camera.viewMatrix, west.mtx, 0));

    changeable.ChangeController(&north, 1.0f);
    // Reset ends a pending change and sets the timer back to zero.
    changeable.Reset();
    EXPECT_TRUE(changeable.IsChangeFinished());
    EXPECT_EQ(changeable.timer, 0.0f);
}

// Decided: a projection change blends the two lenses entry by entry into the
// projection matrix and leaves the view alone.
TEST_F(ChangeableTest, AProjectionChangeBlendsTheLenses) {
    PerspectiveController wide(1.2f, 1.5f, 2.0f, 100.0f);
    PerspectiveController narrow(0.4f, 1.5f, 2.0f, 100.0f);
    ChangeableController changeable(&wide, true);
    camera.viewMatrix = Matrix4::CreateTranslation(5, 5, 5);
    changeable.ChangeController(&narrow, 4.0f);
    // At 1 of 4 seconds the weight is 0.25, so the projection is 0.75 of the wide lens plus 0.25
    // of the narrow one, entry by entry.
    changeable.Update(1.0f, &camera);
    const Matrix4 a = Matrix4::CreatePerspective(1.2f, 1.5f, 2.0f, 100.0f, true);
    const Matrix4 b = Matrix4::CreatePerspective(0.4f, 1.5f, 2.0f, 100.0f, true);
    EXPECT_TRUE(MatrixNear(camera.projectionMatrix, a * 0.75f + b * 0.25f, TOLERANCE));
    EXPECT_TRUE(MatrixNear(camera.viewMatrix, Matrix4::CreateTranslation(5, 5, 5), 0));
    // At 4 s in total, the blend ends on the narrow lens.
    changeable.Update(3.0f, &camera);
    EXPECT_TRUE(MatrixNear(camera.projectionMatrix, b, TOLERANCE));
}

TEST_F(ChangeableTest, WithoutAControllerNothingIsWritten) {
    ChangeableController changeable(nullptr, false);
    camera.viewMatrix = Matrix4::CreateTranslation(1, 1, 1);
    // With no current controller, Update leaves the view untouched.
    changeable.Update(0.5f, &camera);
    EXPECT_TRUE(MatrixNear(camera.viewMatrix, Matrix4::CreateTranslation(1, 1, 1), 0));
}

// ---- Damaged settings ------------------------------------------------------

TEST_F(CameraTest, DamagedCameraSettingsLeaveWhatTheyCannotRead) {
    FirstPersonController view;
    view.SetPosition(Vector3(5, 6, 7));
    view.rotation = Matrix3::CreateRotationY(0.5f);
    PerspectiveController lens(1.0f, 1.5f, 3.0f, 400.0f);
    Camera camera;
    camera.SetViewController(&view);
    camera.SetProjectionController(&lens);
    // The view's section has the wrong type, the lens has a short and an unreadable entry.
    const char* settings =
        "[Camera] \"Cam\"\n{\n"
        "    [LookAtController] \"Camera Controller\"\n    {\n    \"Position\" 1 1 1\n    }\n"
        "    [PerspectiveController] \"Camera Controller\"\n    {\n"
        "    \"FOV\" wide\n    \"Aspect\"\n    \"Near Clip\" 4\n    }\n"
        "}\n";
    // ReadSettings reports failure. The view section of the wrong type is skipped, so the
    // first-person values stay. In the lens section the unreadable FOV, the empty Aspect and the
    // missing Far Clip keep their values, while Near Clip is still read.
    EXPECT_FALSE(ReadSettings(camera, settings, "Cam"));
    EXPECT_EQ(view.GetPosition(), Vector3(5, 6, 7));
    EXPECT_TRUE(view.rotation == Matrix3::CreateRotationY(0.5f));
    EXPECT_FLOAT_EQ(lens.fov, 1.0f);
    EXPECT_FLOAT_EQ(lens.aspect, 1.5f);
    EXPECT_FLOAT_EQ(lens.nearClip, 4.0f);
    EXPECT_FLOAT_EQ(lens.farClip, 400.0f);
    // The lens rebuilt from the kept values produces only finite entries.
    camera.Update(0.1f);
    for (float value : camera.projectionMatrix.entry) {
        EXPECT_TRUE(std::isfinite(value));
    }
}

TEST_F(CameraTest, AShortVectorKeepsItsMissingComponents) {
    FirstPersonController controller;
    controller.SetPosition(Vector3(5, 6, 7));
    // "1 2" sets only x and y of the stored vector: the stored (-5,-6,-7) becomes (1,2,-7), which
    // reads back as (-1,-2,7).
    EXPECT_TRUE(ReadSettings(controller, "[FirstPersonController] \"c\"\n{\n\"Position\" 1 2\n}\n", "c"));
    // The file holds the stored (negated) value.
    EXPECT_EQ(controller.GetPosition(), Vector3(-1, -2, 7));
}

TEST_F(CameraTest, AnEmptyFileChangesNothing) {
    PerspectiveController lens(1.0f, 1.5f, 3.0f, 400.0f);
    // Empty text holds no section, so ReadSettings fails and nothing changes.
    EXPECT_FALSE(ReadSettings(lens, "", "Lens"));
    EXPECT_FLOAT_EQ(lens.fov, 1.0f);
    EXPECT_FLOAT_EQ(lens.farClip, 400.0f);
}

}  // namespace

namespace {

// ---- CameraPathController --------------------------------------------------

// Without its model file the path has no model, and the view comes from the
// stored placement.
TEST_F(CameraTest, APathWithoutItsModelFileViewsFromItsStoredPlacement) {
    CameraPathController path("<CP>/models/path.rig", "<CP>/animations/path.rig", "Path");
    const std::string reports = Reports();
    // The constructor reports the missing model under the controller's name and leaves the model
    // null.
    EXPECT_NE(reports.find("no model Path"), std::string::npos) << reports;
    EXPECT_EQ(path.GetModel(), nullptr);
    // The animation and bone calls are accepted without a model and leave boneIdx at 0.
    path.StartAnimation("Fly", 0.0f);
    path.SetCameraBoneName("Camera");
    path.StopAnimation();
    EXPECT_EQ(path.boneIdx, 0);

    const char* settings =
        "[CameraPathController] \"Path\"\n{\n\"Position\" -1 -2 -3\n\"Rotation\" 0 0 -1 0 1 0 1 0 0\n"
        "\"Speed\" 2\n\"LoopCount\" 3\n\"BoneIdx\" 4\n}\n";
    // Speed, LoopCount and BoneIdx are read into speed, loop and boneIdx.
    EXPECT_TRUE(ReadSettings(path, settings, "Path"));
    EXPECT_EQ(path.speed, 2.0f);
    EXPECT_EQ(path.loop, 3);
    EXPECT_EQ(path.boneIdx, 4);
    Camera camera;
    // Without a model the view comes from the stored Position and Rotation. Position is held
    // negated, so the eye is (1,2,3).
    path.Update(0.1f, &camera);
    EXPECT_TRUE(VectorNear(EyeOf(camera.viewMatrix), Vector3(1, 2, 3), TOLERANCE));
    EXPECT_TRUE(MatrixNear(camera.viewMatrix.GetRotation(), Matrix3(0, 0, -1, 0, 1, 0, 1, 0, 0), 0));
    EXPECT_EQ(KeysOf(WriteSettings(path, "Path")), "Position\nRotation\nSpeed\nLoopCount\nBoneIdx\n");
}

}  // namespace
