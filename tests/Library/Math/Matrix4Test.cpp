/*
 * Checks Matrix4 storage and accessors, products, inversion, the projection and view builders,
 * mirroring, interpolation, debug output and Matrix4Proxy serialization. Points are row vectors
 * multiplied from the left, with the translation in the fourth row, so A·B applies A first.
 * SameBits demands identical bytes, while MatrixNear and VectorNear take a tolerance.
 * RecordingSerializer receives a proxy's Serialize calls and logs each as a string. It also keeps
 * the Matrix4 pointer it is handed, so a test can check both the order of the calls and which
 * matrix was passed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "HostTest.h"
#include "Library/Base/Object.h"
#include "Library/Base/String.h"
#include "Library/Debug/DebugDisplay.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Matrix4Proxy.h"
#include "MathExpect.h"

namespace {

class Matrix4Test : public HostTest {};

bool SameBits(const Matrix4& a, const Matrix4& b) { return std::memcmp(a.entry, b.entry, sizeof(a.entry)) == 0; }

// The distinct entries 1 to 16 make each position visible. The rows step by a constant amount, so
// the matrix is singular.
const Matrix4 COUNTING(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);

}  // namespace

TEST_F(Matrix4Test, StorageAndPartialAccess) {
    // columnMajor.e14 reads entry[3] and rowMajor.e14 reads entry[12]. Right, Up and Dir are the
    // first three entries of rows one to three, and the translation is row four.
    Matrix4 m = COUNTING;
    EXPECT_EQ(m.columnMajor.e14, 4);
    EXPECT_EQ(m.columnMajor.e41, 13);
    EXPECT_EQ(m.rowMajor.e14, 13);
    EXPECT_EQ(m.GetTranslation(), Vector3(13, 14, 15));
    EXPECT_EQ(m.GetRight(), Vector3(1, 2, 3));
    EXPECT_EQ(m.GetUp(), Vector3(5, 6, 7));
    EXPECT_EQ(m.GetDir(), Vector3(9, 10, 11));
    EXPECT_TRUE(std::memcmp(m.GetRotation().entry, Matrix3(1, 2, 3, 5, 6, 7, 9, 10, 11).entry, 36) == 0);
    // The translation (−1,−2,−3) moved by (1,1,1) becomes (0,−1,−2). Each row setter writes three
    // entries, so the fourth column 4, 8, 12 and entry[15] = 16 stay.
    m.SetTranslation(-1, -2, -3);
    m.Translate(Vector3(1, 1, 1));
    m.SetRight(Vector3(0, 0, 1));
    m.SetUp(Vector3(0, 1, 0));
    m.SetDir(Vector3(-1, 0, 0));
    EXPECT_TRUE(SameBits(m, Matrix4(0, 0, 1, 4, 0, 1, 0, 8, -1, 0, 0, 12, 0, -1, -2, 16)));
    // SetRotation replaces only the 3×3 block.
    m.SetRotation(Matrix3::IDENTITY);
    EXPECT_TRUE(SameBits(m, Matrix4(1, 0, 0, 4, 0, 1, 0, 8, 0, 0, 1, 12, 0, -1, -2, 16)));
    EXPECT_TRUE(SameBits(COUNTING.Transposed(), Matrix4(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16)));
}

TEST_F(Matrix4Test, PointsAreRowVectorsWithTheTranslationLast) {
    EXPECT_EQ(Matrix4::CreateTranslation(10, 20, 30) * Vector3(1, 2, 3), Vector3(11, 22, 33));
    EXPECT_EQ(Matrix4::CreateTranslation(Vector3(10, 20, 30)) * Vector3(1, 2, 3), Vector3(11, 22, 33));
    EXPECT_EQ(Matrix4::CreateScale(2, 3, 4) * Vector3(1, 2, 3), Vector3(2, 6, 12));
    const Matrix4 a = Matrix4::CreateRotationY(Math::HALF_PI);
    const Matrix4 b = Matrix4::CreateTranslation(0, 0, 5);
    // The rotation is applied first.
    EXPECT_TRUE(VectorNear((a * b) * Vector3(1, 0, 0), Vector3(0, 0, 4), 1e-6f));
    EXPECT_TRUE(VectorNear((b * a) * Vector3(1, 0, 0), Vector3(5, 0, -1), 1e-6f));
    Matrix4 c = a;
    c *= b;
    EXPECT_TRUE(SameBits(c, a * b));
    // No division by w for a point; the 4D product keeps it.
    const Matrix4 projection = Matrix4::CreatePerspective(1.0f, 1.5f, 1.0f, 100.0f, true);
    // w receives z because entry[11] is 1 for the left-handed projection.
    const Vector4 clip = projection * Vector4(0, 0, 10, 1);
    EXPECT_FLOAT_EQ(clip.w, 10.0f);
    // The Vector3 product gives the same z, with no division by w.
    EXPECT_FLOAT_EQ((projection * Vector3(0, 0, 10)).z, clip.z);
}

TEST_F(Matrix4Test, ProductIsThePlainProduct) {
    // Worked out by hand: row i of a product is row i of the left factor
    // times the right factor, and the order matters.
    const Matrix4 b(2, 0, 1, 0, 0, 1, 0, 3, 1, 1, 0, 0, 0, 0, 2, 1);
    // First entry: (1,2,3,4) times b's first column (2,0,1,0) = 2 + 3 = 5.
    EXPECT_TRUE(SameBits(COUNTING * b, Matrix4(5, 5, 9, 10, 17, 13, 21, 26, 29, 21, 33, 42, 41, 29, 45, 58)));
    EXPECT_TRUE(SameBits(b * COUNTING, Matrix4(11, 14, 17, 20, 44, 48, 52, 56, 6, 8, 10, 12, 31, 34, 37, 40)));
    EXPECT_TRUE(SameBits(Matrix4::IDENTITY * COUNTING, COUNTING));
    EXPECT_TRUE(SameBits(COUNTING * Matrix4::IDENTITY, COUNTING));
}

TEST_F(Matrix4Test, ComparisonAssignmentAndIdentity) {
    Matrix4 near = Matrix4::IDENTITY;
    // Entries off by at most FLOAT_EPSILON still pass IsIdentity and ==, but entry[3] at 2e-07
    // does not.
    near.entry[15] += 1.1920929e-07f;
    near.entry[12] = -1.1920929e-07f;
    EXPECT_TRUE(near.IsIdentity());
    EXPECT_EQ(near, Matrix4::IDENTITY);
    Matrix4 far = Matrix4::IDENTITY;
    far.entry[3] = 2e-07f;
    EXPECT_FALSE(far.IsIdentity());
    // Kept on purpose: a nearly equal source is not copied.
    Matrix4 target;
    target = near;
    EXPECT_TRUE(SameBits(target, Matrix4::IDENTITY));
    target = far;
    EXPECT_TRUE(SameBits(target, far));
}

TEST_F(Matrix4Test, EntryWiseArithmetic) {
    EXPECT_TRUE(SameBits(COUNTING + COUNTING - COUNTING, COUNTING));
    EXPECT_TRUE(SameBits(COUNTING * 0.5f, COUNTING / 2.0f));
    Matrix4 m = COUNTING;
    m += COUNTING;
    m -= Matrix4::IDENTITY;
    m *= 2.0f;
    m /= 4.0f;
    // m = (2·COUNTING − I)·2/4, so entry[0] = (2 − 1)/2 = 0.5, entry[1] = 4/2 = 2 and entry[15] =
    // (32 − 1)/2 = 15.5.
    EXPECT_FLOAT_EQ(m.entry[0], 0.5f);
    EXPECT_FLOAT_EQ(m.entry[1], 2.0f);
    EXPECT_FLOAT_EQ(m.entry[15], 15.5f);
}

TEST_F(Matrix4Test, InverseAndDeterminant) {
    // A general matrix, a rotation then a translation, a perspective projection and a view. Each
    // inverse is checked from both sides.
    const Matrix4 matrices[] = {
        Matrix4(2, 0.5f, -1, 0.25f, 1, 3, 0.5f, -2, 0, -1, 4, 1, 3, 2, 1, 5),
        Matrix4::CreateRotation(0.3f, -1.2f, 2.0f) * Matrix4::CreateTranslation(4, -5, 6),
        Matrix4::CreatePerspective(0.8f, 1.77f, 2.0f, 2000.0f, true),
        Matrix4::CreateLookAt(Vector3(1, 2, 3), Vector3(4, 3, 7), Vector3(0, 1, 0)),
    };
    for (const Matrix4& m : matrices) {
        EXPECT_TRUE(MatrixNear(m * m.Inverse(), Matrix4::IDENTITY, 2e-5f));
        EXPECT_TRUE(MatrixNear(m.Inverse() * m, Matrix4::IDENTITY, 2e-5f));
    }
    EXPECT_FLOAT_EQ(Matrix4::CreateScale(2, 3, 4).Determinant(), 24.0f);
    EXPECT_FLOAT_EQ(COUNTING.Determinant(), 0.0f);
    // A rotation followed by a translation keeps volume, so the determinant is 1.
    EXPECT_NEAR(matrices[1].Determinant(), 1.0f, 1e-5f);
    Matrix4 identity;
    // Invert works in place; the default constructor gives the identity.
    identity.Invert();
    EXPECT_TRUE(MatrixNear(identity, Matrix4::IDENTITY, 0.0f));
    Matrix4 scale = Matrix4::CreateScale(2, 4, 8);
    scale.Invert();
    // Reciprocals of powers of two are exact, so the tolerance is 0.
    EXPECT_TRUE(MatrixNear(scale, Matrix4::CreateScale(0.5f, 0.25f, 0.125f), 0.0f));
}

TEST_F(Matrix4Test, ScaleTouchesOnlyTheThreeByThreeBlock) {
    Matrix4 m = COUNTING;
    // Scale multiplies column j of the 3×3 block by factor j, so row one (1,2,3) becomes (2,6,12).
    // The fourth column and fourth row stay.
    m.Scale(2, 3, 4);
    EXPECT_TRUE(SameBits(m, Matrix4(2, 6, 12, 4, 10, 18, 28, 8, 18, 30, 44, 12, 13, 14, 15, 16)));
}

TEST_F(Matrix4Test, RotationBuildersMatchTheMatrix3Builders) {
    // 0.95534 and 0.29552 are cos 0.3 and sin 0.3, with sin in the second row and −sin in the
    // third.
    EXPECT_TRUE(MatrixNear(Matrix4::CreateRotationX(0.3f),
                           Matrix4(1, 0, 0, 0, 0, 0.95534f, 0.29552f, 0, 0, -0.29552f, 0.95534f, 0, 0, 0, 0, 1),
                           1e-5f));
    Matrix4 m = COUNTING;
    // The builder overwrites the whole matrix, even when starting from COUNTING.
    m.BuildRotationZ(0.5f);
    EXPECT_TRUE(std::memcmp(m.GetRotation().entry, Matrix3::CreateRotationZ(0.5f).entry, 36) == 0);
    EXPECT_EQ(m.GetTranslation(), Vector3::ZERO);
    EXPECT_EQ(m.entry[15], 1.0f);
    EXPECT_EQ(m.entry[3], 0.0f);
    const Matrix4 r = Matrix4::CreateRotation(0.3f, 0.5f, 0.7f);
    EXPECT_TRUE(std::memcmp(r.GetRotation().entry, Matrix3::CreateRotation(0.3f, 0.5f, 0.7f).entry, 36) == 0);
    EXPECT_TRUE(
        std::memcmp(Matrix4::CreateRotationY(1.1f).GetRotation().entry, Matrix3::CreateRotationY(1.1f).entry, 36) == 0);
}

TEST_F(Matrix4Test, PerspectiveMapsNearAndFarOntoZeroAndOne) {
    // entry[5] = 1/tan(1.0/2) ≈ 1.83049 and entry[0] = 1.83049/1.5. entry[10] = 100/99, entry[14]
    // = −100/99, and entry[11] = 1 copies z into w.
    const Matrix4 left = Matrix4::CreatePerspective(1.0f, 1.5f, 1.0f, 100.0f, true);
    EXPECT_NEAR(left.entry[0], 1.22033f, 1e-5f);
    EXPECT_NEAR(left.entry[5], 1.83049f, 1e-5f);
    EXPECT_NEAR(left.entry[10], 1.01010f, 1e-5f);
    EXPECT_EQ(left.entry[11], 1.0f);
    EXPECT_NEAR(left.entry[14], -1.01010f, 1e-5f);
    EXPECT_EQ(left.entry[15], 0.0f);
    // ToVector3 divides by w: at z = 1, (1.0101 − 1.0101)/1 = 0, and at z = 100, (101.01 −
    // 1.0101)/100 = 1.
    EXPECT_NEAR((left * Vector4(0, 0, 1, 1)).ToVector3().z, 0.0f, 1e-6f);
    EXPECT_NEAR((left * Vector4(0, 0, 100, 1)).ToVector3().z, 1.0f, 1e-6f);

    const Matrix4 right = Matrix4::CreatePerspective(1.0f, 1.5f, 1.0f, 100.0f, false);
    // false flips entry[11] to −1, so the visible depths lie along −Z.
    EXPECT_EQ(right.entry[11], -1.0f);
    EXPECT_NEAR((right * Vector4(0, 0, -1, 1)).ToVector3().z, 0.0f, 1e-6f);
    EXPECT_NEAR((right * Vector4(0, 0, -100, 1)).ToVector3().z, 1.0f, 1e-6f);
}

TEST_F(Matrix4Test, OrthogonalProjection) {
    const Matrix4 m = Matrix4::CreateOrthogonal(4, 8, 2, 10);
    // 2/4 = 0.5, 2/8 = 0.25, −1/(10 − 2) = −0.125 and −10/8 = −1.25. So z = −10 maps to 0 and z =
    // −2 maps to −1.
    EXPECT_TRUE(SameBits(m, Matrix4(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, -0.125f, 0, 0, 0, -1.25f, 1)));
    EXPECT_FLOAT_EQ((m * Vector3(0, 0, -10)).z, 0.0f);
    EXPECT_FLOAT_EQ((m * Vector3(0, 0, -2)).z, -1.0f);
    EXPECT_FLOAT_EQ((m * Vector3(2, -4, 0)).x, 1.0f);
    EXPECT_FLOAT_EQ((m * Vector3(2, -4, 0)).y, -1.0f);
}

TEST_F(Matrix4Test, LookAtAndLookDirBuildTheSameLeftHandedView) {
    const Vector3 eye(1, 2, 3);
    const Vector3 at(4, 3, 7);
    // The up vector (0,2,0) need not be unit length.
    const Matrix4 view = Matrix4::CreateLookAt(eye, at, Vector3(0, 2, 0));
    EXPECT_TRUE(MatrixNear(view,
                           Matrix4(0.8f, -0.11767f, 0.58835f, 0, 0, 0.98058f, 0.19612f, 0, -0.6f, -0.15689f, 0.78446f,
                                   0, 1, -1.37281f, -3.33397f, 1),
                           1e-5f));
    // The eye goes to the origin and the target onto +Z.
    EXPECT_TRUE(VectorNear(view * eye, Vector3::ZERO, 1e-5f));
    // |at − eye| = √(9 + 1 + 16) = √26.
    EXPECT_TRUE(VectorNear(view * at, Vector3(0, 0, (at - eye).GetLength()), 1e-5f));
    EXPECT_TRUE(MatrixNear(Matrix4::CreateLookDir(eye, at - eye, Vector3(0, 2, 0)), view, 1e-5f));
    EXPECT_EQ(Reports(), "");

    // A target on the eye warns and leaves a degenerate matrix.
    Matrix4::CreateLookAt(eye, eye, Vector3::Y_AXIS);
    EXPECT_NE(Reports().find("Normalizing null vector"), std::string::npos);
}

TEST_F(Matrix4Test, PlaneMirror) {
    // The plane is n·p + 2 = 0 with unit n, since 0.36 + 0.64 = 1. The linear part is I − 2nnᵀ: 1
    // − 0.72 = 0.28, −2·0.48 = −0.96 and 1 − 1.28 = −0.28. The translation is −2·2·n = (−2.4,
    // −3.2, 0).
    const Matrix4 mirror = Matrix4::CreatePlaneMirrorMatrix(Vector4(0.6f, 0.8f, 0, 2));
    EXPECT_TRUE(
        MatrixNear(mirror, Matrix4(0.28f, -0.96f, 0, 0, -0.96f, -0.28f, 0, 0, 0, 0, 1, 0, -2.4f, -3.2f, 0, 1), 1e-6f));
    // A point and its image lie at opposite distances from the plane.
    const Vector3 p(3, -1, 5);
    const Vector3 image = mirror * p;
    const Vector3 normal(0.6f, 0.8f, 0);
    // For p, n·p + 2 = 1.8 − 0.8 + 2 = 3, so the image must give −3.
    EXPECT_NEAR(normal.DotProduct(image) + 2, -(normal.DotProduct(p) + 2), 1e-5f);
    EXPECT_TRUE(MatrixNear(mirror * mirror, Matrix4::IDENTITY, 1e-6f));
}

TEST_F(Matrix4Test, SlerpInterpolatesRotationAndTranslation) {
    Matrix4 origin = Matrix4::CreateRotationX(0.2f);
    origin.SetTranslation(1, 2, 3);
    Matrix4 target = Matrix4::CreateRotationX(1.0f);
    target.SetTranslation(5, 6, 7);
    // Starting from COUNTING shows that every entry is overwritten.
    Matrix4 result = COUNTING;
    // The rotation is interpolated as in Matrix3 and the translation linearly: (1,2,3) +
    // 0.25·(4,4,4) = (2,3,4).
    Matrix4::Slerp(0.25f, origin, target, result);
    Matrix4 expected = Matrix4::CreateRotationX(0.4f);
    expected.SetTranslation(2, 3, 4);
    EXPECT_TRUE(MatrixNear(result, expected, 1e-5f));
    EXPECT_EQ(result.entry[3], 0.0f);
    EXPECT_EQ(result.entry[15], 1.0f);
}

TEST_F(Matrix4Test, PrintAndDebugOutput) {
    COUNTING.Print("m");
    EXPECT_EQ(Reports(),
              "\nm\n1.000000 2.000000 3.000000 4.000000 \n5.000000 6.000000 7.000000 8.000000 \n"
              "9.000000 10.000000 11.000000 12.000000 \n13.000000 14.000000 15.000000 16.000000 \n");
    EXPECT_FALSE(DebugDisplay::HasInstance());
    // After DebugOutput a DebugDisplay instance exists, though none did before, and nothing
    // reaches Reports().
    COUNTING.DebugOutput();
    EXPECT_TRUE(DebugDisplay::HasInstance());
    EXPECT_EQ(Reports(), "");
}

namespace {

// Records the calls of a proxy's Serialize; reads hand back a fixed name.
class RecordingSerializer : public Serializer {
public:
    // writing sets IsWriting and decides whether string reads are overwritten.
    explicit RecordingSerializer(bool writing) : writing(writing) {}
    bool IsWriting() override { return writing; }
    void Update(const char* key, Object*) override { calls.push_back(std::string("object ") + key); }
    void Update(const char* key, int*) override { calls.push_back(std::string("int ") + key); }
    void Update(const char* key, float*) override { calls.push_back(std::string("float ") + key); }
    void Update(const char* key, bool*) override { calls.push_back(std::string("bool ") + key); }
    // On a read the string is replaced before logging, so the log shows the value the proxy
    // receives.
    void Update(const char* key, String& value) override {
        if (!writing) {
            value = "FromFile";
        }
        calls.push_back(std::string("string ") + key + "=" + value.CStr());
    }
    void Update(const char* key, Vector3*) override { calls.push_back(std::string("vector3 ") + key); }
    void Update(const char* key, Vector2*) override { calls.push_back(std::string("vector2 ") + key); }
    void Update(const char* key, Color*) override { calls.push_back(std::string("color ") + key); }
    void Update(const char* key, Quaternion*) override { calls.push_back(std::string("quaternion ") + key); }
    void Update(const char* key, Matrix3*) override { calls.push_back(std::string("matrix3 ") + key); }
    // Keeps the pointer so a test can see which matrix the proxy passed.
    void Update(const char* key, Matrix4* value) override {
        calls.push_back(std::string("matrix4 ") + key);
        matrix = value;
    }
    void Section(const char* type, const char* name) override {
        // A null name is logged as "(null)".
        calls.push_back(std::string("section ") + type + " " + (name ? name : "(null)"));
    }
    void SectionEnd() override { calls.push_back("end"); }

    bool writing;
    // One entry per call, in call order, as type and key.
    std::vector<std::string> calls;
    // Stays null until a Matrix4 is serialized.
    Matrix4* matrix = nullptr;
};

}  // namespace

TEST_F(Matrix4Test, ProxySerializesNameAndMatrix) {
    Matrix4 held;
    Matrix4Proxy proxy(&held);
    proxy.SetName("Camera Start");
    RecordingSerializer writer(true);
    // The key "ignored" appears nowhere in the log, because the section takes the proxy's own
    // name.
    proxy.Serialize(&writer, "ignored");
    EXPECT_EQ(writer.calls, (std::vector<std::string>{"section Matrix4 Camera Start", "string Name=Camera Start",
                                                      "matrix4 Matrix", "end"}));
    // The pointer equals &held, so the proxy serializes the held matrix itself.
    EXPECT_EQ(writer.matrix, &held);

    RecordingSerializer reader(false);
    proxy.Serialize(&reader, "ignored");
    // The read replaced the name with the serializer's value.
    EXPECT_STREQ(proxy.GetName(), "FromFile");
    // The section still carries the old name, because it opens before the name is read.
    EXPECT_EQ(reader.calls.front(), "section Matrix4 Camera Start");
    EXPECT_EQ(reader.matrix, &held);
}
